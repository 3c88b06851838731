/*
 * Checks the term search in BuildTerms, which joins words that recur side by side into one new
 * word tagged "/term". Sentences are entered first, with tagged keys; Build then collects the
 * candidates, splits the tags and forms the terms. A formed term replaces its parts in the
 * sentence lists and takes its occurrences off their counts. The results are read from three
 * sides: the sentence lists, the word records and the number of distinct words.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"
#include "tests/support/temp_drive.h"
#include "tests/summarizer/words/analyzed_sentence.h"
#include "tests/support/data_files.h"

namespace quillet {
namespace {

// The texts are GBK, two bytes to a character, and a term's expected text is the plain
// concatenation of its parts.
const std::string kNerve = "\xC9\xF1\xBE\xAD";     // 神经
const std::string kNet = "\xCD\xF8\xC2\xE7";       // 网络
const std::string kDeep = "\xC9\xEE\xB6\xC8";      // 深度
const std::string kEconomy = "\xBE\xAD\xBC\xC3";   // 经济
const std::string kGrowth = "\xD4\xF6\xB3\xA4";    // 增长
const std::string kMode = "\xB7\xBD\xCA\xBD";      // 方式
const std::string kData = "\xCA\xFD\xBE\xDD";      // 数据
const std::string kOf = "\xB5\xC4";                // 的
const std::string kHandle = "\xB4\xA6\xC0\xED";    // 处理
const std::string kWang = "\xCD\xF5";              // 王
const std::string kMing = "\xD0\xA1\xC3\xF7";      // 小明
const std::string kStudy = "\xD1\xD0\xBE\xBF";     // 研究
const std::string kGrow = "\xB7\xA2\xD5\xB9";      // 发展
const std::string kStop = "\xA1\xA3";              // 。
const std::string kComma = "\xA3\xAC";             // ，

// A document given as sentences of analyzer strings, read the way text-unit
// processing reads it, then given candidates and (optionally) terms.
class Document {
 public:
  // Sentences belong before Build, which collects the words and rewrites their keys once.
  void Sentence(const std::vector<std::string>& items) { fixture::AddAnalyzedSentence(items, words_, sentences_); }

  void StopWord(const std::string& word) {
    const std::string path = quillet::testing::TempPath("terms_stop.dic");
    testing::WriteFile(path, testing::StopWordBytes({word}));
    stop_.Load(path.c_str());
  }

  // The stop words and the switch have to be set before BuildTerms, which is the step that uses
  // them.
  void Build(bool terms) {
    candidates_.SetStopWords(&stop_);
    words_.CollectWords(&candidates_, 0);
    candidates_.SetTermSearch(terms);
    candidates_.BuildTerms(&words_);
  }

  // Each sentence's entries as "text" joined by "|".
  std::vector<std::string> Lists() const {
    std::vector<std::string> out;
    for (const auto& sentence : sentences_.Sentences()) {
      std::string line;
      // The text is read through the word pointer, so a spliced term shows up as a single item.
      for (const CWordEntry& entry : *sentence.Words()) line += (line.empty() ? "" : "|") + std::string(entry.word->Text());
      out.push_back(line);
    }
    return out;
  }

  // The word or term with this text (after the tag split), or null.
  CWord* Find(const std::string& text) const { return Find(words_.Root(), text); }

  uint32_t Distinct() const { return words_.Distinct(); }

 private:
  // Walks the whole tree instead of searching by key, so it does not depend on the tree's order.
  // If two words share a text under different tags, the one nearer the root on the path walked
  // first is returned.
  static CWord* Find(const CAllWords::Node* node, const std::string& text) {
    if (node == nullptr) return nullptr;
    if (text == node->word->Text()) return node->word;
    CWord* left = Find(node->left, text);
    return left != nullptr ? left : Find(node->right, text);
  }

  CAllWords words_;
  CAllSentences sentences_;
  CStopWords stop_;
  CMutWordList candidates_;
};

TEST(TermSearchTest, RecurringPairBecomesOneTermInEverySentence) {
  Document doc;
  doc.Sentence({kNerve + "/n", kNet + "/n", kStudy + "/vn"});
  doc.Sentence({kNerve + "/n", kNet + "/n", kGrow + "/vn"});
  doc.Sentence({kNerve + "/n", kNet + "/n", kStop + "/w"});
  // Before Build the words still carry their tags, hence the "/n" in these lookups; afterwards the
  // bare text is the key.
  doc.Find(kNerve + "/n")->value = 10;
  doc.Find(kNet + "/n")->value = 5;
  doc.Find(kNet + "/n")->formats[0] = 2;
  doc.Build(true);
  const std::string term = kNerve + kNet;
  EXPECT_EQ(doc.Lists(), (std::vector<std::string>{term + "|" + kStudy, term + "|" + kGrow, term + "|" + kStop}));
  CWord* record = doc.Find(term);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Tag(), "/term");
  EXPECT_STREQ(record->surface.Text(), term.c_str());
  EXPECT_EQ(record->count, 3u);
  EXPECT_EQ(record->value, 7);          // (10 + 5) / 2
  EXPECT_EQ(record->formats[0], 0);     // the smaller of the parts' counters
  EXPECT_EQ(record->termBase, 3.0);     // n + the parts' counts left, over 2
  EXPECT_EQ(record->Sentences().size(), 3u);
  // All three occurrences of each part went into the term, which leaves 3 - 3 = 0.
  EXPECT_EQ(doc.Find(kNerve)->count, 0u);
  EXPECT_EQ(doc.Find(kNet)->count, 0u);
}

// The same pair three times would form a term with the search on. The tags are split even so, as
// the bare texts in the lists show.
TEST(TermSearchTest, SwitchedOffFormsNothing) {
  Document doc;
  for (int i = 0; i < 3; ++i) doc.Sentence({kNerve + "/n", kNet + "/n"});
  const uint32_t distinct = doc.Distinct();
  doc.Build(false);
  EXPECT_EQ(doc.Lists(), std::vector<std::string>(3, kNerve + "|" + kNet));
  EXPECT_EQ(doc.Distinct(), distinct);
}

TEST(TermSearchTest, ThreeWordRunIsTriedFirst) {
  Document doc;
  for (int i = 0; i < 3; ++i) doc.Sentence({kEconomy + "/n", kGrowth + "/vn", kMode + "/n", kStop + "/w"});
  // This raises the head's count to 4 against 3 for the other two words of the run.
  doc.Sentence({kEconomy + "/n", kStudy + "/vn"});  // the economy word heads first
  doc.Build(true);
  const std::string term = kEconomy + kGrowth + kMode;
  EXPECT_EQ(doc.Lists()[0], term + "|" + kStop);
  EXPECT_EQ(doc.Lists()[3], kEconomy + "|" + kStudy);
  EXPECT_EQ(doc.Find(kEconomy)->count, 1u);
  // The run occurs 3 times, and of its parts only the head has an occurrence left, so the base is
  // 3 + (1 + 0 + 0) / 3.
  EXPECT_EQ(doc.Find(term)->termBase, 3 + 1.0 / 3);
  // The shorter run inside the term must not become a term of its own, as its occurrences are used
  // up.
  EXPECT_EQ(doc.Find(kGrowth + kMode), nullptr);
}

// The inner pair occurs 4 times and is joined first. The outer term then has two parts, the deep
// word and the inner term, and occurs 3 times. One inner occurrence is left over, so the base is 3
// + (0 + 1) / 2 = 3.5.
TEST(TermSearchTest, EarlierTermNestsInALaterOne) {
  Document doc;
  doc.Sentence({kNerve + "/n", kNet + "/n"});
  for (int i = 0; i < 3; ++i) doc.Sentence({kDeep + "/n", kNerve + "/n", kNet + "/n"});
  doc.Build(true);
  const std::string inner = kNerve + kNet, outer = kDeep + kNerve + kNet;
  EXPECT_EQ(doc.Lists(), (std::vector<std::string>{inner, outer, outer, outer}));
  EXPECT_EQ(doc.Find(inner)->count, 1u);  // 4, less the 3 of the outer term
  EXPECT_EQ(doc.Find(outer)->count, 3u);
  EXPECT_EQ(doc.Find(outer)->termBase, 3.5);
}

// A term replaces every run of its texts in the head's sentences from the
// one where it is formed on: twice in one sentence, and led by the head's
// text under another tag.
TEST(TermSearchTest, TermIsSplicedWhereverItsTextsRun) {
  Document doc;
  // The head occurs here without its partner, so this sentence must come through unchanged.
  doc.Sentence({kNerve + "/n", kStudy + "/vn"});
  for (int i = 0; i < 3; ++i) doc.Sentence({kNerve + "/n", kNet + "/n", kStop + "/w"});
  doc.Sentence({kNerve + "/n", kNet + "/n", kComma + "/w", kNerve + "/n", kNet + "/n"});
  // The first pair starts with a different word record of the same text. The sentence is still
  // among the head's, because the "/n" record leads the second pair.
  doc.Sentence({kNerve + "/vn", kNet + "/n", kComma + "/w", kNerve + "/n", kNet + "/n"});
  doc.Build(true);
  const std::string term = kNerve + kNet;
  EXPECT_EQ(doc.Lists(), (std::vector<std::string>{kNerve + "|" + kStudy, term + "|" + kStop, term + "|" + kStop,
                                                   term + "|" + kStop, term + "|" + kComma + "|" + term,
                                                   term + "|" + kComma + "|" + term}));
}

// Latin parts are joined with a space inside a mixed run; a run of Latin
// words alone is left to the English phrase search.
TEST(TermSearchTest, LatinPartsAreJoinedWithASpace) {
  Document doc;
  for (int i = 0; i < 2; ++i) doc.Sentence({kDeep + "/n", "neural/nx", "networks/nx", ",/w"});
  doc.Build(true);
  // The space goes only between the two Latin words, not between the Chinese word and the first
  // Latin one.
  CWord* term = doc.Find(kDeep + "neural networks");
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(doc.Lists()[1], kDeep + "neural networks|,");
}

TEST(TermSearchTest, RejectedRuns) {
  struct Case {
    const char* name;
    std::vector<std::string> run;
    std::string stopWord;
    std::vector<std::string> extra;  // another sentence
  };
  const Case cases[] = {
      {"ends in a particle", {kData + "/n", kOf + "/u"}, "", {}},
      {"ends in punctuation", {kData + "/n", kStop + "/w"}, "", {}},
      {"punctuation inside", {kData + "/n", kComma + "/w", kHandle + "/vn"}, "", {}},
      {"ends in a stop word", {kData + "/n", kHandle + "/vn"}, kHandle, {}},
      {"text already a word", {kData + "/n", kHandle + "/vn"}, "", {kData + kHandle + "/n"}},
      {"loose pair", {kWang + "/n", kMing + "/n"}, "", {kWang + "/n", kStudy + "/v", kWang + "/n", kGrow + "/v"}},
      {"numeral head", {"3/m", kMing + "/n"}, "", {}},
      {"Latin words alone", {"neural/nx", "networks/nx", ",/w"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    // Three repeats are more than the minimum count of 2, so each run is turned down for the
    // reason its case names. In the loose pair the extra sentence lifts the head to 5 occurrences,
    // only 3 of them followed by the partner.
    for (int i = 0; i < 3; ++i) doc.Sentence(c.run);
    if (!c.extra.empty()) doc.Sentence(c.extra);
    if (!c.stopWord.empty()) doc.StopWord(c.stopWord);
    const uint32_t distinct = doc.Distinct();
    doc.Build(true);
    // A formed term would add a word, so an unchanged number means that none was made.
    EXPECT_EQ(doc.Distinct(), distinct);
  }
}

// The head occurs 6 times and only 2 of these are followed by the given name. That is too loose
// for an ordinary noun, but with both parts tagged "/nr" reaching the minimum count of 2 is
// enough.
TEST(TermSearchTest, PersonalNameNeedsOnlyTheCount) {
  for (const char* tag : {"/nr", "/n"}) {
    SCOPED_TRACE(tag);
    Document doc;
    for (int i = 0; i < 2; ++i) doc.Sentence({kWang + tag, kMing + "/nr"});
    // These four sentences put other words after the head, which is what makes the pair loose.
    for (const std::string& other : {kStudy, kGrow, kData, kMode}) doc.Sentence({kWang + tag, other + "/vn"});
    doc.Build(true);
    EXPECT_EQ(doc.Find(kWang + kMing) != nullptr, std::string(tag) == "/nr");
  }
}

}  // namespace
}  // namespace quillet
