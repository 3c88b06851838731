/*
 * Checks how CMutWordList admits a word, what weight it gives it and how it orders weighed words.
 * Accept takes a word and a total, decides by tag, text, count and stop words, and on success
 * stores log(base / (value + 1)) times the weighted occurrences over that total in the word
 * itself. RankKeywords then merges entries of equal text and sorts by weight. The lists hold plain
 * pointers, so the tests own the words through unique_ptr and must keep them alive while a list is
 * in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"
#include "tests/support/temp_drive.h"
#include "tests/support/data_files.h"

namespace quillet {
namespace {

// Formats and value keep their constructed state, and the expected weights below count on both
// starting at zero. A test sets them afterwards only where its formula needs them.
std::unique_ptr<CWord> MakeWord(const char* text, const char* tag, uint32_t count) {
  auto word = std::make_unique<CWord>();
  word->Set(text, 0);
  word->SetTag(tag);
  word->count = count;
  return word;
}

// The logarithm of 94128 is about 11.4524. The two occurrences count 2 and the one of kind 0 adds
// 3, so the weight is 11.4524 * 5 / 100 = 0.57262.
TEST(KeywordWeightTest, TitleWordExample) {
  auto word = MakeWord("\xD6\xD0\xB9\xFA", "/n", 2);
  word->formats[0] = 1;
  CMutWordList list;
  list.SetMinimumCount(2);
  ASSERT_TRUE(list.Accept(word.get(), 100));
  EXPECT_NEAR(word->weight, 0.57262054, 5e-9);
  EXPECT_EQ(list.EntryCount(), 1);
}

TEST(KeywordWeightTest, Admission) {
  CStopWords stop;  // empty unless a case says otherwise
  struct Case {
    const char* text;
    const char* tag;
    uint32_t count;
    bool accepted;
  };
  const Case cases[] = {
      {"\xD6\xD0\xB9\xFA", "/n", 2, true},
      {"\xD6\xD0\xB9\xFA", "/n", 1, false},  // below the minimum count 2
      {"\xD7\xDF", "/v", 5, false},          // one-character verb
      {"\xB7\xA2\xD5\xB9", "/v", 5, true},
      {"\xBA\xC3", "/a", 5, false},
      {"\xC3\xC0\xC0\xF6", "/a", 5, true},
      {"a", "/nx", 5, false},
      {"3d", "/nx", 5, false},
      {"ok", "/nx", 5, true},
      {"\xB8\xF6", "/q", 9, false},
      {"\xC8\xFD", "/m", 9, false},
      {"\xA3\xAC", "/w", 9, false},
      {"\xD6\xD0\xB9\xFA", "", 9, false},
      {"\xD6\xD0\xB9\xFA", "/nrf", 9, false},
      {"\xD6\xD0\xB9\xFA\xC8\xCB", "/term", 2, true},
      {"\xC7\xE5\xBB\xAA", "/nt", 2, true},
      {"\xCF\xC2", "/b", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + c.tag);
    auto word = MakeWord(c.text, c.tag, c.count);
    CMutWordList list;
    list.SetStopWords(&stop);
    list.SetMinimumCount(2);
    EXPECT_EQ(list.Accept(word.get(), 150), c.accepted);
    // A refusal must leave the weight at 0, since ranking goes by the weight stored in the word.
    if (!c.accepted) {
      EXPECT_EQ(word->weight, 0.0);
    }
  }
}

// Both words have the same tag, count and total, so only the loaded list can tell them apart.
TEST(KeywordWeightTest, StopWordsAreLookedUpByWordText) {
  const std::string path = quillet::testing::TempPath("weight_stop.dic");
  testing::WriteFile(path, testing::StopWordBytes({"wa", "run"}));
  CStopWords stop;
  stop.Load(path.c_str());
  CMutWordList list;
  list.SetStopWords(&stop);
  auto run = MakeWord("run", "/nx", 3);
  auto ran = MakeWord("ran", "/nx", 3);
  EXPECT_FALSE(list.Accept(run.get(), 50));
  EXPECT_TRUE(list.Accept(ran.get(), 50));
}

// Which counters count, and how, for each formula.
TEST(KeywordWeightTest, FormatCountersAndRarity) {
  struct Case {
    const char* tag;
    int value;
    std::vector<std::pair<int, int>> formats;  // kind, occurrences
    double weight;
  };
  // The base of the logarithm's quotient depends on the tag: 58702 for "/nx", 94128 for the other
  // tags tried here. A value of 9 divides it by 10, a value of 94127 brings the quotient to 1 and
  // the weight to exactly 0, and larger values make the weight negative.
  const double nx = std::log(58702.0), native = std::log(94128.0);
  const Case cases[] = {
      {"/n", 0, {}, native * 2 / 10},
      {"/n", 0, {{7, 1}, {9, 1}, {10, 1}, {11, 1}}, native * 6 / 10},
      {"/n", 0, {{13, 4}, {14, 4}}, native * 2 / 10},  // small type and quotes never count
      {"/n", 0, {{15, 1}}, native * 1.2 / 10},
      {"/nx", 0, {{7, 1}, {9, 1}, {10, 1}, {11, 1}}, nx * 2 / 10},
      {"/nx", 0, {{0, 1}, {1, 1}, {8, 1}, {12, 1}, {16, 1}}, nx * 9 / 10},
      {"/n", 9, {}, std::log(9412.8) * 2 / 10},
      {"/n", 94127, {}, 0.0},
      {"/n", 200000, {}, std::log(94128.0 / 200001) * 2 / 10},
      {"/n", INT32_MAX, {}, std::log(94128.0 / 2147483648.0) * 2 / 10},
      {"/n", -1, {}, native * 2 / 10},  // a negative value counts as 0
      {"/n", INT32_MIN, {}, native * 2 / 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.value));
    auto word = MakeWord("ok", c.tag, 2);
    word->value = c.value;
    for (auto [kind, n] : c.formats) word->formats[kind] = static_cast<uint16_t>(n);
    // With no minimum count and no stop words set, every row is accepted, even those whose weight
    // comes out as zero or below.
    CMutWordList list;
    ASSERT_TRUE(list.Accept(word.get(), 10));
    EXPECT_NEAR(word->weight, c.weight, 1e-12);
  }
}

// For a term, termBase takes the place of the count: 3.5 is multiplied in although the word occurs
// twice.
TEST(KeywordWeightTest, TermWeighsByItsTermBase) {
  auto term = MakeWord("\xD6\xD0\xB9\xFA\xC8\xCB", "/term", 2);
  term->termBase = 3.5;
  CMutWordList list;
  ASSERT_TRUE(list.Accept(term.get(), 10));
  EXPECT_NEAR(term->weight, std::log(94128.0) * 3.5 / 10, 1e-12);
}

// The words go back to the caller because the list still points at them. Dropping the result would
// leave the list with dangling entries.
std::vector<std::unique_ptr<CWord>> Ranked(CMutWordList& list, const std::vector<std::pair<const char*, double>>& rows) {
  std::vector<std::unique_ptr<CWord>> words;
  for (auto [text, weight] : rows) {
    words.push_back(MakeWord(text, "/n", 1));
    words.back()->weight = weight;
    list.Append(words.back().get(), 0);
  }
  list.RankKeywords();
  return words;
}

// Six printed decimals hide binary round-off, so the sum of 0.4 and 0.3 can be compared as text.
std::vector<std::string> Order(const CWordList& list) {
  std::vector<std::string> out;
  for (const CWordEntry& e : list) out.push_back(std::string(e.word->Text()) + "=" + std::to_string(e.word->weight));
  return out;
}

TEST(KeywordWeightTest, RankingMergesEqualTextsThenSortsStably) {
  CMutWordList list;
  auto words = Ranked(list, {{"x", 0.2}, {"dev", 0.4}, {"y", 0.3}, {"dev", 0.3}, {"z", 0.3}, {"dev", -0.5},
                             {"w", -0.15}, {"neg", -0.2}, {"neg", 0.1}});
  EXPECT_EQ(Order(list), (std::vector<std::string>{"dev=0.700000", "y=0.300000", "z=0.300000", "x=0.200000",
                                                   "dev=0.000000", "neg=0.000000", "neg=-0.100000",
                                                   "w=-0.150000", "dev=-0.500000"}));
}

// The n log n ranking against the pairwise merge and bubble sort as written.
TEST(KeywordWeightTest, RankingMatchesPairwiseMergeAndBubbleSort) {
  // The weights are quarters from -0.5 to 1.5, which doubles add without rounding, so the exact
  // comparison at the end holds in whatever order the sums are made. Twenty letters over 200 rows
  // give many equal texts.
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::pair<std::string, double>> model;
    for (int i = 0; i < 200; ++i) {
      model.emplace_back(std::string(1, static_cast<char>('a' + random() % 20)),
                         static_cast<int>(random() % 9) / 4.0 - 0.5);
    }
    CMutWordList list;
    std::vector<std::unique_ptr<CWord>> words;
    for (auto& [text, weight] : model) {
      words.push_back(MakeWord(text.c_str(), "/n", 1));
      words.back()->weight = weight;
      list.Append(words.back().get(), 0);
    }
    list.RankKeywords();
    // The first row of a text collects the later positive weights even if its own is zero or
    // negative.
    for (size_t i = 0; i < model.size(); ++i) {
      for (size_t j = i + 1; j < model.size(); ++j) {
        if (model[j].second > 0 && model[j].first == model[i].first) {
          model[i].second += model[j].second;
          model[j].second = 0;
        }
      }
    }
    // The strict comparison never swaps equal weights, which makes this model sort stable.
    for (size_t k = model.size(); k >= 1; --k) {
      for (size_t i = 0; i + 1 < k; ++i) {
        if (model[i].second < model[i + 1].second) std::swap(model[i], model[i + 1]);
      }
    }
    size_t i = 0;
    for (const CWordEntry& e : list) {
      ASSERT_EQ(e.word->Text(), model[i].first) << i;
      ASSERT_EQ(e.word->weight, model[i].second) << i;
      ++i;
    }
  }
}

}  // namespace
}  // namespace quillet
