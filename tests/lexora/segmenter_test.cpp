#include "lexora/segmenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lexora/pos_tag.h"
#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::DictWord;

#define MARKER "\xCA\xBC##\xCA\xBC"  // 始##始
#define NIAN "\xC4\xEA"              // 年
#define YUE "\xD4\xC2"               // 月
#define FEN_ "\xB7\xDD"              // 份
#define DI_BOTTOM "\xB5\xD7"         // 底
#define CHU "\xB3\xF5"               // 初
#define SAN "\xC8\xFD"               // 三
#define WU "\xCE\xE5"                // 五
#define SHI "\xCA\xAE"               // 十
#define ER "\xB6\xFE"                // 二
#define DIAN "\xB5\xE3"              // 点
#define DASH "\xA1\xAA"              // —
#define W3 "\xA3\xB3"                // ３
#define W5 "\xA3\xB5"                // ５
#define REN "\xC8\xCB"               // 人
#define MIN "\xC3\xF1"               // 民

// "word/tag" items of the candidate after word 0; a tag of 0 shows as "word/".
std::string Words(const CandidateResult& result) {
  std::string out;
  for (int i = 1; i < result.count; ++i) {
    const WordItem& w = result.words[i];
    char tag[3];
    TagText(static_cast<PosTag>(w.tag), tag);
    out += std::string(out.empty() ? "" : " ") + w.text + "/" + tag;
  }
  return out;
}

class SegmenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.WriteData("DoZezu.dic", testing::DictionaryBytes({
                                       {YUE FEN_, "n", 100, 0},
                                       {NIAN DI_BOTTOM, "t", 100, 0},
                                       {YUE CHU, "t", 100, 0},
                                       {REN MIN, "n", 500, 0},
                                       {REN, "n", 50, 0},
                                       {REN, "q", 30, 0},
                                   }));
    ASSERT_TRUE(dictionary_.Load(drive_.DataFolder() + "DoZezu.dic"));
  }
  // Both passes over the piece; the first candidate.
  std::string Segment(const std::string& text) {
    segmenter_.BuildAtomLattice((MARKER + text).c_str(), dictionary_);
    segmenter_.FirstPass();
    segmenter_.SecondPass();
    if (segmenter_.candidate_count() == 0) return "(none)";
    return Words(segmenter_.candidate(0));
  }

  testing::TempDrive drive_;
  LexDictionary dictionary_;
  Segmenter segmenter_;
};

