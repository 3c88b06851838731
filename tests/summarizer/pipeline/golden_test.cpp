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

std::vector<std::string> GoldenDocuments() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(testing::GoldenDir() + "/pipeline", error)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".htm" || ext == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string GoldenPath(const std::string& name) { return testing::GoldenDir() + "/pipeline/" + name; }

std::string ExpectedSummary(const std::string& name) {
  return ReadBytes(GoldenPath(name.substr(0, name.rfind('.')) + ".summary"));
}

// Where two byte strings first differ, with some context, for the failure message.
std::string Difference(const std::string& want, const std::string& got) {
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  const size_t from = i > 40 ? i - 40 : 0;
  return "first difference at byte " + std::to_string(i) + " (sizes " + std::to_string(want.size()) +
         " and " + std::to_string(got.size()) + ")\nwant: ..." + want.substr(from, 120) +
         "\ngot:  ..." + got.substr(from, 120);
}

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
