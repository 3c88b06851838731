#include "tools/quillet/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "tools/quillet/gbk_tables.h"
#include "tools/quillet/iconv_descriptor.h"

namespace quillet::cli {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr size_t kMetaScanBytes = 8192;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not valid.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  size_t len = 0;
  uint32_t min = 0;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  uint32_t cp = b0 & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Whether the bytes are the start of a valid sequence that the text cut off.
bool IsValidUtf8Prefix(std::string_view rest) {
  const auto b0 = static_cast<unsigned char>(rest[0]);
  const size_t need = (b0 >= 0xC2 && b0 <= 0xDF) ? 2 : (b0 >= 0xE0 && b0 <= 0xEF) ? 3 : (b0 >= 0xF0 && b0 <= 0xF4) ? 4 : 0;
  if (need == 0 || rest.size() >= need) return false;
  for (size_t k = 1; k < rest.size(); ++k) {
    if ((static_cast<unsigned char>(rest[k]) & 0xC0) != 0x80) return false;
  }
  return true;
}

bool IsGbkFamily(const std::string& charset) {
  return charset == "gbk" || charset == "gb2312" || charset == "cp936" || charset == "x-gbk" ||
         charset == "windows-936" || charset == "euc-cn" || charset == "gb_2312-80" ||
         charset == "csgb2312" || charset == "ms936";
}

bool IsUtf8Name(const std::string& charset) { return charset == "utf-8" || charset == "utf8"; }

// Conversions with one iconv descriptor.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(to, from) {}
  bool ok() const { return cd_.ok(); }

  // Converts text, calling on_bad(out, in, left) at each sequence that cannot
  // be converted; on_bad appends a replacement and returns how many input
  // bytes to skip (at least 1).
  template <typename OnBad>
  std::string Convert(std::string_view text, OnBad on_bad) {
    std::string out;
    out.reserve(text.size() * 3 / 2 + 16);
    char buf[16384];
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    while (in_left > 0) {
      char* o = buf;
      size_t o_left = sizeof(buf);
      const size_t r = iconv(cd_.get(), &in, &in_left, &o, &o_left);
      out.append(buf, static_cast<size_t>(o - buf));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ (invalid or unconvertible) or EINVAL (cut off at the end).
      iconv(cd_.get(), nullptr, nullptr, nullptr, nullptr);
      const size_t skip = std::min(in_left, on_bad(out, std::string_view(in, in_left)));
      in += skip;
      in_left -= skip;
    }
    return out;
  }

  // Appends the conversion of a short text to out. RETURNS: false, leaving
  // out as it was, when any of it cannot be converted.
  bool ConvertExact(std::string_view text, std::string& out) {
    iconv(cd_.get(), nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* o = buf;
    size_t o_left = sizeof(buf);
    if (iconv(cd_.get(), &in, &in_left, &o, &o_left) == static_cast<size_t>(-1) || in_left != 0) return false;
    out.append(buf, static_cast<size_t>(o - buf));
    return true;
  }

 private:
  IconvDescriptor cd_;
};

// glibc writes the euro sign as the single byte 0x80, which the analyzer
// reads as the first half of a two-byte character, swallowing the byte after
// it: in converted text it becomes a space, as characters GBK cannot hold do.
std::string BlankLoneEuro(std::string gbk) {
  for (size_t i = 0; i < gbk.size();) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b == 0x80) gbk[i] = ' ';
    i += b > 0x80 ? 2 : 1;
  }
  return gbk;
}

std::string IconvUtf8ToGbk(std::string_view utf8) {
  Converter cd("GBK", "UTF-8");
  if (!cd.ok()) return std::string(utf8);
  return BlankLoneEuro(cd.Convert(utf8, [](std::string& out, std::string_view rest) -> size_t {
    out += ' ';
    const size_t len = Utf8SequenceLength(rest, 0);
    if (len == 0 && IsValidUtf8Prefix(rest)) return rest.size();  // cut off at the end
    return len == 0 ? 1 : len;
  }));
}

