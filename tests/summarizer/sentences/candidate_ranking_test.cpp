#include "summarizer/sentences/candidate_ranking.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

// 1-based places in the document, best first.
std::vector<uint32_t> Positions(const RankingResult& result) {
  std::vector<uint32_t> positions;
  for (uint32_t i : result.ranked) positions.push_back(i + 1);
  return positions;
}

struct Offers {
  std::deque<std::string> texts;  // stable addresses
  std::vector<RankingOffer> list;
  void Add(std::string text, double score, bool enough_words = true) {
    texts.push_back(std::move(text));
    const std::string& t = texts.back();
    list.push_back({.text = t.c_str(),
                    .score = score,
                    .length = static_cast<int32_t>(t.size()),
                    .enough_words = enough_words});
  }
};

TEST(CandidateRankingTest, OrderOfTiesAtAndBelowTheTop) {
  Offers offers;
  offers.Add("lead", 1);   // 1: first candidate
  offers.Add("bee", 5);    // 2: new top
  offers.Add("cat", 5);    // 3: equal to the top: in front of it
  offers.Add("dog", 3);    // 4: behind the fives
  offers.Add("eel", 3);    // 5: behind the earlier three
  offers.Add("fox", 5);    // 6: top again
  offers.Add("cats", 5);   // contains "cat" of equal score: left out
  offers.Add("eelx", 4);   // contains "eel" of another score: kept
  offers.Add("gnu", 9, false);  // one word entry: left out
  for (auto rank : {RankCandidates, RankCandidatesByWalk}) {
    const RankingResult result = rank(offers.list);
    EXPECT_EQ(Positions(result), (std::vector<uint32_t>{6, 3, 2, 8, 4, 5, 1}));
    EXPECT_EQ(result.count, 6u);
    EXPECT_EQ(result.sum, 5 + 5 + 3 + 3 + 5 + 4);
  }
}

// Random documents with few scores (large groups of equal score, past the
// size where the fast form indexes a group) and texts over a small alphabet,
// with repeats, texts around earlier ones and parts of them (containments of
// short and long texts, both ways): the fast form must give the walk's result.
TEST(CandidateRankingTest, FastFormMatchesTheWalk) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const int alphabet = 2 + trial % 4;
    const int max_length = trial % 3 == 0 ? 6 : 24;
    const int scores = 1 + trial % 5;
    Offers offers;
    const int count = 50 + static_cast<int>(random() % 600);
    for (int i = 0; i < count; ++i) {
      std::string text(1 + random() % max_length, 'a');
      for (char& ch : text) ch = static_cast<char>('a' + random() % alphabet);
      if (!offers.texts.empty()) {
        const std::string& earlier = offers.texts[random() % offers.texts.size()];
        switch (random() % 8) {
          case 0: text = earlier; break;                 // a repeat
          case 1: text = text + earlier + text; break;   // around an earlier text
          case 2: text = earlier.substr(random() % earlier.size()); break;  // a part of one
          default: break;
        }
      }
      offers.Add(text, static_cast<double>(random() % scores) - (trial % 2 == 0 ? 0.0 : 1.0), random() % 10 != 0);
    }
    const RankingResult fast = RankCandidates(offers.list);
    const RankingResult walk = RankCandidatesByWalk(offers.list);
    EXPECT_EQ(fast.ranked, walk.ranked);
    EXPECT_EQ(fast.count, walk.count);
    EXPECT_EQ(fast.sum, walk.sum);
  }
}

// Many distinct scores (a group for nearly every sentence, so the score
// table grows several times), 0.0 and -0.0 mixed as one score.
TEST(CandidateRankingTest, ManyScoresMatchTheWalk) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    Offers offers;
    const int count = 200 + static_cast<int>(random() % 2000);
    for (int i = 0; i < count; ++i) {
      std::string text(1 + random() % 10, 'a');
      for (char& ch : text) ch = static_cast<char>('a' + random() % 3);
      const uint32_t roll = random() % 10;
      const double score = roll == 0 ? 0.0 : roll == 1 ? -0.0 : static_cast<double>(random() % 5000) / 7.0;
      offers.Add(text, score, random() % 10 != 0);
    }
    const RankingResult fast = RankCandidates(offers.list);
    const RankingResult walk = RankCandidatesByWalk(offers.list);
    EXPECT_EQ(fast.ranked, walk.ranked);
    EXPECT_EQ(fast.count, walk.count);
    EXPECT_EQ(fast.sum, walk.sum);
  }
}

}  // namespace
}  // namespace quillet
