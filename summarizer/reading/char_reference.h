// The character references that HTML text may hold ("&amp;", "&#147;"), and
// the GBK or ASCII text that stands for each.
#ifndef QUILLET_SUMMARIZER_READING_CHAR_REFERENCE_H_
#define QUILLET_SUMMARIZER_READING_CHAR_REFERENCE_H_

#include <cstddef>

namespace quillet {

struct CharReference {
  const char* replacement;  // NUL-terminated GBK text; null: not a known reference
  size_t length;            // bytes of the reference used, from the "&"
};

// Decodes the reference at `p` (which points at "&"). Named references match
// their name as a prefix, in any letter case; numeric ones are "&#" and two or
// three digits (three when the first is 1; two when it is 3, 4, 5, 6 or 9),
// decoded only when all of them are digits and the code is known. Never reads
// past a 0. RETURNS {null, 0} when nothing is decoded.
CharReference DecodeReference(const char* p);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_CHAR_REFERENCE_H_