// Plain lines through the tables, the others through iconv.
std::string Utf8ToGbk(std::string_view utf8) {
  // GBK takes two bytes where UTF-8 takes two or three, and one for ASCII:
  // the input's size is enough unless bad bytes become replacements.
  return ConvertLines(utf8, utf8.size(), AppendPlainUtf8AsGbk, IconvUtf8ToGbk);
}

std::optional<std::string> ToUtf8From(std::string_view text, const std::string& charset) {
  Converter cd("UTF-8", charset.c_str());
  if (!cd.ok()) return std::nullopt;
  return cd.Convert(text, [](std::string& out, std::string_view) -> size_t {
    out += kReplacementUtf8;
    return 1;
  });
}

// UTF-8 when the text holds multi-byte sequences and at most one bad byte
// for every 100 of them; a sequence cut off at the very end is not held
// against it (a file cut at a byte count). GBK text read as UTF-8 is almost
// all bad bytes, so it never passes.
bool LooksLikeUtf8(std::string_view text) {
  size_t multi = 0;
  size_t bad = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned b0 = p[i];
    if (b0 < 0x80) {
      uint64_t eight;
      if (n - i >= 8 && (std::memcpy(&eight, p + i, 8), (eight & 0x8080808080808080ull) == 0)) {
        i += 8;
      } else {
        ++i;
      }
      continue;
    }
    // Three-byte sequences whose lead rules out overlong forms and
    // surrogates, most of a Chinese text, run after run.
    const size_t run_start = i;
    for (; n - i >= 3; i += 3) {
      const unsigned lead = p[i];
      if (lead - 0xE1 > 0xEF - 0xE1 || lead == 0xED) break;
      uint16_t trail;
      std::memcpy(&trail, p + i + 1, 2);
      if ((trail & 0xC0C0) != 0x8080) break;
    }
    if (i != run_start) {
      multi += (i - run_start) / 3;
      continue;
    }
    const size_t len = Utf8SequenceLength(text, i);
    if (len == 0) {
      if (n - i < 4 && IsValidUtf8Prefix(text.substr(i))) break;
      ++bad;
      ++i;
      continue;
    }
    if (len > 1) ++multi;
    i += len;
  }
  return multi > 0 && bad * 100 <= multi;
}

// Whether the text has a byte that is not ASCII.
bool HasNonAscii(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t eight;
    std::memcpy(&eight, text.data() + i, 8);
    if ((eight & 0x8080808080808080ull) != 0) return true;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  }
  return false;
}

// A text of UTF-8 characters that the tables hold, with at least one that
// is not ASCII, converted at once into out (room for text.size() bytes). Such a text reads as UTF-8 and converts line by line to the same
// bytes, so this saves only the reading of it twice. RETURNS: the GBK
// text's size, or nullopt (out's bytes unspecified) for any other text.
std::optional<size_t> WholePlainUtf8(std::string_view text, char* out) {
  const char* end = WritePlainUtf8AsGbk(text, out);
  if (end == nullptr) return std::nullopt;
  // Any character but ASCII becomes a lead byte of 0x81 or more.
  const auto size = static_cast<size_t>(end - out);
  if (!HasNonAscii(std::string_view(out, size))) return std::nullopt;
  return size;
}

// Skips blanks and quotes after "charset" and returns the name that follows.
std::string CharsetValueAt(std::string_view tag, size_t pos) {
  while (pos < tag.size() && (tag[pos] == ' ' || tag[pos] == '\t' || tag[pos] == '\n' || tag[pos] == '\r')) ++pos;
  if (pos >= tag.size() || tag[pos] != '=') return "";
  ++pos;
  while (pos < tag.size() && (tag[pos] == ' ' || tag[pos] == '"' || tag[pos] == '\'')) ++pos;
  size_t end = pos;
  while (end < tag.size()) {
    const char c = tag[end];
    const bool name_char = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                           c == '.' || c == ':';
    if (!name_char) break;
    ++end;
  }
  return std::string(tag.substr(pos, end - pos));
}

