/*
 * Checks a set of tag statistics and writes it as consecutive 32-bit integers, low byte first. All
 * checks run before the output is cleared, so a refused set leaves it unchanged.
 */
#include "tools/datatool/tag_statistics_file.h"

#include <limits>

namespace quillet::datatool {
namespace {

void PutInt32(int64_t value, std::string* bytes) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>(v >> shift & 0xFF));
}

bool FitsInt32(int64_t value) {
  return value >= 0 && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

Status WriteTagStatistics(const TagStatistics& statistics, std::string* bytes) {
  const size_t n = statistics.tags.size();
  if (n == 0) return Status::Error("no tags");
  // The counts form a square matrix: 3 tags need 3 frequencies and 9 counts.
  if (statistics.frequency.size() != n || statistics.counts.size() != n * n) {
    return Status::Error("tag statistics of the wrong size");
  }
  for (size_t i = 0; i < n; ++i) {
    // Comparing with >= refuses a repeated tag as well as one out of order.
    if (statistics.tags[i] == 0 || (i > 0 && statistics.tags[i - 1] >= statistics.tags[i])) {
      return Status::Error("tag list not strictly ascending");
    }
  }
  // The sum cannot overflow: strictly ascending non-zero 16-bit tags number at most 65535, and
  // each frequency is checked before it is added.
  int64_t total = 0;
  for (int64_t f : statistics.frequency) {
    if (!FitsInt32(f)) return Status::Error("tag frequency outside 32 bits");
    total += f;
  }
  if (!FitsInt32(total)) return Status::Error("total outside 32 bits");
  for (int64_t c : statistics.counts) {
    if (!FitsInt32(c)) return Status::Error("transition count outside 32 bits");
  }
  bytes->clear();
  PutInt32(static_cast<int64_t>(n), bytes);
  for (uint16_t tag : statistics.tags) PutInt32(tag, bytes);
  PutInt32(0, bytes);  // key
  PutInt32(total, bytes);
  for (int64_t f : statistics.frequency) PutInt32(f, bytes);
  for (int64_t c : statistics.counts) PutInt32(c, bytes);
  return Status::Ok();
}

}  // namespace quillet::datatool
