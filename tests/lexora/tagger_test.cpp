#include "lexora/tagger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lexora/pos_tag.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::DictWord;
using testing::TagRecord;

constexpr int32_t kN = kTagNoun, kV = kTagVerb, kM = kTagNumber, kW = kTagSymbol;
#define KAN "\xBF\xB4"   // 看
#define SHU "\xCA\xE9"   // 书
#define REN "\xC8\xCB"   // 人
#define DA "\xB4\xF3"    // 大
#define HAO "\xBA\xC3"   // 好

// Tags of the model, ascending: the sentinel 1, then m, n, v, w.
const std::vector<int32_t> kModelTags = {kSentinelTag, kM, kN, kV, kW};

class TaggerTest : public ::testing::Test {
 protected:
  void LoadDictionary(const std::vector<DictWord>& words) {
    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes(words));
    ASSERT_TRUE(dictionary_.Load(drive_.DataFolder() + "DoZezu.dic"));
  }
  // counts[i][j]: tag j after tag i, in kModelTags order.
  void LoadModel(const std::vector<std::vector<int32_t>>& counts,
                 const std::vector<int32_t>& frequencies) {
    TagRecord record;
    record.frequencies = frequencies;
    for (const auto& row : counts) record.counts.insert(record.counts.end(), row.begin(), row.end());
    for (int32_t f : frequencies) record.total += f;
    drive_.WriteData("lexical.ctx", testing::TagModelBytes(kModelTags, {record}));
    ASSERT_TRUE(model_.Load(drive_.DataFolder() + "lexical.ctx"));
  }
  // A candidate of the words (word 0 included), each with its segmentation tag.
  void SetWords(const std::vector<std::pair<std::string, int32_t>>& words) {
    int i = 0;
    for (const auto& [text, tag] : words) {
      std::strcpy(result_->words[i].text, text.c_str());
      result_->words[i].tag = tag;
      result_->words[i].cost = tag == kM || tag == kW ? 0.0 : 5.0;
      ++i;
    }
    result_->words[i].text[0] = '\0';
    result_->words[i].tag = kEndTag;
    result_->count = i;
  }
  std::vector<int32_t> Tags() {
    tagger_.TagResult(*result_, dictionary_, model_);
    std::vector<int32_t> out;
    for (int i = 0; i < result_->count; ++i) out.push_back(result_->words[i].tag);
    return out;
  }

  testing::TempDrive drive_;
  LexDictionary dictionary_;
  TagContextModel model_;
  PosTagger tagger_;
  std::unique_ptr<CandidateResult> result_ = std::make_unique<CandidateResult>();
};

TEST_F(TaggerTest, CertainTagsStayAndUnknownWordsGetTheEmptyTag) {
  LoadDictionary({{KAN, "v", 10, 0}, {KAN, "n", 3, 0}});
  SetWords({{"x", kW}, {"12", kM}, {"ab", kTagLetters}, {REN, 0}, {"3", kM}});
  EXPECT_EQ(Tags(), std::vector<int32_t>({kW, kM, kTagLetters, kTagNone, kM}));
  EXPECT_EQ(result_->words[1].cost, 0.0);
  EXPECT_EQ(result_->words[3].cost, 5.0);  // not in the dictionary: cost kept
}

TEST_F(TaggerTest, WithoutStatisticsTheMostFrequentTagWins) {
  LoadDictionary({{KAN, "v", 10, 0}, {KAN, "n", 30, 0}, {SHU, "n", 4, 0}, {SHU, "v", 5, 0}});
  SetWords({{"x", kW}, {KAN, 0}, {SHU, 0}});
  EXPECT_EQ(Tags(), std::vector<int32_t>({kW, kN, kV}));
  // The chosen tag prices a dictionary word: ln(2079997) - ln(F(tag) + 1).
  EXPECT_DOUBLE_EQ(result_->words[1].cost, std::log(2079997.0) - std::log(31.0));
}

TEST_F(TaggerTest, AmbiguousWordBetweenCertainOnes) {
  // 看 is "n" or "v" with equal frequencies; the transitions decide.
  LoadDictionary({{KAN, "n", 10, 0}, {KAN, "v", 10, 0}});
  SetWords({{"x", kW}, {KAN, 0}, {"3", kM}});
  //              1   m   n   v   w
  LoadModel({{1, 1, 1, 1, 1},    // 1
             {1, 1, 1, 1, 1},    // m
             {1, 50, 1, 1, 1},   // n: n -> m likely
             {1, 1, 1, 1, 1},    // v
             {1, 1, 5, 9, 1}},   // w: w -> v likelier than w -> n
            {10, 10, 60, 20, 20});
  // w->n->m: -ln P(w,n) - ln P(n,m) is the cheaper sum, against the candidate
  // costs ln(TF + 1) - ln(11), which favour v (TF 20 < 60).
  const double ln = std::log(11.0);
  auto p = [&](int32_t a, int32_t b) { return model_.Probability(0, a, b); };
  const double via_n = std::log(61.0) - ln - std::log(p(kW, kN)) - std::log(p(kN, kM));
  const double via_v = std::log(21.0) - ln - std::log(p(kW, kV)) - std::log(p(kV, kM));
  ASSERT_LT(via_n, via_v);
  EXPECT_EQ(Tags(), std::vector<int32_t>({kW, kN, kM}));
}

