// English key phrases of keyword list 2: a phrase stands for its words, runs
// break where they should, and a list without Latin runs is left as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"
#include "tests/summarizer/words/analyzed_sentence.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

const std::string kNerve = "\xC9\xF1\xBE\xAD";    // 神经
const std::string kNet = "\xCD\xF8\xC2\xE7";      // 网络
const std::string kDeep = "\xC9\xEE\xB6\xC8";     // 深度
const std::string kStudy = "\xD1\xD0\xBE\xBF";    // 研究
const std::string kStop = "\xA1\xA3";             // 。

// A document given as sentences of analyzer strings, taken through the
// keyword stages of the default mode (terms on); phrases when asked for.
class Document {
 public:
  void Sentence(const std::vector<std::string>& items) { fixture::AddAnalyzedSentence(items, words_, sentences_); }

  void StopWords(const std::vector<std::string>& words) {
    const std::string path = quillet::testing::TempPath("phrases_stop.dic");
    testing::WriteFile(path, testing::StopWordBytes(words));
    stop_.Load(path.c_str());
  }

  std::vector<api::Keyword> Keywords(bool phrases) {
    candidates_.SetStopWords(&stop_);
    keywords_.SetStopWords(&stop_);
    words_.CollectWords(&candidates_, 0);
    candidates_.SetTermSearch(true);
    candidates_.BuildTerms(&words_);
    keywords_.SetMinimumCount(candidates_.MinimumCount());
    words_.CollectAccepted(&keywords_);
    if (phrases) keywords_.AddPhrases(&words_, sentences_);
    std::string block;
    std::vector<api::Keyword> out;
    keywords_.AppendKeywordBlock(&block, &out);
    return out;
  }

 private:
  CAllWords words_;
  CAllSentences sentences_;
  CStopWords stop_;
  CMutWordList candidates_;
  CMutWordList keywords_;
};

std::vector<std::string> Texts(const std::vector<api::Keyword>& keywords) {
  std::vector<std::string> texts;
  for (const api::Keyword& k : keywords) texts.push_back(k.text);
  return texts;
}

// "neural networks" holds every occurrence of both words: it is listed, as a
// term, and neither word is; the longer runs around it share its words and
// stay out, while a phrase of other words follows it.
TEST(PhraseSearchTest, PhraseStandsForItsWords) {
  auto fill = [](Document& doc) {
    doc.StopWords({"of"});
    doc.Sentence({"neural/nx", "networks/nx", "learn/nx", "features/nx", "./w"});
    doc.Sentence({"deep/nx", "neural/nx", "networks/nx", "./w"});
    doc.Sentence({"neural/nx", "networks/nx", "of/nx", "graphs/nx", "./w"});
  };
  Document words, phrases;
  fill(words);
  fill(phrases);
  const std::vector<api::Keyword> single = words.Keywords(false);
  ASSERT_EQ(single.size(), 2u);  // the two words that occur three times
  const std::vector<api::Keyword> keywords = phrases.Keywords(true);
  EXPECT_EQ(Texts(keywords), (std::vector<std::string>{"neural networks", "learn features"}));
  for (const api::Keyword& k : keywords) EXPECT_TRUE(k.term) << k.text;
  // The phrase holds every occurrence of its words: it weighs their sum.
  EXPECT_NEAR(keywords[0].weight, single[0].weight + single[1].weight, 1e-12);
}

// A single word stronger than every phrase with it keeps its place, and
// those phrases stay out.
TEST(PhraseSearchTest, StrongWordKeepsItsPhrasesOut) {
  Document doc;
  for (int i = 0; i < 8; ++i) doc.Sentence({"guilds/nx", "./w"});
  doc.Sentence({"merchant/nx", "guilds/nx", "./w"});
  const std::vector<std::string> texts = Texts(doc.Keywords(true));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "guilds");
  for (const std::string& text : texts) EXPECT_EQ(text.find(' '), std::string::npos) << text;
}

