// The tagger's statistics file "lexical.ctx": one record (key 0) of tag
// frequencies and tag-to-tag counts over an ascending tag list.
#ifndef QUILLET_TOOLS_DATATOOL_TAG_STATISTICS_FILE_H_
#define QUILLET_TOOLS_DATATOOL_TAG_STATISTICS_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datatool/status.h"

namespace quillet::datatool {

struct TagStatistics {
  std::vector<uint16_t> tags;      // ascending
  std::vector<int64_t> frequency;  // one per tag
  std::vector<int64_t> counts;     // row-major, tags.size() squared: row = earlier tag
};

// Checks (tags strictly ascending and non-zero, sizes agree, counts not
// negative, every value and the total within 32 bits) and serializes one
// record with key 0 whose total is the sum of the tag frequencies.
Status WriteTagStatistics(const TagStatistics& statistics, std::string* bytes);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_TAG_STATISTICS_FILE_H_