TEST_F(TaggerTest, LastAmbiguousWordIsChosenAgainstTheSentinel) {
  LoadDictionary({{KAN, "n", 10, 0}, {KAN, "v", 10, 0}});
  SetWords({{"x", kW}, {KAN, 0}});
  //              1   m   n   v   w
  LoadModel({{1, 1, 1, 1, 1},
             {1, 1, 1, 1, 1},
             {1, 1, 1, 1, 1},
             {90, 1, 1, 1, 1},   // v -> end of chunk
             {1, 1, 1, 1, 1}},
            {10, 10, 20, 20, 20});
  EXPECT_EQ(Tags(), std::vector<int32_t>({kW, kV}));
  LoadModel({{1, 1, 1, 1, 1},
             {1, 1, 1, 1, 1},
             {90, 1, 1, 1, 1},   // n -> end of chunk
             {1, 1, 1, 1, 1},
             {1, 1, 1, 1, 1}},
            {10, 10, 20, 20, 20});
  SetWords({{"x", kW}, {KAN, 0}});
  EXPECT_EQ(Tags(), std::vector<int32_t>({kW, kN}));
}

// Chosen tags against every assignment of tags: the least sum of candidate
// costs and -ln P over the transitions, from the start context 0 to the
// sentinel after a last ambiguous word.
TEST_F(TaggerTest, MatchesEveryAssignmentOnRandomCandidates) {
  const char* const words[] = {KAN, SHU, REN, DA, HAO};
  const int32_t tag_of[] = {kN, kV, kM};
  const char* const letters[] = {"n", "v", "m"};
  std::mt19937 random(7);
  for (int trial = 0; trial < 120; ++trial) {
    SCOPED_TRACE(trial);
    // Each word has one to three tags with random frequencies.
    std::vector<DictWord> entries;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> tags_of(5);
    for (int w = 0; w < 5; ++w) {
      const int n = 1 + random() % 3;
      for (int t = 0; t < n; ++t) {
        const int32_t f = 1 + random() % 1000;
        entries.push_back({words[w], letters[t], f, 0});
        tags_of[w].push_back({tag_of[t], f});
      }
    }
    LoadDictionary(entries);
    std::vector<std::vector<int32_t>> counts(5, std::vector<int32_t>(5));
    for (auto& row : counts) {
      for (int32_t& c : row) c = 1 + random() % 500;
    }
    LoadModel(counts, {500, 700, 900, 600, 800});
    // Word 0 is a symbol; then up to six words.
    std::vector<std::pair<std::string, int32_t>> candidate = {{"x", kW}};
    std::vector<int> chosen_words;
    const int length = 1 + random() % 6;
    for (int i = 0; i < length; ++i) {
      const int w = random() % 5;
      candidate.push_back({words[w], 0});
      chosen_words.push_back(w);
    }
    SetWords(candidate);
    const std::vector<int32_t> got = Tags();

    // Dictionary order of a word's tags: m < n < v.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> options;
    for (int w : chosen_words) {
      auto list = tags_of[w];
      std::sort(list.begin(), list.end());
      options.push_back(list);
    }
    auto p = [&](int32_t a, int32_t b) { return model_.Probability(0, a, b); };
    auto tf = [&](int32_t t) { return std::log(model_.TagFrequency(0, t) + 1.0); };
    std::vector<size_t> pick(options.size(), 0), best_pick;
    double best = 0.0;
    for (bool more = true; more;) {
      double sum = -std::log(p(0, kW));
      int32_t previous = kW;
      for (size_t i = 0; i < options.size(); ++i) {
        const auto [tag, f] = options[i][pick[i]];
        if (options[i].size() > 1) sum += tf(tag) - std::log(f + 1.0);
        sum += -std::log(p(previous, tag));
        previous = tag;
      }
      if (options.back().size() > 1) sum += -std::log(p(previous, kSentinelTag));
      if (best_pick.empty() || sum < best) {
        best = sum;
        best_pick = pick;
      }
      more = false;
      for (size_t i = 0; i < pick.size(); ++i) {
        if (++pick[i] < options[i].size()) {
          more = true;
          break;
        }
        pick[i] = 0;
      }
    }
    std::vector<int32_t> want = {kW};
    for (size_t i = 0; i < options.size(); ++i) want.push_back(options[i][best_pick[i]].first);
    ASSERT_EQ(got, want);
  }
}

TEST_F(TaggerTest, LongRunsOfAmbiguousWordsContinueInNewChunks) {
  LoadDictionary({{KAN, "n", 10, 0}, {KAN, "v", 12, 0}});
  std::vector<std::pair<std::string, int32_t>> words = {{"x", kW}};
  for (int i = 0; i < kMaxResultWords - 1; ++i) words.push_back({KAN, 0});
  SetWords(words);
  const std::vector<int32_t> tags = Tags();
  ASSERT_EQ(tags.size(), static_cast<size_t>(kMaxResultWords));
  for (size_t i = 1; i < tags.size(); ++i) {
    SCOPED_TRACE(i);
    // Without statistics the more frequent tag wins, chunk after chunk.
    ASSERT_EQ(tags[i], kV);
  }
}

}  // namespace
}  // namespace quillet
