/*
 * Keeps a byte string in a buffer that is either owned, made with new[], or borrowed from the
 * caller, with one flag deciding whether letting go of it frees it.
 */
#include "summarizer/words/my_str.h"

#include <cstring>

namespace quillet {

CMyStr::~CMyStr() { Release(); }

// Leaves length_ stale, so Set and Borrow assign it afterwards. Set relies on owned_ being true
// again here for its new copy to be freed later.
void CMyStr::Release() {
  if (owned_) delete[] text_;
  text_ = nullptr;
  owned_ = true;
}

void CMyStr::Borrow(char* text, int32_t length) {
  Release();
  text_ = text;
  length_ = length;
  owned_ = false;
}

void CMyStr::Set(const char* source, int32_t n) {
  if (source == nullptr) return;
  const size_t size = n < 1 ? std::strlen(source) : static_cast<size_t>(n);
  // Copy before releasing, so a source inside the old text stays readable.
  char* copy = new char[size + 1];
  std::memcpy(copy, source, size);
  copy[size] = '\0';
  Release();
  text_ = copy;
  length_ = static_cast<int32_t>(size);
}

void CMyStr::Truncate(int32_t n) {
  if (text_ == nullptr || n < 0 || n >= length_) return;
  text_[n] = '\0';
  length_ = n;
}

void CMyStr::SetLength() {
  length_ = text_ != nullptr ? static_cast<int32_t>(std::strlen(text_)) : 0;
}

}  // namespace quillet
