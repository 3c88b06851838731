/*
 * Loads tag statistics into flat arrays and answers how likely one tag follows another and how
 * often a tag occurs. Load reads the tag list, then the records, and finally derives cost tables
 * from the first record. Look-ups by key find a record with RecordOf and turn tags into list
 * positions with TagPosition, while the index-based ones read the first record directly.
 */
#include "lexora/tag_context_model.h"

#include <string>

#include "lexora/file_bytes.h"

namespace quillet {
namespace {

// Tag lists up to this length get a direct position table.
constexpr int32_t kMaxTablePositions = 0x7FFF;

}  // namespace

bool TagContextModel::Load(const std::string& path, DataFileReport* report) {
  DataFileReport ignored;
  DataFileReport& found = report != nullptr ? *report : ignored;
  found = DataFileReport{};
  // Cleared before the file is opened, so a failed load leaves an empty model. FillCostTables also
  // relies on it: when it builds nothing, its tables must already be empty.
  tag_count_ = 0;
  table_stride_ = 0;
  transition_cost_.clear();
  score_transition_.clear();
  tag_cost_.clear();
  tags_.clear();
  position_of_.clear();
  values_.clear();
  record_count_ = 0;
  FileBytes file;
  const bool opened = file.Read(path);
  found.Opened(opened, file);
  if (!opened) return false;
  ByteReader in(file.data(), file.size());

  // A tag list that the file cannot hold leaves the model empty.
  int32_t t = 0;
  if (!in.ReadI32(&t)) {
    found.damage = "too short for its tag count";
    return true;
  }
  // Compared in 64 bits so that a large count cannot wrap. Passing this test is what allows the
  // unchecked reads of the tags below.
  if (t < 0 || static_cast<uint64_t>(t) * 4 > in.remaining()) {
    found.damage = "a list of " + std::to_string(t) + " tags does not fit the file";
    return true;
  }
  tags_.resize(static_cast<size_t>(t));
  for (int32_t& tag : tags_) tag = in.ReadI32Unchecked();
  tag_count_ = t;
  if (t == 0) found.damage = "the tag list is empty";
  for (size_t i = 1; i < tags_.size() && found.damage.empty(); ++i) {
    if (tags_[i - 1] >= tags_[i]) found.damage = "the tag list is not in ascending order";
  }
  if (t > 0 && t <= kMaxTablePositions) {
    position_of_.assign(size_t{1} << 16, -1);
    for (int32_t tag : tags_) {
      // SearchTag, not TagPosition, which would read the -1 entries of the table being filled.
      if (tag >= 0 && tag <= 0xFFFF) position_of_[tag] = static_cast<int16_t>(SearchTag(tag));
    }
  }

  // Whole records only: a record cut short by the end of the file is dropped.
  const uint64_t record_values = 2 + static_cast<uint64_t>(t) + static_cast<uint64_t>(t) * t;
  // With 2 tags a record has 2 + 2 + 4 = 8 values, or 32 bytes, so 70 remaining bytes give 2
  // records and 6 are dropped. The divisor is never 0, even for an empty tag list.
  const uint64_t records = in.remaining() / (record_values * 4);
  if (found.damage.empty() && in.remaining() % (record_values * 4) != 0) {
    found.damage = "the last record is cut short by the end of the file";
  }
  values_.resize(static_cast<size_t>(records * record_values));
  for (int32_t& value : values_) value = in.ReadI32Unchecked();
  record_count_ = static_cast<int64_t>(records);
  found.entries = static_cast<size_t>(records);
  FillCostTables();
  return true;
}

double TagContextModel::ProbabilityAt(int previous, int current) const {
  // An index equal to tag_count_ stands for an unlisted tag and gets the floor.
  if (record_count_ == 0 || previous >= tag_count_ || current >= tag_count_) return kFloorProbability;
  const int32_t* r = values_.data();
  const int32_t total = r[1];
  const int32_t f = r[2 + previous];
  const int32_t m = r[2 + tag_count_ + static_cast<int64_t>(previous) * tag_count_ + current];
  if (f == 0 || m == 0) return kFloorProbability;
  // With m = 10, f = 50 and total = 1000 this is 0.18 + 0.005 = 0.185. Probability must keep the
  // same expression for the tables to match it exactly.
  return (0.9 * m) / f + (0.1 * f) / total;
}

int32_t TagContextModel::FrequencyAt(int index) const {
  if (record_count_ == 0 || index >= tag_count_) return 0;
  return values_[2 + index];
}

void TagContextModel::FillCostTables() {
  if (tag_count_ > kMaxTableTags) return;
  // The extra row and column serve unlisted tags, whose tag cost is ln(0 + 1) = 0.
  const int side = tag_count_ + 1;
  table_stride_ = side;
  transition_cost_.resize(static_cast<size_t>(side) * side);
  score_transition_.resize(static_cast<size_t>(side) * side);
  tag_cost_.resize(static_cast<size_t>(side));
  for (int p = 0; p < side; ++p) {
    tag_cost_[p] = LogOfCount(FrequencyAt(p));
    for (int c = 0; c < side; ++c) {
      const double probability = ProbabilityAt(p, c);
      transition_cost_[p * side + c] = -std::log(probability);
      score_transition_[p * side + c] = std::log(probability + 1.0);
    }
  }
}

// Returns an offset into values_, not a record number: with 2 tags the third record is at 16. The
// scan stops at the first key not below the one sought, so it needs ascending keys.
int64_t TagContextModel::RecordOf(int32_t key) const {
  if (record_count_ == 0) return -1;
  if (key == 0) return 0;
  const int64_t stride = 2 + static_cast<int64_t>(tag_count_) * (1 + tag_count_);
  int64_t r = 0;
  while (r < record_count_ && values_[r * stride] < key) ++r;
  if (r < record_count_ && values_[r * stride] == key) return r * stride;
  return -1;
}

int TagContextModel::TagPosition(int32_t tag) const {
  if (position_of_.empty()) return SearchTag(tag);
  return (tag >= 0 && tag <= 0xFFFF) ? position_of_[tag] : SearchTag(tag);
}

// For an empty list high starts at -1, the loop is skipped and the tag counts as absent.
int TagContextModel::SearchTag(int32_t tag) const {
  int low = 0;
  int high = tag_count_ - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (tags_[middle] == tag) return middle;
    if (tags_[middle] < tag) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

double TagContextModel::Probability(int32_t key, int32_t previous, int32_t current) const {
  const int64_t record = RecordOf(key);
  if (record < 0) return kFloorProbability;
  const int p = TagPosition(previous);
  const int c = TagPosition(current);
  if (p < 0 || c < 0) return kFloorProbability;
  const int32_t* r = values_.data() + record;
  const int32_t total = r[1];
  const int32_t f = r[2 + p];
  const int32_t m = r[2 + tag_count_ + static_cast<int64_t>(p) * tag_count_ + c];
  if (f == 0 || m == 0) return kFloorProbability;
  return (0.9 * m) / f + (0.1 * f) / total;
}

int32_t TagContextModel::TagFrequency(int32_t key, int32_t tag) const {
  const int64_t record = RecordOf(key);
  if (record < 0) return 0;
  const int p = TagPosition(tag);
  if (p < 0) return 0;
  // A stored count may itself be 0, so callers cannot tell it from a missing tag or record.
  return values_[record + 2 + p];
}

}  // namespace quillet
