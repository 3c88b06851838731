/*
 * Checks the tag context model against small binary files built in memory, written to a temporary
 * drive and loaded back. Hand-worked probabilities come first, then damaged or shortened files,
 * then the cost lookups that go by tag index. The fixture keeps one model for a whole test, so
 * each load has to replace what the load before it left. Expected values rest on one formula, 0.9
 * * count / frequency of the previous tag + 0.1 * that frequency / total, with kFloorProbability
 * where it can't apply.
 */
#include "lexora/tag_context_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using testing::TagRecord;
using testing::TempDrive;

constexpr int32_t kA = 0x6100, kN = 0x6E00, kV = 0x7600;

class TagContextModelTest : public ::testing::Test {
 protected:
  // Reuses one file name, so a second call overwrites the file and reloads the same model.
  bool Load(const std::string& bytes) {
    drive_.WriteData("lexical.ctx", bytes);
    return model_.Load(drive_.DataFolder() + "lexical.ctx");
  }
  // Tags a, n, v. The first record has key 5: key 0 still takes it.
  std::string Sample() {
    // Counts are rows by previous tag and columns by current tag, both in tag list order: n then v
    // is row 1, column 2, which holds 36.
    return testing::TagModelBytes(
        {kA, kN, kV},
        {TagRecord{5, 100, {10, 40, 0}, {1, 2, 3, /*n:*/ 4, 0, 36, /*v:*/ 7, 8, 9}},
         TagRecord{9, 50, {1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}}});
  }

  TempDrive drive_;
  TagContextModel model_;
};

TEST_F(TagContextModelTest, ProbabilityAndFrequency) {
  ASSERT_TRUE(Load(Sample()));
  struct Case {
    int32_t key, previous, current;
    double want;
  };
  // Worked for key 0, n then v: 0.9 * 36 / 40 = 0.81 and 0.1 * 40 / 100 = 0.04, so 0.85.
  const Case cases[] = {
      {0, kN, kV, 0.9 * 36 / 40 + 0.1 * 40 / 100},  // the previous tag's frequency, twice
      {0, kA, kN, 0.9 * 2 / 10 + 0.1 * 10 / 100},
      {0, kN, kN, kFloorProbability},   // count 0
      {0, kV, kA, kFloorProbability},   // frequency of the previous tag 0
      {0, kN, 0x7700, kFloorProbability},  // tag not listed
      {0, 0, kN, kFloorProbability},
      {5, kN, kV, 0.9 * 36 / 40 + 0.1 * 40 / 100},
      {9, kN, kV, 0.9 * 1 / 1 + 0.1 * 1 / 50},
      {7, kN, kV, kFloorProbability},  // no record with this key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.previous) + " " +
                 std::to_string(c.current));
    EXPECT_DOUBLE_EQ(model_.Probability(c.key, c.previous, c.current), c.want);
  }
  EXPECT_EQ(model_.TagFrequency(0, kN), 40);
  EXPECT_EQ(model_.TagFrequency(9, kN), 1);
  EXPECT_EQ(model_.TagFrequency(0, 0x7700), 0);
}

TEST_F(TagContextModelTest, MissingOrDamagedFilesGiveTheFloor) {
  EXPECT_FALSE(model_.Load(drive_.DataFolder() + "absent.ctx"));
  EXPECT_EQ(model_.Probability(0, kN, kV), kFloorProbability);

  const std::string whole = Sample();
  // Tag count, three tags, then one record of key, total, 3 frequencies and 9 counts: 4 + 12 + 56
  // = 72 bytes. A cut at 71 loses that record; one at 77 keeps it and leaves five bytes of the
  // next.
  const size_t first_record_end = 4 + 12 + 4 * (2 + 3 + 9);
  struct Case {
    const char* name;
    std::string bytes;
    double want;  // Probability(0, n, v)
  };
  const double sound = 0.9 * 36 / 40 + 0.1 * 40 / 100;
  const Case cases[] = {
      {"negative T", testing::Int32Bytes(-3) + whole.substr(4), kFloorProbability},
      {"T larger than the file", testing::Int32Bytes(0x40000000) + whole.substr(4), kFloorProbability},
      {"first record cut short", whole.substr(0, first_record_end - 1), kFloorProbability},
      {"second record cut short", whole.substr(0, first_record_end + 5), sound},
      {"two bytes", whole.substr(0, 2), kFloorProbability},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A damaged file still loads with true, unlike an absent one; the damage shows only in the
    // probabilities.
    ASSERT_TRUE(Load(c.bytes));
    EXPECT_DOUBLE_EQ(model_.Probability(0, kN, kV), c.want);
  }
  // Cut at every length: never more than the file holds, never a crash.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    ASSERT_TRUE(Load(whole.substr(0, cut)));
    // Key 9 is in the second record, so short cuts give the floor and a complete record gives 0.9
    // + 0.1 / 50 = 0.902.
    const double p = model_.Probability(9, kN, kV);
    EXPECT_TRUE(p == kFloorProbability || p == 0.9 + 0.1 / 50) << cut;
  }
}

// The tagger's cost tables hold exactly the values of the expressions they
// stand for, for listed and unlisted tags, with and without records, and for a
// tag list too long for tables.
TEST_F(TagContextModelTest, CostTablesEqualTheExpressions) {
  std::vector<int32_t> many;
  for (int32_t t = 0; t < TagContextModel::kMaxTableTags + 2; ++t) many.push_back(0x6100 + t);
  std::vector<int32_t> counts(many.size() * many.size());
  // The remainders put zeros among the counts, and below among the frequencies (0, 3, 6, 9, 12),
  // so both the floor and the formula are reached.
  for (size_t i = 0; i < counts.size(); ++i) counts[i] = static_cast<int32_t>(i % 7);
  std::vector<int32_t> frequencies(many.size());
  for (size_t i = 0; i < frequencies.size(); ++i) frequencies[i] = static_cast<int32_t>(i % 5) * 3;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int32_t> probe;
  } cases[] = {
      {"sample", Sample(), {kA, kN, kV, 0, 1, 0x7700, 0x75, -1, 0x10000}},
      {"tags without records", testing::TagModelBytes({kA, kN, kV}, {}), {kA, kN, 0x7700}},
      {"too many tags for tables",
       testing::TagModelBytes(many, {TagRecord{1, 1000, frequencies, counts}}),
       {0x6100, 0x6101, 0x6105, 0x6100 + TagContextModel::kMaxTableTags + 1, 0x7700, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.bytes));
    for (int32_t p : c.probe) {
      // Unlisted tags go through TagIndex too, and its result must be usable in the cost calls:
      // frequency 0 gives a tag cost of ln 1 = 0.
      const int pi = model_.TagIndex(p);
      EXPECT_EQ(model_.TagCost(pi), std::log(static_cast<double>(model_.TagFrequency(0, p)) + 1.0));
      for (int32_t q : c.probe) {
        SCOPED_TRACE(std::to_string(p) + " " + std::to_string(q));
        const int qi = model_.TagIndex(q);
        // Compared exactly, not within a tolerance, so the stored value must come from the same
        // arithmetic as the expression.
        EXPECT_EQ(model_.TransitionCost(pi, qi), -std::log(model_.Probability(0, p, q)));
        EXPECT_EQ(model_.ScoreTransition(pi, qi), std::log(model_.Probability(0, p, q) + 1.0));
      }
    }
  }
}

}  // namespace
}  // namespace quillet
