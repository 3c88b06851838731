// The pipeline driver: fixed paths, silent failures, and one object for many
// documents.
#include "summarizer/pipeline/parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/summarizer/pipeline/pipeline_fixture.h"
#include "tests/support/data_files.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;

// Expected heading bytes, in GBK. The title heading starts with two line breaks because it follows
// the keyword block; the keyword heading has none because it opens the file.
const std::string kTitleHeading = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";     // 标题：
const std::string kAbstractHeading = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";  // 摘要：
const std::string kKeywordHeading = "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA\r\n";    // 关键词：

std::string SummaryPath(const testing::TempDrive& drive) { return drive.DataFolder() + "summary.txt"; }

TEST(Parser, MissingInputWritesTheTitleHeadingOnly) {
  testing::TempDrive drive;
  Parser();
  EXPECT_EQ(ReadBytes(SummaryPath(drive)), kTitleHeading);
}

TEST(Parser, MissingOutputFolderWritesNothing) {
  testing::TempDrive drive;
  testing::WriteFile(drive.root() + "/MyHtmlFile.htm", "<title>T</title><body><p>Some text here.");
  // The folder goes only after the input is written, so a readable page exists and the absent
  // output folder is what the call runs into.
  fs::remove_all(drive.DataFolder());
  Parser();
  EXPECT_FALSE(fs::exists(SummaryPath(drive)));
}

TEST(Parser, RepeatedCallsRewriteTheSameFile) {
  testing::TempDrive drive;
  fixture::CopyGoldenData(drive);
  fs::copy_file(testing::GoldenDir() + "/pipeline/000.htm", drive.root() + "/MyHtmlFile.htm");
  Parser();
  const std::string first = ReadBytes(SummaryPath(drive));
  Parser();
  EXPECT_EQ(ReadBytes(SummaryPath(drive)), first);
  // Equal results alone would also pass if both runs wrote nothing; this shows the first run got
  // as far as the keyword block.
  EXPECT_EQ(first.substr(0, kKeywordHeading.size()), kKeywordHeading);
}

TEST(Parser, StopWordsComeFromTheDataFolderOnly) {
  // A relative StopWord.dic in the current folder is replaced by the second load.
  testing::TempDrive drive;
  fixture::CopyGoldenData(drive);
  const std::string doc = drive.root() + "/MyHtmlFile.htm";
  fs::copy_file(testing::GoldenDir() + "/pipeline/000.htm", doc);
  Parser();
  const std::string with_data_folder = ReadBytes(SummaryPath(drive));
  const fs::path saved = fs::current_path();
  fs::current_path(drive.root());
  // These stop words differ from the golden list, so if they were the ones in force the summary
  // could change.
  testing::WriteFile(drive.root() + "/StopWord.dic", testing::StopWordBytes({"bold", "word"}));
  Parser();
  // The current folder belongs to the whole process, so it is put back before the drive goes out
  // of scope and later tests run.
  fs::current_path(saved);
  EXPECT_EQ(ReadBytes(SummaryPath(drive)), with_data_folder);
}

TEST(SummarizeDocument, TypeOverrideAndBlocks) {
  testing::TempDrive drive;
  const std::string input = drive.root() + "/page.dat";  // no known extension
  testing::WriteFile(input, "<title>Head</title><body><p>Text.");
  const std::string output = drive.root() + "/out.txt";
  CReadFile doc;
  SummarizeDocument(doc, input.c_str(), output.c_str(), "", DocType::kByExtension);
  EXPECT_EQ(ReadBytes(output), kKeywordHeading + kTitleHeading);  // not read at all
  SummarizeDocument(doc, input.c_str(), output.c_str(), "", DocType::kHtml);
  const std::string html = ReadBytes(output);
  // The title is written in lower case: "Head" in the page becomes "head" in the file.
  EXPECT_NE(html.find(kTitleHeading + "head"), std::string::npos);
  SummarizeDocument(doc, input.c_str(), output.c_str(), "", DocType::kText);
  const std::string text = ReadBytes(output);
  // Only the heading followed by "head" is ruled out; the title heading itself may still be
  // written with nothing under it.
  EXPECT_EQ(text.find(kTitleHeading + "head"), std::string::npos);  // no title in plain text
  EXPECT_EQ(text.substr(0, kKeywordHeading.size()), kKeywordHeading);
}

TEST(SummarizeDocument, ClearDocumentLeavesTheObjectAsNew) {
  // The document before leaves a dropped wordless unit behind: its bytes and
  // the previous-unit flag must not reach the next document's title.
  testing::TempDrive drive;
  const std::string first = drive.root() + "/a.htm";
  const std::string second = drive.root() + "/b.htm";
  testing::WriteFile(first, "<body><p>1<p>22222222<p>");
  testing::WriteFile(second, "<title>34!</title><body><p>Words");
  const std::string out = drive.root() + "/out.txt";
  std::string fresh;
  {
    // The baseline comes from an object that has read nothing else, in its own scope so that no
    // state is shared with the reused one.
    CReadFile doc;
    SummarizeDocument(doc, second.c_str(), out.c_str(), "");
    fresh = ReadBytes(out);
  }
  CReadFile doc;
  SummarizeDocument(doc, first.c_str(), out.c_str(), "");
  SummarizeDocument(doc, second.c_str(), out.c_str(), "");
  EXPECT_EQ(ReadBytes(out), fresh);
  // The test makes no clearing call itself, so these checks show that SummarizeDocument leaves the
  // object emptied when it returns.
  EXPECT_EQ(doc.Title(), nullptr);
  EXPECT_EQ(doc.Sentences().Size(), 0u);
  EXPECT_EQ(doc.Words().Total(), 0u);
  // A cleared format stack holds one entry, not zero.
  EXPECT_EQ(doc.FormatStack().Count(), 1);
}

}  // namespace
}  // namespace quillet