// Appends the UTF-8 form of a code point (REQUIRES: a scalar value).
void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point of the reference "&#...;" at text[at], and its length in
// bytes. RETURNS: nullopt when no complete reference to a scalar value above
// 255 starts there.
std::optional<std::pair<uint32_t, size_t>> ReferenceAt(std::string_view text, size_t at) {
  constexpr size_t kMaxDigits = 10;  // leading zeros allowed, no overflow
  size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const size_t first = i;
  uint64_t cp = 0;
  for (; i < text.size() && i - first < kMaxDigits; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    cp = cp * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
  }
  if (i == first || i >= text.size() || text[i] != ';') return std::nullopt;
  if (cp <= 0xFF || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::make_pair(static_cast<uint32_t>(cp), i + 1 - at);
}

// How ToEngineText reads bytes. whole, when not null, tries the conversion of
// a long text that may be UTF-8 at once, before its test (WholeUtf8).
TextReading Decide(std::string_view bytes, EncodingChoice choice, bool is_html, const WholeUtf8& whole) {
  using As = TextReading::As;
  const auto utf8 = [&](size_t skip) { return TextReading{As::kUtf8, skip, {}, true, "utf-8", false}; };
  const auto gbk = [](std::string charset, bool as_it_came) {
    return TextReading{As::kGbk, 0, {}, false, std::move(charset), as_it_came};
  };
  const auto bom = [&] { return bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0; };
  if (choice == EncodingChoice::kGbk) return gbk("gbk", true);
  if (choice == EncodingChoice::kUtf8 || bom() != 0) return utf8(bom());
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
      if (std::optional<std::string> converted = ConvertToGbk(bytes, "utf-16")) {
        return TextReading{As::kConverted, 0, std::move(*converted), true, "utf-16", false};
      }
    }
  }
  if (is_html) {
    if (std::optional<std::string> declared = DeclaredCharset(bytes)) {
      if (IsGbkFamily(*declared)) return gbk(*declared, false);
      if (IsUtf8Name(*declared)) return utf8(bom());
      if (std::optional<std::string> converted = ConvertToGbk(bytes, *declared)) {
        return TextReading{As::kConverted, 0, std::move(*converted), false, *declared, false};
      }
    }
  }
  if (whole != nullptr && MayConvertWhole(bytes.size())) {
    if (std::optional<size_t> size = whole()) {
      return TextReading{As::kWhole, 0, {}, true, "utf-8", false, *size};
    }
  }
  if (LooksLikeUtf8(bytes)) return utf8(bom());
  return gbk("gbk", true);
}

// ToEngineText without the references; *as_it_came tells that the bytes were
// taken as GBK with neither a declaration nor a conversion (--encoding gbk,
// or undeclared text that is not UTF-8).
GbkText ReadAsGbk(std::string_view bytes, EncodingChoice choice, bool is_html, bool* as_it_came) {
  std::string whole_text;
  const WholeUtf8 whole = [&]() -> std::optional<size_t> {
    whole_text.resize(bytes.size());
    std::optional<size_t> size = WholePlainUtf8(bytes, whole_text.data());
    if (size) {
      whole_text.resize(*size);
    } else {
      std::string().swap(whole_text);
    }
    return size;
  };
  TextReading reading = Decide(bytes, choice, is_html, whole);
  *as_it_came = reading.as_it_came;
  switch (reading.as) {
    case TextReading::As::kGbk:
      return GbkText{std::string(bytes), false, std::move(reading.charset)};
    case TextReading::As::kUtf8:
      return GbkText{Utf8ToGbk(bytes.substr(reading.skip)), true, std::move(reading.charset)};
    case TextReading::As::kWhole:
      return GbkText{std::move(whole_text), true, std::move(reading.charset)};
    case TextReading::As::kConverted:
      break;
  }
  return GbkText{std::move(reading.converted), reading.from_utf8, std::move(reading.charset)};
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view gbk) {
  // '&' (0x26) is never the second byte of a GBK character, so the text can
  // be searched bytewise.
  size_t amp = gbk.find("&#");
  if (amp == std::string_view::npos) return std::string(gbk);
  Converter cd("GBK", "UTF-8");
  if (!cd.ok()) return std::string(gbk);
  std::string out;
  out.reserve(gbk.size());
  std::string utf8;
  size_t done = 0;
  for (; amp != std::string_view::npos; amp = gbk.find("&#", amp + 1)) {
    if (amp < done) continue;
    const auto ref = ReferenceAt(gbk, amp);
    if (!ref) continue;
    utf8.clear();
    AppendUtf8(ref->first, utf8);
    const size_t kept = out.size();
    out.append(gbk.substr(done, amp - done));
    if (!cd.ConvertExact(utf8, out)) {
      out.resize(kept);  // GBK lacks it: the reference stays as written
      continue;
    }
    done = amp + ref->second;
  }
  out.append(gbk.substr(done));
  return out;
}

