// Whole summary files from a dictionary written by the test, worked out by
// hand: 中国 (ns, document frequency 0), 发展 (vn), 经济 (n).
#include <gtest/gtest.h>

#include <string>

#include "summarizer/pipeline/parser.h"
#include "tests/summarizer/pipeline/pipeline_fixture.h"
#include "tests/support/data_files.h"

namespace quillet {
namespace {

#define ZHONGGUO "\xD6\xD0\xB9\xFA"  // 中国
#define FAZHAN "\xB7\xA2\xD5\xB9"    // 发展
#define JINGJI "\xBE\xAD\xBC\xC3"    // 经济
#define JUHAO "\xA1\xA3"             // 。

const std::string kKeywordHeading = "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA\r\n";
const std::string kTitleHeading = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";
const std::string kAbstractHeading = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";

class TinyDictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes({{ZHONGGUO, "ns", 100, 0},
                                                             {FAZHAN, "vn", 50, 99},
                                                             {JINGJI, "n", 50, 9}}));
  }
  std::string Summarize(const std::string& name, const std::string& text) {
    const std::string input = drive_.root() + "/" + name;
    const std::string output = drive_.root() + "/summary.txt";
    testing::WriteFile(input, text);
    CReadFile doc;
    SummarizeDocument(doc, input.c_str(), output.c_str(), "");
    return fixture::ReadBytes(output);
  }
  testing::TempDrive drive_;
};

TEST_F(TinyDictionary, PlainText) {
  // Six words (minimum count 2): 中国 twice, weight ln(94128) * 2 / 6. The first
  // sentence scores double, the second equals the average and is not taken.
  EXPECT_EQ(Summarize("doc.txt", ZHONGGUO FAZHAN JUHAO ZHONGGUO JINGJI JUHAO),
            kKeywordHeading + "<keywords>" ZHONGGUO "</keywords><weight>3.817470</weight>" +
                kTitleHeading + kAbstractHeading + ZHONGGUO FAZHAN JUHAO);
}

TEST_F(TinyDictionary, HtmlWithTitle) {
  // Seven words; 中国 three times, once in the title:
  // ln(94128) * (3 * 1 + 3) / 7. The title sentence is not in the abstract.
  EXPECT_EQ(Summarize("doc.htm", "<title>" ZHONGGUO "</title><body><p>" ZHONGGUO FAZHAN JUHAO
                                 ZHONGGUO JINGJI JUHAO),
            kKeywordHeading + "<keywords>" ZHONGGUO "</keywords><weight>9.816352</weight>" +
                kTitleHeading + ZHONGGUO + kAbstractHeading + ZHONGGUO FAZHAN JUHAO);
}

}  // namespace
}  // namespace quillet
