// Tag statistics of the part-of-speech tagger (file "lexical.ctx"): a list of
// T tags and records of tag frequencies and tag-to-tag counts.
// Filled once at Init, read-only afterwards.
#ifndef QUILLET_LEXORA_TAG_CONTEXT_MODEL_H_
#define QUILLET_LEXORA_TAG_CONTEXT_MODEL_H_

#include <cstdint>
#include <string>
#include <vector>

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
  // leaves the model empty; a record cut short by the end is dropped.
  bool Load(const std::string& path);

  // 0.9 * m[p][c] / f[p] + 0.1 * f[p] / total in the record of the key (key 0:
  // the first record), or kFloorProbability when a tag, the record, f[p] or
  // m[p][c] is missing or 0.
  double Probability(int32_t key, int32_t previous, int32_t current) const;
  // Frequency of the tag in the record of the key (key 0: the first record);
  // 0 when either is missing.
  int32_t TagFrequency(int32_t key, int32_t tag) const;

  int32_t tag_count() const { return tag_count_; }

 private:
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
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_TAG_CONTEXT_MODEL_H_
