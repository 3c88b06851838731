// Table-driven conversion between UTF-8 and GBK for plain text, the fast path
// of the conversions in encoding.h. The tables are read once, when they are
// worth it (TablesWorthFor), from glibc's iconv itself (every two-byte GBK character decoded, every
// character so found encoded back), so a character converted here comes out
// exactly as iconv writes it. Anything else (bad bytes, characters GBK lacks,
// the euro sign, which glibc writes as one byte) is left to iconv, a line at a
// time. Thread-safe: the tables are immutable once built.
#ifndef QUILLET_TOOLS_QUILLET_GBK_TABLES_H_
#define QUILLET_TOOLS_QUILLET_GBK_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillet::cli {

// Appends the GBK form of a UTF-8 line. RETURNS: false, with out's length
// unspecified, at the first byte that is not ASCII or a character the tables
// hold (then the line needs iconv).
bool AppendPlainUtf8AsGbk(std::string_view utf8, std::string& out);
// AppendPlainUtf8AsGbk writing at out, which has utf8.size() bytes of room
// (GBK is never longer). RETURNS: the end of what it wrote, or null where
// AppendPlainUtf8AsGbk returns false.
char* WritePlainUtf8AsGbk(std::string_view utf8, char* out);

// Appends the UTF-8 form of a GBK line. RETURNS: false, with out's length
// unspecified, at the first byte that is not ASCII or the lead of a two-byte
// character the tables hold.
bool AppendPlainGbkAsUtf8(std::string_view gbk, std::string& out);

// Room that WritePlainGbkAsUtf8 needs for gbk_bytes: a two-byte character
// takes at most three bytes, and the copy of the last one writes a fourth.
constexpr size_t Utf8Room(size_t gbk_bytes) { return gbk_bytes / 2 * 3 + gbk_bytes % 2 + 1; }

// AppendPlainGbkAsUtf8 for many short texts: the tables are found once,
// when it is made. Thread-safe.
class PlainGbkWriter {
 public:
  PlainGbkWriter();  // builds the tables when no one has
  // Writes the UTF-8 form of gbk at out, which has Utf8Room (gbk.size())
  // bytes of room. RETURNS: the end of what it wrote, or null where
  // AppendPlainGbkAsUtf8 returns false.
  char* Write(std::string_view gbk, char* out) const {
    if (to_utf8_ == nullptr) return gbk.empty() ? out : nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
    const auto* end = p + gbk.size();
    while (p < end) {
      const unsigned b = *p;
      if (b < 0x80) {
        *out++ = static_cast<char>(b);
        ++p;
        continue;
      }
      if (end - p < 2) return nullptr;
      // The character's bytes, then its length in the highest byte; all
      // zero for a pair of bytes the tables do not hold.
      const uint32_t c = to_utf8_[b << 8 | p[1]];
      if (c == 0) return nullptr;
      std::memcpy(out, &c, sizeof c);
      out += c >> 24;
      p += 2;
    }
    return out;
  }

 private:
  const uint32_t* to_utf8_ = nullptr;  // null when the tables are unusable
};

// Whether the tables are worth building for a text of `bytes` bytes: they
// cost as much as iconv on some 200 KB of Chinese, so they are built once
// the process has converted kTablesWorth bytes (a long-lived one soon does),
// or for a text that long. A small page goes to iconv a line at a time.
// Thread-safe.
inline constexpr size_t kTablesWorth = size_t{128} << 10;
bool TablesWorthFor(size_t bytes);

// Appends the conversion of text, line by line (each line with its '\n'):
// lines that the fast path converts whole are taken from it (when the tables
// are worth it), any other line from slow (line). Equal to slow (text)
// whenever slow converts every line alike alone and in the text (true of
// iconv between these two encodings, which keeps no state from character to
// character and never reads a '\n' as part of another character); so text cut
// after a '\n' converts piece by piece as it does whole. whole_bytes: the
// size of the text that this one is a piece of, for TablesWorthFor.
template <class Fast, class Slow>
void AppendLines(std::string_view text, size_t whole_bytes, std::string& out, const Fast& fast, const Slow& slow) {
  const bool tables = TablesWorthFor(whole_bytes);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, end - start);
    const size_t kept = out.size();
    if (!tables || !fast(line, out)) {
      out.resize(kept);
      out += slow(line);
    }
    start = end;
  }
}

// AppendLines into a new string. expected_size is the output's usual size:
// it is reserved at once, and a longer output grows as it needs.
template <class Fast, class Slow>
std::string ConvertLines(std::string_view text, size_t expected_size, const Fast& fast, const Slow& slow) {
  std::string out;
  out.reserve(expected_size + 16);
  AppendLines(text, text.size(), out, fast, slow);
  return out;
}

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_GBK_TABLES_H_
