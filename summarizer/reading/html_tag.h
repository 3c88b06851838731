// CHtmlTag: one member of a punctuation set (CStrList), a copy of the
// member's GBK bytes and the link to the next member. Owned by its list.
#ifndef QUILLET_SUMMARIZER_READING_HTML_TAG_H_
#define QUILLET_SUMMARIZER_READING_HTML_TAG_H_

#include "summarizer/words/my_str.h"

namespace quillet {

class CHtmlTag : public CMyStr {
 public:
  // Copies `text` (NUL-terminated; null leaves the node empty).
  explicit CHtmlTag(const char* text);
  ~CHtmlTag();

  // Compares own bytes with the start of `probe` (NUL-terminated), as unsigned
  // values. RETURNS: 1 or -1 at the first differing byte (own greater or
  // smaller); when either ends first, 1 if own text has bytes left, else 0.
  // So 0 means own text is a prefix of the probe (or equal to it).
  int Compare(const char* probe) const;

  CHtmlTag* next = nullptr;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_HTML_TAG_H_
