/*
 * Shortens source tags by table and converts tags of one or two letters to and from a 16-bit
 * number.
 */
#include "tools/datatool/tag_map.h"

namespace quillet::datatool {

std::string MapTag(std::string_view source) {
  for (const TagMapping& mapping : kTagMappings) {
    if (mapping.source == source) return std::string(mapping.target);
  }
  // Tested only after the table, whose sources are themselves longer than two letters.
  if (source.size() > 2) return "";
  return std::string(source);
}

uint16_t PackTag(std::string_view letters) {
  if (letters.empty() || letters.size() > 2) return 0;
  for (char c : letters) {
    if (c < 'a' || c > 'z') return 0;
  }
  const uint16_t high = static_cast<uint8_t>(letters[0]);
  const uint16_t low = letters.size() == 2 ? static_cast<uint8_t>(letters[1]) : 0;
  // "nr" packs to 0x6E72 and "n" to 0x6E00, so "n" sorts before "nr".
  return static_cast<uint16_t>(high << 8 | low);
}

std::string TagText(uint16_t tag) {
  std::string text;
  const char high = static_cast<char>(tag >> 8);
  const char low = static_cast<char>(tag & 0xFF);
  if (high == 0) return text;
  text.push_back(high);
  if (low != 0) text.push_back(low);
  return text;
}

}  // namespace quillet::datatool