std::optional<EncodingChoice> ParseEncodingChoice(std::string_view name) {
  const std::string n = LowerCopy(name);
  if (n == "auto") return EncodingChoice::kAuto;
  if (n == "gbk") return EncodingChoice::kGbk;
  if (n == "utf-8" || n == "utf8") return EncodingChoice::kUtf8;
  return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::optional<std::string> DeclaredCharset(std::string_view html) {
  const std::string head = LowerCopy(html.substr(0, kMetaScanBytes));
  for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
    const size_t close = head.find('>', meta);
    const std::string_view tag =
        std::string_view(head).substr(meta, close == std::string::npos ? std::string::npos : close - meta);
    for (size_t at = tag.find("charset"); at != std::string_view::npos; at = tag.find("charset", at + 7)) {
      std::string value = CharsetValueAt(tag, at + 7);
      if (!value.empty()) return value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ConvertToGbk(std::string_view text, const std::string& charset) {
  const std::string name = LowerCopy(charset);
  if (IsGbkFamily(name)) return std::string(text);
  if (IsUtf8Name(name)) return Utf8ToGbk(text);
  std::optional<std::string> utf8 = ToUtf8From(text, name);
  if (!utf8) return std::nullopt;
  return Utf8ToGbk(*utf8);
}

TextReading ReadPlainText(std::string_view bytes, EncodingChoice choice, char* whole_out) {
  const WholeUtf8 whole = [&] { return WholePlainUtf8(bytes, whole_out); };
  return Decide(bytes, choice, false, whole_out != nullptr ? whole : WholeUtf8());
}

bool MayConvertWhole(size_t bytes) { return bytes >= kTablesWorth; }

void AppendUtf8AsGbk(std::string_view utf8, size_t whole_bytes, std::string& out) {
  AppendLines(utf8, whole_bytes, out, AppendPlainUtf8AsGbk, IconvUtf8ToGbk);
}

GbkText ToEngineText(std::string_view bytes, EncodingChoice choice, bool is_html, bool decode_references) {
  bool as_it_came = false;
  GbkText text = ReadAsGbk(bytes, choice, is_html, &as_it_came);
  if (decode_references && is_html && !as_it_came) text.bytes = DecodeCharacterReferences(text.bytes);
  return text;
}

namespace {

std::string IconvGbkToUtf8(std::string_view gbk) {
  Converter cd("UTF-8", "GBK");
  if (!cd.ok()) return std::string(gbk);
  return cd.Convert(gbk, [](std::string& out, std::string_view) -> size_t {
    out += kReplacementUtf8;
    return 1;
  });
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  return ConvertLines(gbk, gbk.size() + gbk.size() / 2, AppendPlainGbkAsUtf8, IconvGbkToUtf8);
}

}  // namespace quillet::cli
