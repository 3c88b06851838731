#include "lexora/analyse.h"

#include <gtest/gtest.h>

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

#define MARKER "\xCA\xBC##\xCA\xBC"  // 始##始
#define REN "\xC8\xCB"               // 人
#define MIN "\xC3\xF1"               // 民
#define DI_BOTTOM "\xB5\xD7"         // 底

class AnalyseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 人民人 splits as 人|民人 (n, v) or 人民|人 (n, n) at equal cost.
    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes({{REN MIN, "n", 9, 0},
                                                             {MIN REN, "v", 9, 0},
                                                             {REN, "n", 9, 0},
                                                             {MIN, "n", 9, 0}}));
    ASSERT_TRUE(dictionary_.Load(drive_.DataFolder() + "DoZezu.dic"));
  }
  std::string Analyse(const std::string& piece) {
    const CandidateResult* r = AnalysePiece(*segmenter_, tagger_, dictionary_, model_, piece.c_str());
    if (r == nullptr) return "(none)";
    std::string out;
    for (int i = 1; i < r->count; ++i) out += std::string(out.empty() ? "" : " ") + r->words[i].text;
    return out;
  }

  testing::TempDrive drive_;
  LexDictionary dictionary_;
  TagContextModel model_;
  std::unique_ptr<Segmenter> segmenter_ = std::make_unique<Segmenter>();
  PosTagger tagger_;
};

TEST_F(AnalyseTest, HighestScoreWinsAndTiesGoToTheFirst) {
  // Without statistics both candidates score the same: the first is kept.
  EXPECT_EQ(Analyse(MARKER REN MIN REN), REN " " MIN REN);
  // With n -> n likelier than n -> v, the second candidate scores higher.
  TagRecord record;
  record.frequencies = {50, 50};
  record.total = 100;
  record.counts = {40, 5, 5, 5};  // tags n, v
  drive_.WriteData("lexical.ctx", testing::TagModelBytes({kTagNoun, kTagVerb}, {record}));
  ASSERT_TRUE(model_.Load(drive_.DataFolder() + "lexical.ctx"));
  EXPECT_EQ(Analyse(MARKER REN MIN REN), REN MIN " " REN);
}

TEST_F(AnalyseTest, EmptyPieceGivesNothing) {
  EXPECT_EQ(Analyse(""), "(none)");
  EXPECT_EQ(Analyse(MARKER), "");
}

// Whatever the piece, words stay within their capacities and, up to the
// atoms analysed, every byte of the piece is in exactly one word.
TEST_F(AnalyseTest, CapacitiesHoldForLongPieces) {
  struct Case {
    const char* name;
    std::string body;
  };
  std::string alternating, digits, chinese;
  for (int i = 0; i < 1500; ++i) alternating += "a1";
  for (int i = 0; i < 2500; ++i) digits += static_cast<char>('0' + i % 10);
  for (int i = 0; i < 2100; ++i) chinese += i % 3 ? REN : MIN;
  const Case cases[] = {
      {"more than 650 words", alternating},
      {"more than 2000 atoms", digits},
      {"long Latin run", std::string(5000, 'q')},
      {"long dictionary text", chinese},
      {"unknown characters", std::string(600, '\xB5') + std::string(600, '\xD7')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string piece = MARKER + c.body;
    const CandidateResult* r =
        AnalysePiece(*segmenter_, tagger_, dictionary_, model_, piece.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_LE(r->count, kMaxResultWords);
    EXPECT_EQ(r->words[r->count].tag, kEndTag);
    std::string joined;
    for (int i = 0; i < r->count; ++i) {
      ASSERT_LE(std::strlen(r->words[i].text), static_cast<size_t>(kMaxWordBytes));
      joined += r->words[i].text;
    }
    const AtomSpans& atoms = segmenter_->atoms();
    EXPECT_EQ(joined, std::string(atoms.Text(0, atoms.count())));
    EXPECT_EQ(piece.compare(0, joined.size(), joined), 0);
  }
}

// Random pieces rich in numbers, time units, dashes and full stops, with the
// golden data: every word is non-empty and the words give back the piece.
TEST(AnalyseRandomTest, WordsCoverEveryPiece) {
  LexDictionary dictionary;
  TagContextModel model;
  const std::string data = testing::GoldenDir() + "/data/";
  ASSERT_TRUE(dictionary.Load(data + "DoZezu.dic"));
  ASSERT_TRUE(model.Load(data + "lexical.ctx"));
  dictionary.LoadAdditions(data + "Modify.txt");
  auto segmenter = std::make_unique<Segmenter>();
  PosTagger tagger;
  const char* const fragments[] = {
      "1", "9", "0", ".", "-", "%", "a", "Q", "\xA1\xAA" /* — */, "\xC4\xEA" /* 年 */,
      "\xD4\xC2" /* 月 */, "\xC8\xD5" /* 日 */, "\xB5\xE3" /* 点 */, "\xB7\xDD" /* 份 */,
      "\xC8\xFD" /* 三 */, "\xCA\xAE" /* 十 */, "\xB6\xFE" /* 二 */, "\xA1\xF0" /* ○ */,
      "\xB7\xD6\xD6\xAE" /* 分之 */, "\xB5\xDA" /* 第 */, "\xB5\xD7" /* 底 */,
      "\xB3\xF5" /* 初 */, "\xCD\xF2" /* 万 */, "\xA3\xE1" /* ａ */, "\xA3\xB1" /* １ */,
      "\xA3\xAE" /* ． */, "\xA1\xA4" /* · */, "\xA2\xB1" /* row A2 */, REN, MIN,
      "\xBF\xB4" /* 看 */, "\xB8\xDF" /* 高 */, "\xD0\xCB" /* 兴 */, "\xA3\xAB" /* ＋ */};
  std::mt19937 random(11);
  for (int trial = 0; trial < 4000; ++trial) {
    std::string piece = trial % 7 == 0 ? "\xA3\xAC" /* ， */ : MARKER;
    const int n = 1 + random() % 30;
    for (int i = 0; i < n; ++i) piece += fragments[random() % std::size(fragments)];
    if (trial % 5 == 0) piece += '\xB0';  // a lone lead byte at the end
    SCOPED_TRACE(piece);
    const CandidateResult* r = AnalysePiece(*segmenter, tagger, dictionary, model, piece.c_str());
    ASSERT_NE(r, nullptr);
    std::string joined;
    for (int i = 0; i < r->count; ++i) {
      ASSERT_NE(r->words[i].text[0], '\0');
      joined += r->words[i].text;
    }
    ASSERT_EQ(joined, piece);
    ASSERT_EQ(r->words[r->count].tag, kEndTag);
  }
}

}  // namespace
}  // namespace quillet
