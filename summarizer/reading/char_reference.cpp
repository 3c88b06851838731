/*
 * Turns an HTML character reference into replacement text, trying the name table first and the
 * numeric form second. Replacements point to static strings, so they outlive the call and need no
 * freeing. A closing semicolon is neither required nor counted in the length.
 */
#include "summarizer/reading/char_reference.h"

#include <array>
#include <cstring>

namespace quillet {
namespace {

struct Named {
  const char* name;  // lower case
  const char* replacement;
};

constexpr Named kNamed[] = {
    {"amp", "&"},   {"lt", "<"},   {"gt", ">"},   {"quot", "\""}, {"nbsp", " "},
    {"ensp", " "},  {"emsp", " "}, {"copy", " "}, {"reg", " "},   {"trade", " "},
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One-character strings of the codes 0 to 127 (a space stands for 127).
constexpr auto kAscii = [] {
  // Zero-initialised, so the second byte of each entry stays 0 and ends its string.
  std::array<std::array<char, 2>, 128> table{};
  for (int c = 0; c < 128; ++c) table[c][0] = static_cast<char>(c == 127 ? ' ' : c);
  return table;
}();

// Codes 32 to 127 that have a character.
const char* AsciiCode(int code) {
  // Digits, letters and codes 91 to 93 are left out, so "&#65" is not decoded.
  const bool known = (code >= 32 && code <= 47) || code == 58 || code == 59 ||
                     (code >= 60 && code <= 64) || (code >= 94 && code <= 96) ||
                     (code >= 123 && code <= 127);
  return known ? kAscii[code].data() : nullptr;
}

// Codes 128 to 159 as the Windows-1252 characters of those bytes, mapped to
// the nearest GBK or ASCII character, or to a space.
const char* HighCode(int code) {
  switch (code) {
    case 130: return ",";
    case 133: return "\xA1\xAD";  // …
    case 137: return "\xA1\xEB";  // ‰
    case 145: return "\xA1\xAE";  // ‘
    case 146: return "\xA1\xAF";  // ’
    case 147: return "\xA1\xB0";  // “
    case 148: return "\xA1\xB1";  // ”
    case 149: return ".";
    case 150: return "\xA8\x43";  // –
    case 151: return "\xA1\xAA";  // —
    case 131: case 132: case 134: case 135: case 136: case 138: case 139: case 140:
    case 152: case 153: case 154: case 155: case 156: case 159:
      return " ";
    // Also reached by 160 to 199, which DecodeNumeric can pass in.
    default: return nullptr;
  }
}

CharReference DecodeNamed(const char* p) {
  for (const Named& named : kNamed) {
    const size_t n = std::strlen(named.name);
    size_t i = 0;
    while (i < n && Lower(p[1 + i]) == named.name[i]) ++i;
    // The extra 1 counts the "&". Only the prefix has to match: "&ampere" gives "&" with length 4,
    // leaving "ere" as text.
    if (i == n) return {named.replacement, 1 + n};
  }
  return {nullptr, 0};
}

CharReference DecodeNumeric(const char* p) {
  if (p[1] != '#') return {nullptr, 0};
  const char* digits = p + 2;
  size_t width = 0;
  // The first digit alone fixes the width: "&#3456" is read as 34 with length 4, leaving "56", and
  // "&#8217" is refused at its 8.
  switch (digits[0]) {
    case '1': width = 3; break;
    case '3': case '4': case '5': case '6': case '9': width = 2; break;
    default: return {nullptr, 0};
  }
  int code = 0;
  for (size_t i = 0; i < width; ++i) {
    // A terminating 0 is no digit either, so the loop stops there before reading further.
    if (!IsDigit(digits[i])) return {nullptr, 0};
    code = code * 10 + (digits[i] - '0');
  }
  const char* replacement = code < 128 ? AsciiCode(code) : HighCode(code);
  if (replacement == nullptr) return {nullptr, 0};
  return {replacement, 2 + width};
}

}  // namespace

CharReference DecodeReference(const char* p) {
  const CharReference named = DecodeNamed(p);
  if (named.replacement != nullptr) return named;
  return DecodeNumeric(p);
}

}  // namespace quillet
