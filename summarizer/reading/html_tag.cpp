/*
 * Orders a stored member's bytes against the start of a probe.
 */
#include "summarizer/reading/html_tag.h"

namespace quillet {

CHtmlTag::CHtmlTag(const char* text) { Set(text, 0); }

CHtmlTag::~CHtmlTag() = default;

int CHtmlTag::Compare(const char* probe) const {
  // GBK lead bytes exceed 0x7F, so a signed char would sort them below ASCII.
  const auto* own = reinterpret_cast<const unsigned char*>(Text());
  const auto* other = reinterpret_cast<const unsigned char*>(probe);
  for (; *own != 0 && *other != 0; ++own, ++other) {
    if (*own != *other) return *own > *other ? 1 : -1;
  }
  return *own != 0 ? 1 : 0;
}

}  // namespace quillet
