// Tags of the data files: packing, and the table that maps the source
// dictionary's longer tags onto two-letter ones.
#ifndef QUILLET_TOOLS_DATATOOL_TAG_MAP_H_
#define QUILLET_TOOLS_DATATOOL_TAG_MAP_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::datatool {

struct TagMapping {
  std::string_view source;
  std::string_view target;
  std::string_view reason;
};

// Source tags longer than two letters and the tag each becomes; every other
// source tag of one or two letters is kept as it is.
inline constexpr TagMapping kTagMappings[] = {
    {"eng", "nx", "English word: the analyzer's tag for Latin words"},
    {"nrt", "nr", "transliterated personal name"},
    {"nrfg", "nr", "personal name of several parts"},
};

// RETURNS: the tag a source tag becomes, or "" when it has more than two
// letters and no mapping.
std::string MapTag(std::string_view source);
// Packs one or two lowercase ASCII letters, the first in the high byte.
// RETURNS: 0 for anything else.
uint16_t PackTag(std::string_view letters);
// The letters of a packed tag.
std::string TagText(uint16_t tag);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_TAG_MAP_H_
