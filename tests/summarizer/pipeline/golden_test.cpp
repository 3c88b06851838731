// Whole summary files, byte for byte, for the golden documents: .htm through
// the exported Parser path (fixed input and output), .txt through
// SummarizeDocument; and the same files again from one pipeline object that
// summarizes every document in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using fixture::ReadBytes;

using fixture::Difference;
using fixture::ExpectedSummary;
using fixture::GoldenDocuments;
using fixture::GoldenPath;

std::string OutputPath(const testing::TempDrive& drive) { return drive.DataFolder() + "summary.txt"; }

class GoldenSummary : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenSummary, MatchesByteForByte) {
  const std::string name = GetParam();
  testing::TempDrive drive;
  fixture::CopyGoldenData(drive);
  if (name.ends_with(".htm")) {
    fs::copy_file(GoldenPath(name), drive.root() + "/MyHtmlFile.htm");
    Parser();
  } else {
    CReadFile doc;
    SummarizeDocument(doc, GoldenPath(name).c_str(), OutputPath(drive).c_str(),
                      (drive.DataFolder() + "StopWord.dic").c_str());
  }
  const std::string want = ExpectedSummary(name);
  const std::string got = ReadBytes(OutputPath(drive));
  EXPECT_TRUE(want == got) << name << ": " << Difference(want, got);
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenSummary, ::testing::ValuesIn(GoldenDocuments()),
                         [](const auto& info) {
                           std::string id = info.param;
                           std::replace(id.begin(), id.end(), '.', '_');
                           return id;
                         });

// One object, every document in a row, the dictionary loaded once: each file
// is the same as a fresh object writes for that document.
TEST(GoldenSummaryReuse, OneObjectSummarizesEveryDocumentAsFreshObjectsDo) {
  testing::TempDrive drive;
  fixture::CopyGoldenData(drive);
  const std::string stop_words = drive.DataFolder() + "StopWord.dic";
  const std::string output = OutputPath(drive);
  std::vector<std::string> fresh;
  for (const std::string& name : GoldenDocuments()) {
    CReadFile doc;
    SummarizeDocument(doc, GoldenPath(name).c_str(), output.c_str(), stop_words.c_str());
    fresh.push_back(ReadBytes(output));
  }
  CReadFile doc;
  const std::vector<std::string> names = GoldenDocuments();
  for (size_t i = 0; i < names.size(); ++i) {
    SummarizeDocument(doc, GoldenPath(names[i]).c_str(), output.c_str(), stop_words.c_str());
    const std::string got = ReadBytes(output);
    EXPECT_TRUE(fresh[i] == got) << names[i] << ": " << Difference(fresh[i], got);
  }
}

}  // namespace
}  // namespace quillet
