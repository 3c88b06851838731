// GBK for the Python package: the text of a Python str (its code points) as
// the GBK bytes the engine reads, and GBK bytes back as code points. Both
// directions follow glibc's iconv, as the quillet program's conversions do,
// from tables built once per process (thread-safe, immutable afterwards):
// a character that GBK cannot hold becomes one space; bytes that do not
// decode become U+FFFD. Two rules keep the engine's reading sound: a 0 byte
// (which ends the engine's text) and glibc's one-byte euro sign 0x80 (which
// the engine reads as the first byte of a two-byte character, taking the
// next character with it) are written as spaces too.
#ifndef QUILLET_PYTHON_SRC_GBK_TEXT_H_
#define QUILLET_PYTHON_SRC_GBK_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::python {

// A str's code points as CPython stores them: `kind` bytes a character
// (1, 2 or 4), `length` characters at `data`.
struct CodePoints {
  const void* data = nullptr;
  int kind = 1;
  size_t length = 0;

  uint32_t at(size_t i) const {
    switch (kind) {
      case 1: return static_cast<const uint8_t*>(data)[i];
      case 2: return static_cast<const uint16_t*>(data)[i];
      default: return static_cast<const uint32_t*>(data)[i];
    }
  }
};

// Appends the GBK form of `text` to *gbk, one GBK character (1 or 2 bytes)
// per code point. When char_starts is not null it receives, for each code
// point, the offset in *gbk where its bytes start, then *gbk's size.
// RETURNS: how many code points were written as spaces in their place (not
// held by GBK, a 0, or the euro sign).
size_t EncodeGbk(const CodePoints& text, std::string* gbk, std::vector<uint32_t>* char_starts);

// Appends the code points of GBK bytes to *out, as the program's GbkToUtf8
// reads them. RETURNS: the largest code point appended (0 when none).
uint32_t DecodeGbk(std::string_view gbk, std::u32string* out);

}  // namespace quillet::python

#endif  // QUILLET_PYTHON_SRC_GBK_TEXT_H_
