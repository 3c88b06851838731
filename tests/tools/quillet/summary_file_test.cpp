/*
 * Checks both ends of the command's work on a summary: reading the pipeline's GBK file and
 * printing the result. ParseSummary turns the file's bytes into a Summary, SplitSentences cuts the
 * abstract, and FormatJson and WrapText produce output. Text stays GBK inside a Summary, so the
 * tests convert it with GbkToUtf8 before comparing it with Chinese literals. The JSON tests skip
 * the parser and fill a Summary by hand, which lets them hold bytes that are not valid text.
 */
#include "tools/quillet/summary_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/temp_drive.h"
#include "tools/quillet/encoding.h"
#include "tools/quillet/summary_format.h"

namespace quillet::cli {
namespace {

// GBK headings as the pipeline writes them.
const std::string kKeywordHeader = "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA\r\n";
// The blank line ahead belongs to the heading, not to the block before it: kTitle + "x" +
// kAbstract must give the title "x" with no line breaks.
const std::string kTitle = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";
const std::string kAbstract = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";

// Binary mode keeps the \r\n pairs that the headings contain. A file that cannot be opened gives
// an empty string, which shows up as a missing keyword block.
std::string Golden(const std::string& name) {
  std::ifstream in(quillet::testing::GoldenDir() + "/pipeline/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SummaryFileTest, ReadsTheThreeBlocks) {
  const Summary s = ParseSummary(Golden("005.summary"));
  EXPECT_TRUE(s.has_keyword_block);
  // Fatal, because front() and back() below are undefined on an empty list.
  ASSERT_EQ(s.keywords.size(), 13u);
  EXPECT_EQ(s.keywords.front().word, "played");
  EXPECT_EQ(s.keywords.front().weight_text, "0.328996");
  // The weight is kept twice, as the digits written in the file and as a number.
  EXPECT_DOUBLE_EQ(s.keywords.front().weight, 0.328996);
  EXPECT_EQ(s.keywords.back().word, "internet");
  EXPECT_EQ(GbkToUtf8(s.title), "十记者用");
  ASSERT_TRUE(s.abstract.has_value());
  EXPECT_EQ(s.abstract->substr(0, 15), "And played file");
  EXPECT_EQ(s.abstract->back(), '!');
}

TEST(SummaryFileTest, MissingBlocks) {
  struct Case {
    const char* name;
    std::string file;
    bool keyword_block;
    size_t keywords;
    std::string title;
    bool abstract;
  };
  // A heading with nothing after it counts as present but empty, while a missing heading means no
  // block: hence an abstract of "" in one case and none in another. An entry needs its closing
  // weight tag to count, so a truncated "0.5" is not taken for a whole weight.
  const Case cases[] = {
      {"no input: no keyword block", kTitle, false, 0, "", false},
      {"header alone", kKeywordHeader + kTitle + "T", true, 0, "T", false},
      {"empty abstract", kKeywordHeader + kTitle + kAbstract, true, 0, "", true},
      {"keyword with markup-like bytes",
       kKeywordHeader + "<keywords>a<b</keywords><weight>0.000000</weight>" + kTitle + "x" + kAbstract + "y.",
       true, 1, "x", true},
      {"cut-off entry is dropped", kKeywordHeader + "<keywords>w</keywords><weight>0.5" + kTitle, true, 0, "",
       false},
      {"empty file", "", false, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Summary s = ParseSummary(c.file);
    EXPECT_EQ(s.has_keyword_block, c.keyword_block);
    EXPECT_EQ(s.keywords.size(), c.keywords);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.abstract.has_value(), c.abstract);
  }
}

TEST(SummaryFileTest, SplitsAbstractIntoSentences) {
  auto utf8_split = [](const std::string& utf8) {
    std::vector<std::string> out;
    // The splitter works on GBK bytes, so each text must be convertible to GBK; the pieces come
    // back as UTF-8 to match the literals.
    for (const std::string& piece : SplitSentences(*ConvertToGbk(utf8, "utf-8"))) out.push_back(GbkToUtf8(piece));
    return out;
  };
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V want;
  };
  // The pieces joined together give the text back, so a space after a full stop stays with the
  // sentence it ends. Closing quotes and runs such as ？！ stay with their sentence too. "U.S. army"
  // and "3.14" show full stops that do not cut.
  const Case cases[] = {
      {"我们的人民。我们的人民！Line one.Line two.", V{"我们的人民。", "我们的人民！", "Line one.", "Line two."}},
      {"U.S. army is 3.14 strong. Next?", V{"U.S. army is 3.14 strong. ", "Next?"}},
      {"他说：“好。”然后走了。", V{"他说：“好。”", "然后走了。"}},
      {"wow!! yes; ok", V{"wow!! yes; ok"}},
      {"问题？！答案……", V{"问题？！", "答案……"}},
      {"no end mark", V{"no end mark"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8_split(c.text), c.want);
  }
}

TEST(SummaryFormatTest, JsonStaysValidForAnyBytes) {
  Summary s;
  s.has_keyword_block = true;
  s.keywords.push_back({"\x81", "1.000000", 1.0});            // a lone lead byte
  s.keywords.push_back({"\"\\\n\x01", "0.500000", 0.5});        // JSON specials
  s.title = "\xFF\xFE\x80";
  // The length is given so that the zero byte is part of the abstract.
  s.abstract = std::string("a\0b", 3);
  for (const char* name : {"plain.txt", "\xC3\x28.txt"}) {
    SCOPED_TRACE(name);
    const std::string line = FormatJson(s, name);
    ASSERT_EQ(line.back(), '\n');
    // The line break inside the second word must come out escaped, or one record would take two
    // lines.
    EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j["keywords"].size(), 2u);
    // This word is plain ASCII and must survive exactly; the lone lead byte has no exact JSON
    // form, so it is only counted.
    EXPECT_EQ(j["keywords"][1]["word"], "\"\\\n\x01");
    EXPECT_EQ(j["keywords"][1]["weight"], 0.5);
    EXPECT_TRUE(j["title"].is_string());
  }
  EXPECT_NO_THROW(nlohmann::json::parse(FormatJsonError("\xC3\x28", "x: \xFF")));
}

TEST(SummaryFormatTest, WrapsByDisplayWidth) {
  // Wide characters count two columns; latin words are not broken.
  EXPECT_EQ(WrapText("一二三四五六", 0, 2, 6), "一二三\n  四五\n  六");
  // "alpha beta" is exactly 10 columns and still fits; the space at the break is dropped.
  EXPECT_EQ(WrapText("alpha beta gamma", 0, 0, 10), "alpha beta\ngamma");
  // Twenty letters against a width of 10: the word overflows, with no line break put before it.
  EXPECT_EQ(WrapText("supercalifragilistic", 4, 4, 10), "supercalifragilistic");
}

}  // namespace
}  // namespace quillet::cli
