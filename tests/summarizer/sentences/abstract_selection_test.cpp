#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/sentences/sentence_score.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"
#include "tests/summarizer/sentences/sentence_fixture.h"

namespace quillet {
namespace {

using fixture::SentenceDoc;
using fixture::Strings;
using Texts = std::vector<std::string>;

TEST(SentenceScoreTest, LastEntryDecidesEndingAndWhetherItCounts) {
  struct Case {
    const char* last_tag;
    SentenceEnding ending;
    double score;  // the first entry weighs 1.0, the last 2.0
    const char* last_text = "";
  };
  const Case cases[] = {
      {"/w", SentenceEnding::kPunctuated, 1.0}, {"/nx", SentenceEnding::kWestern, 3.0},
      {"/m", SentenceEnding::kWestern, 3.0},    {"/n", SentenceEnding::kChinese, 3.0},
      {"/mq", SentenceEnding::kChinese, 3.0},   {"", SentenceEnding::kChinese, 3.0},
      // A term ends as its last part: "iphone 手机", "手机 iphone"
      {"/term", SentenceEnding::kChinese, 3.0, "iphone\xCA\xD6\xBB\xFA"},
      {"/term", SentenceEnding::kWestern, 3.0, "\xCA\xD6\xBB\xFAiphone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.last_tag) + " " + c.last_text);
    SentenceDoc doc;
    CWordList list;
    list.Add(doc.Word("/w", 1.0), 0);  // punctuation inside a sentence counts
    CWord* last = doc.Word(c.last_tag, 2.0);
    last->Set(c.last_text, 0);
    list.Add(last, 0);
    SentenceEnding ending = SentenceEnding::kPunctuated;
    EXPECT_EQ(list.Score(&ending), c.score);
    EXPECT_EQ(ending, c.ending);
  }
  SentenceEnding ending = SentenceEnding::kChinese;
  EXPECT_EQ(CWordList().Score(&ending), 0.0);
  EXPECT_EQ(ending, SentenceEnding::kPunctuated);
}

TEST(SentenceScoreTest, BoilerplatePhrases) {
  struct Case {
    const char* text;
    bool boilerplate;
  };
  const Case cases[] = {
      {"\xB6\xCC\xD0\xC5\xC4\xDA\xC8\xDD\xA3\xBA hi", true},
      {"\xD6\xD0\xCE\xC4\xD7\xEE\xB6\xE0 70 \xD7\xD6", true},
      {"\xD6\xD0\xCE\xC4\xD7\xEE\xB6\xE0 70", false},  // needs both parts
      {"x\xB0\xE6\xC8\xA8\xBE\xF9\xCA\xF4", true},
      {"\xCD\xF8\xC2\xE7\xB0\xE6\xC8\xA8", true},
      {"\xCA\xDA\xC8\xA8\xB7\xB6\xCE\xA7\xC4\xDA\xCA\xB9\xD3\xC3", true},
      {"\xCE\xA5\xB7\xB4\xC9\xCF\xCA\xF6\xC9\xF9\xC3\xF7\xD5\xDF", true},
      {"\xCB\xE6\xCA\xB1\xBF\xC9\xD2\xD4\xC3\xE2\xB7\xD1\xD6\xC2\xB5\xE7", true},
      // Byte-wise: the phrase found across character boundaries still counts.
      {"\xB0\xB0\xE6\xC8\xA8\xBE\xF9\xCA\xF4", true},
      {"plain text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsBoilerplate(c.text), c.boilerplate);
  }
}

enum class Kind { kTwoEntries, kOneEntry, kTitle, kNoEntries };
struct Line {
  std::string text;
  double weight;
  Kind kind = Kind::kTwoEntries;
};

void Fill(SentenceDoc& doc, const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    switch (line.kind) {
      case Kind::kTwoEntries: doc.Add(line.text, line.weight); break;
      case Kind::kOneEntry: doc.Add(line.text, {doc.Word("/n", line.weight)}); break;
      case Kind::kTitle: doc.Add(line.text, {doc.Word("/n", line.weight, 1), doc.Word("/w", 0)}); break;
      case Kind::kNoEntries: doc.Add(line.text, {}); break;
    }
  }
}

const std::string kCopyright = "Note \xB0\xE6\xC8\xA8\xBE\xF9\xCA\xF4 us.";

TEST(SelectAbstractTest, Cases) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Line> lines;
    double ratio;
    int32_t max_length, min_length;
    bool ran;
    Texts texts;
  };
  const Case cases[] = {
      {"ratio 1 runs", {{"Alpha.", 1}}, 1.0, 400, 300, true, {"Alpha."}},
      {"title only", {{"Page", 5, Kind::kTitle}}, 0.15, 400, 300, false, {}},
      {"title dropped", {{"Page", 5, Kind::kTitle}, {"Body one.", 1}}, 0.15, 400, 300, true, {"Body one."}},
      {"a title word later is no title", {{"Body one.", 1}, {"Page", 1.5, Kind::kTitle}, {"Low.", 0.1}}, 0.15,
       400, 0, true, {"Body one.", "Page"}},
      {"zero weight", {{"Alpha.", 0}}, 0.15, 400, 300, true, {}},
      {"boilerplate", {{kCopyright, 3}}, 0.15, 400, 300, true, {}},
      // The lead scores 2s, the others s = A: only the lead passes, and with
      // the candidates used up there is no top-up.
      {"equal weights", {{"aa.", 1}, {"bb.", 1}, {"cc.", 1}, {"dd.", 1}}, 0.15, 400, 300, true, {"aa."}},
      // The repeat is no candidate and stays out of the average (A = 8/3, not 3).
      {"repeat of equal score",
       {{"Lead.", 1}, {"Red fox.", 4}, {"Red fox.", 4}, {"Blue sky.", 3}, {"Green.", 1}},
       0.15, 400, 0, true, {"Red fox.", "Blue sky."}},
      {"contains the top candidate", {{"Lead.", 1}, {"Tail, Lead. again", 5}}, 0.15, 400, 0, true, {"Lead."}},
      {"contained in the top candidate", {{"Lead the way.", 1}, {"the way", 5}}, 0.15, 400, 0, true,
       {"Lead the way."}},
      {"one entry is no candidate", {{"Lead.", 1}, {"Single", 10, Kind::kOneEntry}, {"Other.", 1}}, 0.15, 400, 0,
       true, {"Lead."}},
      // A score equal to the top goes in front of it: only the first fits.
      {"tie with the top goes first", {{"Lead.", 2}, {"Tie.", 4}, {"Low.", 1}}, 0.15, 5, 0, true, {"Tie."}},
      {"no word entries score 0", {{"Bare", 0, Kind::kNoEntries}, {"Next.", 1}}, 0.15, 400, 300, true, {}},
      {"too long", {{"Long sentence.", 1}}, 0.15, 13, 0, true, {}},
      {"just fits", {{"Long sentence.", 1}}, 0.15, 14, 0, true, {"Long sentence."}},
      {"ratio 0", {{"Alpha", 1}}, 0.0, 400, 300, false, {}},
      {"negative ratio", {{"Alpha", 1}}, -0.5, 400, 300, false, {}},
      {"ratio above 1", {{"Alpha", 1}}, 1.5, 400, 300, false, {}},
      {"ratio not a number", {{"Alpha", 1}}, kNaN, 400, 300, false, {}},
      {"no sentences", {}, 0.15, 400, 300, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SentenceDoc doc;
    Fill(doc, c.lines);
    const AbstractSelection got = doc.sentences.SelectAbstract(c.ratio, c.max_length, c.min_length);
    EXPECT_EQ(got.ran, c.ran);
    EXPECT_EQ(Strings(got.texts), c.texts);
  }
}

TEST(SelectAbstractTest, SkippedSelectionChangesNothing) {
  SentenceDoc doc;
  Fill(doc, {{"Page", 5, Kind::kTitle}, {"Body", 1, Kind::kOneEntry}});
  const AbstractSelection got = doc.sentences.SelectAbstract(0.0, 400, 300);
  EXPECT_FALSE(got.ran);
  EXPECT_EQ(doc.Texts(), (Texts{"Page", "Body"}));
  EXPECT_TRUE(got.scores.empty());
}

TEST(SelectAbstractTest, CompletesFinalPunctuationAndCountsIt) {
  SentenceDoc doc;
  doc.Add("Lead", {doc.Word("/n", 1.0), doc.Word("/n", 1.0)});  // Chinese ending
  doc.Add("Version 2", {doc.Word("/nx", 0.5), doc.Word("/m", 0.5)});
  doc.Add("Say hi", {doc.Word("/v", 0.5), doc.Word("/nx", 0.5)});
  doc.Add("Done!", {doc.Word("/v", 1.0), doc.Word("/w", 9.0)});
  doc.Add("Bare", {});
  const AbstractSelection got = doc.sentences.SelectAbstract(1.0, 400, 0);
  EXPECT_EQ(doc.Texts(), (Texts{"Lead\xA1\xA3", "Version 2.", "Say hi.", "Done!", "Bare"}));
  EXPECT_EQ(doc.sentences.Sentences()[0].Length(), 6);
  EXPECT_EQ(got.scores, (std::vector<double>{4.0, 1.0, 1.0, 1.0, 0.0}));  // the lead doubled
  EXPECT_EQ(Strings(got.texts), (Texts{"Lead\xA1\xA3"}));  // A = 1: no other is above it
}

// 20 sentences "Line 01." .. "Line 20.": sentences 1 to 10 weigh 10 + i,
// the rest 0.5. The lead scores 22; A = (12 + ... + 20 + 10 * 0.5) / 19.
void FillTwenty(SentenceDoc& doc) {
  for (int i = 1; i <= 20; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Line %02d.", i);
    doc.Add(text, i <= 10 ? 10.0 + i : 0.5);
  }
}

TEST(SelectAbstractTest, DefaultModeRanksByScoresWhenNoSentenceIsProse) {
  // One word entry a sentence: no prose candidate, so the default mode ranks
  // by the scores as the design's mode does (the lead's doubled, boilerplate
  // at 0 once its full stop is added), from scores worked out again.
  const std::vector<Line> lines = {{"Lead", 1.0, Kind::kOneEntry},
                                   {"Second", 1.5, Kind::kOneEntry},
                                   {"Note \xB0\xE6\xC8\xA8\xBE\xF9\xCA\xF4", 9.0, Kind::kOneEntry},
                                   {"Third", 1.2, Kind::kOneEntry}};
  SentenceDoc design;
  SentenceDoc fallback;
  Fill(design, lines);
  Fill(fallback, lines);
  const AbstractSelection want = design.sentences.SelectAbstract(0.5, 400, 0);
  const AbstractSelection got = fallback.sentences.SelectAbstract(0.5, 400, 0, /*default_mode=*/true);
  EXPECT_EQ(want.scores, (std::vector<double>{2.0, 1.5, 0.0, 1.2}));
  EXPECT_EQ(got.scores, want.scores);
  EXPECT_EQ(Strings(got.texts), Strings(want.texts));
  EXPECT_EQ(got.indices, want.indices);
  EXPECT_FALSE(got.texts.empty());
}

TEST(SelectAbstractTest, QuotaAcceptsOneMoreThanItsValue) {
  SentenceDoc doc;
  FillTwenty(doc);
  // Q = trunc(20 * 0.15) + 1 = 4, so five: the lead and the scores 20 to 17.
  const AbstractSelection got = doc.sentences.SelectAbstract(0.15, 400, 0);
  EXPECT_EQ(Strings(got.texts), (Texts{"Line 01.", "Line 07.", "Line 08.", "Line 09.", "Line 10."}));
}

TEST(SelectAbstractTest, TopUpFollowsRankPastTheMaximum) {
  SentenceDoc doc;
  FillTwenty(doc);
  // Five accepted make 40 bytes (within 45); the top-up takes the scores 16,
  // 15 and 14 in rank order until 60 bytes are reached, past the maximum.
  const AbstractSelection got = doc.sentences.SelectAbstract(0.15, 45, 60);
  EXPECT_EQ(Strings(got.texts), (Texts{"Line 01.", "Line 04.", "Line 05.", "Line 06.", "Line 07.", "Line 08.",
                                       "Line 09.", "Line 10."}));
}

TEST(SelectAbstractTest, TopUpTakesCandidatesBelowTheAverage) {
  SentenceDoc doc;
  // Lead 2 x 3 = 6; "b" 5 and "c" 1 (A = 3). Q = trunc(3 * 0.3) + 1 = 1: two
  // accepted, then "c" (below A) tops up.
  Fill(doc, {{"aaaa.", 3}, {"bbbb.", 5}, {"cccc.", 1}});
  EXPECT_EQ(Strings(doc.sentences.SelectAbstract(0.3, 400, 11).texts), (Texts{"aaaa.", "bbbb.", "cccc."}));
}

}  // namespace
}  // namespace quillet
