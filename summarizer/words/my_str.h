// CMyStr: an owned, NUL-terminated byte string (GBK text) with its length.
// The base of CWord, CSentence and CHtmlTag, none of which is ever used or
// destroyed through a CMyStr pointer: no operation is virtual, so a record
// of a large document's sentences or words carries no table pointer. Not
// copyable; single-threaded.
#ifndef QUILLET_SUMMARIZER_WORDS_MY_STR_H_
#define QUILLET_SUMMARIZER_WORDS_MY_STR_H_

#include <cstdint>

namespace quillet {

class CMyStr {
 public:
  CMyStr() = default;
  ~CMyStr();
  CMyStr(const CMyStr&) = delete;
  CMyStr& operator=(const CMyStr&) = delete;

  // A null source changes nothing. Otherwise the text becomes a copy of the
  // source: the whole NUL-terminated source when n < 1, else exactly its first
  // n bytes followed by a terminator. The source may point into this string.
  // REQUIRES: n < 1, or the source has at least n readable bytes.
  void Set(const char* source, int32_t n);

  // The text; "" while empty. Valid until the next Set or destruction.
  const char* Text() const { return text_ != nullptr ? text_ : ""; }
  // Writable text for in-place changes that keep or shorten it; null while
  // empty. Call SetLength after shortening.
  char* Data() { return text_; }
  // Byte length (as stored; see SetLength).
  int32_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  // Cuts the text at n bytes (0 <= n <= Length()), writing a terminator there.
  void Truncate(int32_t n);
  // Re-reads the length of the text after an in-place change through Data().
  void SetLength();

 protected:
  // Makes `text` (NUL-terminated, `length` bytes before the terminator) the
  // string without owning it: the caller keeps it alive until the next Set
  // or the destruction, neither of which frees it.
  void Borrow(char* text, int32_t length);

 private:
  void Release();

  char* text_ = nullptr;
  int32_t length_ = 0;
  bool owned_ = true;  // false: text_ is borrowed
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_WORDS_MY_STR_H_
