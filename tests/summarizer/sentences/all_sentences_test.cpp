#include "summarizer/sentences/all_sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"
#include "tests/summarizer/sentences/sentence_fixture.h"

namespace quillet {
namespace {

std::vector<const CSentence*> Const(const std::vector<CSentence*>& sentences) {
  return {sentences.begin(), sentences.end()};
}

TEST(AddSentenceTest, TrimsSpacesAtTheEndsAsWritten) {
  struct Case {
    std::string_view text;
    std::string_view stored;  // "" : no sentence
  };
  const Case cases[] = {
      {"", ""},
      {"\xA1\xA1\xA1\xA1", ""},                                  // only ideographic spaces
      {"\xA1\xA1\xD6\xD0\xA1\xA1  ", "\xD6\xD0"},                // both ends, ASCII spaces last
      {"Ends.\xA1\xA1 \xA1\xA1", "Ends."},                       // mixed trailing run
      {"\xD6\xD0\xA1\xA3", "\xD6\xD0\xA1\xA3"},                  // a final full stop stays
      {"   ", " "},                                              // the first byte is never trimmed
      {"  lead", "  lead"},                                      // leading ASCII spaces stay
      {"\xA1\xA1\xA1", "\xA1"},                                  // the pair is taken from the end
      {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},                          // A1 as a trail byte before a pair
      {"x\xA1", "x\xA1"},                                        // a lone A1 is not a space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    CAllSentences list;
    std::string buffer(c.text);
    CWordList* words = new CWordList;
    list.AddSentence(buffer.data(), words);
    EXPECT_EQ(words, nullptr);
    if (c.stored.empty()) {
      EXPECT_EQ(list.Size(), 0u);
    } else {
      ASSERT_EQ(list.Size(), 1u);
      EXPECT_EQ(list.Sentences().front().Text(), c.stored);
      EXPECT_EQ(list.Sentences().front().Length(), static_cast<int32_t>(c.stored.size()));
    }
  }
}

TEST(AddSentenceTest, NullTextTakesTheWordListAndAddsNothing) {
  CAllSentences list;
  CWordList* words = new CWordList;
  list.AddSentence(nullptr, words);
  EXPECT_EQ(words, nullptr);
  CWordList* none = nullptr;
  std::string text = "kept";
  list.AddSentence(text.data(), none);
  ASSERT_EQ(list.Size(), 1u);
  EXPECT_EQ(list.Sentences().front().Words(), nullptr);
}

TEST(AddSentenceTest, WordsListEachSentenceOnceInDocumentOrder) {
  fixture::SentenceDoc doc;
  CWord* repeated = doc.Word("/n", 0);
  CWord* other = doc.Word("/n", 0);
  doc.Add("one two one", {repeated, other, repeated});
  doc.Add("   ", {other});  // stored as " ": still a sentence
  doc.Add("\xA1\xA1", {repeated});  // blank: not stored, not registered
  const auto& sentences = doc.sentences.Sentences();
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_EQ(Const(repeated->Sentences()), (std::vector<const CSentence*>{&sentences[0]}));
  EXPECT_EQ(Const(other->Sentences()), (std::vector<const CSentence*>{&sentences[0], &sentences[1]}));
}

TEST(AddSentenceTest, KeepsCallOrderAndStartsAfreshAfterClear) {
  fixture::SentenceDoc doc;
  doc.Add("first", 0);
  doc.Add("second", 0);
  doc.Add("third", 0);
  EXPECT_EQ(doc.Texts(), (std::vector<std::string>{"first", "second", "third"}));
  doc.sentences.Clear();
  EXPECT_EQ(doc.sentences.Size(), 0u);
  doc.Add("fourth", 0);
  EXPECT_EQ(doc.Texts(), (std::vector<std::string>{"fourth"}));
}

}  // namespace
}  // namespace quillet
