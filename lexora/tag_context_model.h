// Tag statistics of the part-of-speech tagger (file "lexical.ctx"): a list of
// T tags and records of tag frequencies and tag-to-tag counts.
// Filled once by Load, read-only afterwards: the const members only read, so
// any number of threads may query one model at once.
#ifndef QUILLET_LEXORA_TAG_CONTEXT_MODEL_H_
#define QUILLET_LEXORA_TAG_CONTEXT_MODEL_H_

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "lexora/file_bytes.h"

namespace quillet {

// Probability of a transition the statistics know nothing about.
inline constexpr double kFloorProbability = 0.000001;

class TagContextModel {
 public:
  TagContextModel() = default;
  TagContextModel(const TagContextModel&) = delete;
  TagContextModel& operator=(const TagContextModel&) = delete;

  // Reads "lexical.ctx", releasing any earlier content. RETURNS: false when the
  // file cannot be opened (model empty). A tag list that does not fit the file
  // leaves the model empty; a record cut short by the end is dropped. The
  // report, when given, says what was found (damage and records kept).
  bool Load(const std::string& path, DataFileReport* report = nullptr);

  // 0.9 * m[p][c] / f[p] + 0.1 * f[p] / total in the record of the key (key 0:
  // the first record), or kFloorProbability when a tag, the record, f[p] or
  // m[p][c] is missing or 0.
  double Probability(int32_t key, int32_t previous, int32_t current) const;
  // Frequency of the tag in the record of the key (key 0: the first record);
  // 0 when either is missing.
  int32_t TagFrequency(int32_t key, int32_t tag) const;

  int32_t tag_count() const { return tag_count_; }

  // The tagger's costs under key 0, by tag index: TagIndex gives the tag's
  // place in the list, or tag_count() for every tag the list lacks. Each cost
  // is the very value of the expression named, read from a table filled at
  // Load (computed on each call for a list of more than kMaxTableTags tags).
  int TagIndex(int32_t tag) const {
    const int p = TagPosition(tag);
    return p < 0 ? tag_count_ : p;
  }
  // -ln Probability (0, previous, current)
  double TransitionCost(int previous, int current) const {
    if (!transition_cost_.empty()) return transition_cost_[previous * table_stride_ + current];
    return -std::log(ProbabilityAt(previous, current));
  }
  // ln (Probability (0, previous, current) + 1)
  double ScoreTransition(int previous, int current) const {
    if (!score_transition_.empty()) return score_transition_[previous * table_stride_ + current];
    return std::log(ProbabilityAt(previous, current) + 1.0);
  }
  // ln (TagFrequency (0, tag) + 1)
  double TagCost(int index) const {
    if (!tag_cost_.empty()) return tag_cost_[index];
    return LogOfCount(FrequencyAt(index));
  }

  // Tag lists up to this length get cost tables.
  static constexpr int32_t kMaxTableTags = 256;

 private:
  static double LogOfCount(int32_t count) { return std::log(static_cast<double>(int64_t{count} + 1)); }
  // Probability and TagFrequency under key 0 by tag index.
  double ProbabilityAt(int previous, int current) const;
  int32_t FrequencyAt(int index) const;
  void FillCostTables();

  // RETURNS: index of the record's first value in values_, or -1.
  int64_t RecordOf(int32_t key) const;
  int TagPosition(int32_t tag) const;  // -1 when absent
  int SearchTag(int32_t tag) const;    // binary search over the list

  int32_t tag_count_ = 0;
  std::vector<int32_t> tags_;
  // TagPosition of every 16-bit tag value, computed once at Load (the
  // binary search's answer, so an unsorted list behaves the same).
  std::vector<int16_t> position_of_;
  // Records back to back, each: key, total, T frequencies, T*T counts.
  std::vector<int32_t> values_;
  int64_t record_count_ = 0;
  // Cost tables by tag index, tag_count_ + 1 a side (empty when not built).
  int table_stride_ = 0;
  std::vector<double> transition_cost_;
  std::vector<double> score_transition_;
  std::vector<double> tag_cost_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_TAG_CONTEXT_MODEL_H_