// Phrases take the places of weaker words: the list is no longer than the
// single words' list, or ten entries when that is shorter.
TEST(PhraseSearchTest, PhrasesDoNotLengthenTheList) {
  auto fill = [](Document& doc, int strong) {
    for (int i = 0; i < strong; ++i) {
      const std::string word = "strong" + std::string(1, static_cast<char>('a' + i)) + "/nx";
      for (int n = 0; n < 3; ++n) doc.Sentence({word, "./w"});
    }
    for (int i = 0; i < 12; ++i) {
      const std::string a = "left" + std::string(1, static_cast<char>('a' + i)) + "/nx";
      const std::string b = "right" + std::string(1, static_cast<char>('a' + i)) + "/nx";
      doc.Sentence({a, b, "./w"});
    }
  };
  for (int strong : {3, 14}) {
    SCOPED_TRACE(strong);
    Document words, phrases;
    fill(words, strong);
    fill(phrases, strong);
    const size_t single = words.Keywords(false).size();
    ASSERT_EQ(single, static_cast<size_t>(strong));
    const std::vector<api::Keyword> listed = phrases.Keywords(true);
    EXPECT_EQ(listed.size(), std::max<size_t>(single, 10));
    size_t terms = 0;
    for (const api::Keyword& k : listed) terms += k.term ? 1 : 0;
    EXPECT_EQ(terms, listed.size() - single);  // phrases fill the short list only
  }
}

// Where runs break and join, one sentence each (single words occur once, so
// only phrases are listed).
TEST(PhraseSearchTest, RunsBreakAtStopWordsMarksAndOtherWords) {
  struct Case {
    const char* name;
    std::vector<std::string> sentence;
    std::vector<std::string> phrases;
  };
  const Case cases[] = {
      {"stop word", {"graph/nx", "of/nx", "networks/nx"}, {}},
      {"punctuation", {"graph/nx", ",/w", "networks/nx"}, {}},
      {"Chinese word", {"graph/nx", kNet + "/n", "networks/nx"}, {}},
      {"number", {"graph/nx", "3/m", "networks/nx"}, {}},
      {"verb of prose", {"propose/nx", "graph/nx", "networks/nx"}, {"graph networks"}},
      {"adverb", {"graph/nx", "internally/nx", "networks/nx"}, {}},
      {"past tense at the end", {"council/nx", "painted/nx"}, {}},
      {"past tense after a word", {"employers/nx", "added/nx", "showers/nx"}, {}},
      {"participle first", {"supervised/nx", "learning/nx"}, {"supervised learning"}},
      {"participle after a word", {"we/nx", "trained/nx", "models/nx"}, {}},
      {"noun in -eed at the end", {"wind/nx", "speed/nx"}, {"wind speed"}},
      {"hyphen joins a compound", {"e/nx", "-/w", "commerce/nx", "logs/nx"}, {"e-commerce logs"}},
      {"compound alone", {"code/nx", "-/w", "switching/nx", "./w"}, {"code-switching"}},
      {"hyphen at the end", {"graph/nx", "-/w", "./w"}, {}},
      {"three units at most", {"deep/nx", "graph/nx", "neural/nx", "networks/nx"}, {"deep graph neural"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.StopWords({"e", "of"});
    doc.Sentence(c.sentence);
    std::vector<std::string> phrases;
    for (const api::Keyword& k : doc.Keywords(true)) {
      if (k.term) phrases.push_back(k.text);
    }
    EXPECT_EQ(phrases, c.phrases);
  }
}

// Text without Latin runs: the phrase search leaves the list (Chinese terms
// included) exactly as it was.
TEST(PhraseSearchTest, ChineseListUnchanged) {
  auto fill = [](Document& doc) {
    for (int i = 0; i < 3; ++i) doc.Sentence({kDeep + "/n", kNerve + "/n", kNet + "/n", kStop + "/w"});
    doc.Sentence({kNerve + "/n", kStudy + "/vn", kStop + "/w"});
    doc.Sentence({kStudy + "/vn", "iphone/nx", kStop + "/w"});
    doc.Sentence({kStudy + "/vn", "iphone/nx", kStop + "/w"});
  };
  Document plain, with_phrases;
  fill(plain);
  fill(with_phrases);
  const std::vector<api::Keyword> want = plain.Keywords(false);
  const std::vector<api::Keyword> got = with_phrases.Keywords(true);
  ASSERT_EQ(Texts(got), Texts(want));
  bool saw_term = false;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].weight, want[i].weight);
    EXPECT_EQ(got[i].term, want[i].term);
    saw_term |= want[i].term;
  }
  EXPECT_TRUE(saw_term);
}

}  // namespace
}  // namespace quillet
