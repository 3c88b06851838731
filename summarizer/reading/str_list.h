// CStrList: a small set of GBK strings (punctuation marks) kept in ascending
// byte order, asked which member the text at a point begins with. Owns its
// nodes; single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_READING_STR_LIST_H_
#define QUILLET_SUMMARIZER_READING_STR_LIST_H_

#include <bitset>

#include "summarizer/reading/html_tag.h"

namespace quillet {

class CStrList {
 public:
  CStrList() = default;
  virtual ~CStrList();
  CStrList(const CStrList&) = delete;
  CStrList& operator=(const CStrList&) = delete;

  // With `add` on: inserts `text` unless a member compares 0 with it (is a
  // prefix of it or equal) and returns the new or existing member. With `add`
  // off: RETURNS the member that `text` begins with, or null. Null or ""
  // text gives null. RETURNS: a node owned by the list.
  CHtmlTag* FindOrAdd(const char* text, bool add);

  const CHtmlTag* Head() const { return head_; }

 private:
  CHtmlTag* head_ = nullptr;
  std::bitset<256> first_bytes_;  // first bytes of the members: a quick "no" for look-ups
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_STR_LIST_H_
