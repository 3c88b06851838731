// UTF-8 to GBK conversion through the C library's iconv; the data tool is the
// only place where text changes encoding.
#ifndef QUILLET_TOOLS_DATATOOL_GBK_CONVERTER_H_
#define QUILLET_TOOLS_DATATOOL_GBK_CONVERTER_H_

#include <string>
#include <string_view>

namespace quillet::datatool {

// Owns one conversion descriptor; not thread-safe.
class GbkConverter {
 public:
  GbkConverter();
  ~GbkConverter();
  GbkConverter(const GbkConverter&) = delete;
  GbkConverter& operator=(const GbkConverter&) = delete;

  // False when the C library offers no UTF-8 to GBK conversion.
  bool ok() const;
  // Converts the whole text. RETURNS: false (and *gbk unspecified) when the
  // text is not valid UTF-8 or holds a character that GBK cannot hold.
  bool Convert(std::string_view utf8, std::string* gbk);

 private:
  void* descriptor_;
};

// Turns ASCII A to Z into a to z; every other byte stays.
std::string LowercaseAscii(std::string_view text);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_GBK_CONVERTER_H_