TEST_F(SegmenterTest, NumbersAndTimeWords) {
  struct Case {
    std::string text, want;
  } const cases[] = {
      {"1998", "1998/m"},
      {"1998" NIAN, "1998" NIAN "/t"},
      {"12" NIAN, "12/m " NIAN "/"},
      {"5" YUE, "5" YUE "/t"},
      {SHI ER YUE FEN_, SHI ER YUE FEN_ "/t"},
      {SAN DIAN, SAN DIAN "/t"},
      {SAN DIAN WU, SAN DIAN WU "/m"},
      // 点 alone is a numeral ending in 点.
      {"3" DIAN, "3/m " DIAN "/t"},
      {"3.5", "3.5/m"},
      {W3 "." W5, W3 "." W5 "/m"},
      // A trailing full stop is handed back and keeps its lattice tag.
      {"3.", "3/m ./w"},
      {"3..", "3/m ./w ./w"},
      {".a", "./w a/ss"},
      {"1990" DASH "2000", "1990/m " DASH "/w 2000/m"},
      {"-5", "-5/w"},
      {DASH "5", DASH "5/m"},
      // After a number 年底 and 月初 are no words; elsewhere they are.
      {"2005" NIAN DI_BOTTOM, "2005" NIAN "/t " DI_BOTTOM "/"},
      {SAN YUE CHU, SAN YUE "/t " CHU "/"},
      {NIAN DI_BOTTOM, NIAN DI_BOTTOM "/t"},
      // 12 is no year: 年 is handed back as a word of its own.
      {"12" NIAN DI_BOTTOM, "12/m " NIAN "/ " DI_BOTTOM "/"},
      // Words of the dictionary; a one-character word with two tags has none yet.
      {REN MIN REN, REN MIN "/n " REN "/"},
      {"abc", "abc/ss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Segment(c.text), c.want);
  }
}

TEST_F(SegmenterTest, CostsOfWords) {
  Segment(REN MIN "12" SAN);
  const CandidateResult& r = segmenter_.candidate(0);
  ASSERT_EQ(r.count, 4);
  // A dictionary word costs ln(2079997) - ln(F + 1), an unknown character
  // ln(2079997), a number 0.
  EXPECT_DOUBLE_EQ(r.words[1].cost, std::log(2079997.0) - std::log(501.0));
  EXPECT_EQ(std::string(r.words[2].text), "12");
  EXPECT_EQ(r.words[2].cost, 0.0);
  EXPECT_DOUBLE_EQ(r.words[3].cost, 0.0);  // 三 is a numeral
  Segment(DI_BOTTOM);
  EXPECT_DOUBLE_EQ(segmenter_.candidate(0).words[1].cost, std::log(2079997.0));
  EXPECT_EQ(segmenter_.candidate(0).words[2].tag, kEndTag);
  // A one-character dictionary word replaces its atom edge: frequencies of
  // its two tags summed, and no tag yet.
  Segment(REN);
  EXPECT_DOUBLE_EQ(segmenter_.candidate(0).words[1].cost, std::log(2079997.0) - std::log(81.0));
  EXPECT_EQ(segmenter_.candidate(0).words[1].tag, 0);
}

TEST_F(SegmenterTest, TiedSegmentationsAreAllCandidates) {
  // 人民人 splits as 人|民人 or 人民|人 at equal cost.
  testing::TempDrive drive;
  drive.WriteData("DoZezu.dic", testing::DictionaryBytes({
                                    {REN MIN, "n", 9, 0},
                                    {MIN REN, "n", 9, 0},
                                    {REN, "n", 9, 0},
                                    {MIN, "n", 9, 0},
                                }));
  LexDictionary dictionary;
  ASSERT_TRUE(dictionary.Load(drive.DataFolder() + "DoZezu.dic"));
  segmenter_.BuildAtomLattice(MARKER REN MIN REN, dictionary);
  segmenter_.FirstPass();
  segmenter_.SecondPass();
  ASSERT_EQ(segmenter_.candidate_count(), 2);
  // The one whose last word starts earlier comes first.
  EXPECT_EQ(Words(segmenter_.candidate(0)), REN "/n " MIN REN "/n");
  EXPECT_EQ(Words(segmenter_.candidate(1)), REN MIN "/n " REN "/n");
}

TEST_F(SegmenterTest, PieceWithoutPathGivesOnlyItsOpener) {
  // A frequency of -1 prices the one-character word 底 at ln(2079997) - ln(0).
  testing::TempDrive drive;
  drive.WriteData("DoZezu.dic", testing::DictionaryBytes({{DI_BOTTOM, "n", -1, 0}}));
  LexDictionary dictionary;
  ASSERT_TRUE(dictionary.Load(drive.DataFolder() + "DoZezu.dic"));
  segmenter_.BuildAtomLattice(MARKER "12" DI_BOTTOM, dictionary);
  segmenter_.FirstPass();
  EXPECT_EQ(segmenter_.candidate_count(), 0);
  segmenter_.SecondPass();
  ASSERT_EQ(segmenter_.candidate_count(), 1);
  const CandidateResult& r = segmenter_.candidate(0);
  ASSERT_EQ(r.count, 1);
  EXPECT_STREQ(r.words[0].text, MARKER);
  EXPECT_EQ(r.words[0].cost, kNoEdgeCost);
}

TEST_F(SegmenterTest, LongPiecesStopAtTheAtomLimit) {
  std::string text;
  for (int i = 0; i < 640; ++i) text += DI_BOTTOM;
  Segment(text);
  EXPECT_EQ(segmenter_.candidate(0).count, 641);
  // About 690 unknown characters reach the no-path cost: only the opener.
  Segment(text + text.substr(0, 2 * 60));
  ASSERT_EQ(segmenter_.candidate_count(), 1);
  EXPECT_EQ(segmenter_.candidate(0).count, 1);
  // Past kMaxSegmentedAtoms atoms the rest is left to the caller.
  Segment(std::string(1500, '#'));
  ASSERT_EQ(segmenter_.candidate_count(), 1);
  EXPECT_EQ(segmenter_.candidate(0).count, kMaxSegmentedAtoms);
}

// The word edges of a piece's atom lattice (start, end, tag, entry, cost),
// asked of the dictionary text by text: those of one atom stand in place of
// the atom's edge. No word here begins with 年 or 月, so the rule for 年底 and
// the like after a number never applies.
using Edge = std::tuple<uint32_t, uint32_t, int, int32_t, double>;
std::vector<Edge> WordEdges(const AtomSpans& atoms, const LexDictionary& dictionary) {
  std::vector<Edge> out;
  TagFreq tags[kMaxWordTags];
  for (int i = 0; i < atoms.count(); ++i) {
    for (int j = i + 1; j <= atoms.count(); ++j) {
      const std::string word(atoms.Text(i, j));
      if (word.size() > static_cast<size_t>(kMaxWordBytes)) break;
      const PrefixLookup found = dictionary.LookUpPrefix(word.c_str(), tags, kMaxWordTags);
      if (found.entry == nullptr) break;
      if (!found.is_word) continue;
      int64_t total = 0;
      for (int t = 0; t < found.tag_count; ++t) total += tags[t].frequency;
      out.emplace_back(i, j, found.tag_count == 1 ? tags[0].tag : 0, found.entry_ref,
                       UnknownWordCost() - LogCount(total));
    }
  }
  return out;
}
// The same edges of the lattice itself.
std::vector<Edge> WordEdges(const WordLattice& lattice, const std::vector<Edge>& one_atom_words) {
  std::vector<Edge> out;
  for (const Edge& e : one_atom_words) {
    double cost;
    int32_t tag, entry;
    if (std::get<1>(e) == std::get<0>(e) + 1 && lattice.GetEdge(std::get<0>(e), std::get<1>(e), &cost, &tag, &entry)) {
      out.emplace_back(std::get<0>(e), std::get<1>(e), tag, entry, cost);
    }
  }
  for (const LatticeEdge& e : lattice.Edges()) {
    if (e.end > e.start + 1u) out.emplace_back(e.start, e.end, e.tag, e.entry_ref, e.cost);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A segmenter keeps what the dictionary said of the short texts it met: one
// that met thousands of pieces still builds each lattice's words as the
// dictionary gives them. The pieces mix words, characters, digits and
// letters, so that texts of two to four characters crowd the memory's
// places, and words and their beginnings come back in every context.
TEST(SegmenterMemoryTest, AWarmSegmenterBuildsTheDictionarysWords) {
  LexDictionary dictionary;
  const std::string data = testing::GoldenDir() + "/data/";
  ASSERT_TRUE(dictionary.Load(data + "DoZezu.dic"));
  dictionary.LoadAdditions(data + "Modify.txt");
  const char* const fragments[] = {
      REN, MIN, SAN, SHI, REN MIN, "\xD6\xD0\xB9\xFA" /* 中国 */, "\xBE\xAD\xBC\xC3" /* 经济 */,
      "\xB7\xA2\xD5\xB9" /* 发展 */, "\xD3\xD0\xCF\xDE\xB9\xAB\xCB\xBE" /* 有限公司 */,
      "\xCA\xD0\xB3\xA1" /* 市场 */, "\xB4\xF3\xD1\xA7" /* 大学 */, "\xC9\xFA" /* 生 */,
      "\xD6\xD0" /* 中 */, "\xB9\xFA" /* 国 */, "\xB5\xC4" /* 的 */, "\xD3\xD0" /* 有 */, "\xB4\xF3" /* 大 */,
      "\xD5\xFE\xB8\xAE" /* 政府 */, "\xB9\xA4\xD7\xF7" /* 工作 */, "\xBF\xC6\xBC\xBC" /* 科技 */,
      "a", "Q", "7", "%", W3, "\xA3\xE1" /* ａ */, DASH};
  std::mt19937 random(5);
  Segmenter segmenter;
  for (int p = 0; p < 3000; ++p) {
    std::string piece = MARKER;
    for (int n = 2 + static_cast<int>(random() % 30); n > 0; --n) piece += fragments[random() % std::size(fragments)];
    segmenter.BuildAtomLattice(piece.c_str(), dictionary);
    if (p % 3 != 2) continue;  // the others only fill the memory
    std::vector<Edge> want = WordEdges(segmenter.atoms(), dictionary);
    std::sort(want.begin(), want.end());
    ASSERT_TRUE(WordEdges(segmenter.atom_lattice(), want) == want) << "piece " << p;
  }
}

// What a segmenter kept for one dictionary is never the answer of another,
// nor of the same one once changed, even one made where the first one was.
TEST(SegmenterMemoryTest, AnotherDictionaryIsAskedAfresh) {
  testing::TempDrive drive;
  drive.WriteData("words.dic", testing::DictionaryBytes({{REN MIN, "n", 500, 0}, {REN, "n", 50, 0}}));
  drive.WriteData("chars.dic", testing::DictionaryBytes({{REN, "n", 50, 0}, {MIN, "n", 50, 0}}));
  Segmenter segmenter;
  auto edge = [&](const LexDictionary& dictionary, double* cost, int32_t* tag) {
    segmenter.BuildAtomLattice(MARKER REN MIN, dictionary);
    return segmenter.atom_lattice().GetEdge(1, 3, cost, tag);  // 人民
  };
  std::optional<LexDictionary> dictionary;
  dictionary.emplace();
  ASSERT_TRUE(dictionary->Load(drive.DataFolder() + "words.dic"));
  double cost = 0;
  int32_t tag = 0;
  ASSERT_TRUE(edge(*dictionary, &cost, &tag));
  EXPECT_EQ(tag, kTagNoun);
  const double one_tag = cost;
  // A second tag: the word keeps no lone tag, and weighs both.
  ASSERT_EQ(dictionary->Add(REN MIN, kTagVerb, 500, 0), AddResult::kAdded);
  ASSERT_TRUE(edge(*dictionary, &cost, &tag));
  EXPECT_EQ(tag, 0);
  EXPECT_LT(cost, one_tag);
  // Another dictionary in the same place, without the word.
  dictionary.emplace();
  ASSERT_TRUE(dictionary->Load(drive.DataFolder() + "chars.dic"));
  EXPECT_FALSE(edge(*dictionary, &cost, &tag));
}

}  // namespace
}  // namespace quillet
