// Plain text into units: sentence ends, paragraph breaks, quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/summarizer/pipeline/pipeline_fixture.h"

namespace quillet {
namespace {

using Units = std::vector<std::string>;

struct Case {
  std::string text;
  Units units;
};

TEST(ReadText, SentenceEndsAndBreaks) {
  const Case cases[] = {
      {"Line one.\nLine two", {"Line one.", "Line two"}},
      {"3.5 and U.S. army", {"3.5 and U.S. army"}},
      {"Done. then", {"Done. then"}},
      {"done.Next", {"done.", "Next"}},
      {"a\nb", {"ab"}},                       // one break: the lines join
      {"a\r\nb", {"a", "b"}},                 // CR LF counts two
      {"a\n\rb", {"ab"}},                     // LF CR counts one
      {"a\r\r\nb", {"a", "b"}},
      {"a\t\tb", {"a", "b"}},
      {"a\n\nb", {"a", "b"}},
      {"Wait!, no", {"Wait!, no"}},
      {"Really?!? Yes", {"Really?!?", "Yes"}},
      {"\"Stop. Go.\" Next", {"\"Stop. Go.\" Next"}},
      {"Hello world! \xC4\xE3\xBA\xC3\xA1\xA3", {"Hello world!", "\xC4\xE3\xBA\xC3\xA1\xA3"}},
      {"\xC4\xE3\xBA\xC3 world! ok\xA1\xA3", {"\xC4\xE3\xBA\xC3 world! ok\xA1\xA3"}},
      // 你好。）再见。: a closing mark keeps the unit open
      {"\xC4\xE3\xBA\xC3\xA1\xA3\xA3\xA9\xD4\xD9\xBC\xFB\xA1\xA3",
       {"\xC4\xE3\xBA\xC3\xA1\xA3\xA3\xA9\xD4\xD9\xBC\xFB\xA1\xA3"}},
      // “你好。”然后。: no end inside full-width quotes
      {"\xA1\xB0\xC4\xE3\xBA\xC3\xA1\xA3\xA1\xB1\xC8\xBB\xBA\xF3\xA1\xA3" "x",
       {"\xA1\xB0\xC4\xE3\xBA\xC3\xA1\xA3\xA1\xB1\xC8\xBB\xBA\xF3\xA1\xA3", "x"}},
      // 好！！再: the marks stay together
      {"\xBA\xC3\xA3\xA1\xA3\xA1\xD4\xD9", {"\xBA\xC3\xA3\xA1\xA3\xA1", "\xD4\xD9"}},
      {"a\xAA\xA5" "b", {"ab"}},               // AA A5 is dropped
      {"\xA1\xA1\xA1\xA1\xC4\xE3", {"\xC4\xE3"}},  // leading ideographic spaces: indent only
      {".x", {".x"}},                          // no byte before the first point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fixture::PipelineDoc doc;
    doc.ReadText(c.text);
    EXPECT_EQ(doc.Sentences(), c.units);
  }
}

TEST(ReadText, IndentedUnitCountsParagraphStart) {
  fixture::PipelineDoc doc;
  doc.ReadText("\xA1\xA1\xA1\xA1" "word here");
  CWord* word = doc.FindWord("word/nx");
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->formats[16], 1);
  EXPECT_EQ(word->count, 1u);
}

// A long document read while the memory of what lies far behind is given
// back yields the sentences read without it, as text and as HTML.
TEST(ReadDocument, GivingBackWhatWasReadChangesNoSentence) {
  std::string text;
  std::string html = "<html><body>";
  for (int i = 0; text.size() < (size_t{6} << 20); ++i) {
    const std::string sentence = "Line " + std::to_string(i) + " says \xD6\xD0\xB9\xFA. ";
    text += sentence;
    if (i % 7 == 6) text += "\n\n";
    html += "<p>" + sentence + "</p>";
  }
  html += "</body></html>";
  for (const auto& [document, type] : {std::pair{&text, DocType::kText}, std::pair{&html, DocType::kHtml}}) {
    fixture::PipelineDoc kept, given_back;
    kept.ReadDocument(*document, type, false);
    given_back.ReadDocument(*document, type, true);
    EXPECT_GT(kept.Sentences().size(), 10000u);
    EXPECT_EQ(given_back.Sentences(), kept.Sentences());
  }
}

}  // namespace
}  // namespace quillet
