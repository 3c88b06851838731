/*
 * Converts UTF-8 text to GBK with an iconv descriptor that lives as long as its GbkConverter, and
 * lowers ASCII letters.
 */
#include "tools/datatool/gbk_converter.h"

#include <iconv.h>

#include <cerrno>

namespace quillet::datatool {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

}  // namespace

GbkConverter::GbkConverter() : descriptor_(iconv_open("GBK", "UTF-8")) {}

GbkConverter::~GbkConverter() {
  if (ok()) iconv_close(static_cast<iconv_t>(descriptor_));
}

bool GbkConverter::ok() const { return static_cast<iconv_t>(descriptor_) != kNoDescriptor; }

bool GbkConverter::Convert(std::string_view utf8, std::string* gbk) {
  if (!ok()) return false;
  iconv_t cd = static_cast<iconv_t>(descriptor_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  // GBK never takes more bytes than UTF-8 for the same text.
  gbk->assign(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out = gbk->data();
  size_t out_left = gbk->size();
  while (in_left > 0) {
    // A successful call takes in the whole input, which ends the loop; empty text skips it and
    // still returns true.
    if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) return false;
  }
  // out_left counts the unused tail: a Chinese character of three UTF-8 bytes becomes two, and the
  // spare byte is cut off.
  gbk->resize(gbk->size() - out_left);
  return true;
}

std::string LowercaseAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Fits UTF-8, whose multi-byte characters use no byte below 0x80. The second byte of a GBK
    // character can lie in A to Z and would be changed.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace quillet::datatool
