// Tests that tell numbers, Chinese numerals and years, over GBK text given as
// a view (no terminator needed; a lead byte at the very end of the view is a
// character of its own).
#ifndef QUILLET_LEXORA_NUMBERS_H_
#define QUILLET_LEXORA_NUMBERS_H_

#include <string_view>

namespace quillet {

// Sets of characters used by number merging; double-byte members first, an
// ASCII member last.
inline constexpr std::string_view kNumberSigns = "\xA1\xC0+\xA1\xAA-\xA3\xAB";  // ±+—-＋
inline constexpr std::string_view kNumberPoints = "\xA1\xC3\xA1\xA4\xA3\xAE.";  // ∶·．.
inline constexpr std::string_view kNumberSuffixes =
    "\xB0\xD9\xC7\xA7\xCD\xF2\xD2\xDA\xB0\xDB\xC7\xAA\xA3\xA5\xA1\xEB%";  // 百千万亿佰仟％‰%
inline constexpr std::string_view kNumerals =
    "\xC1\xE3\xA1\xF0\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB"  // 零○一二三四五六七八
    "\xBE\xC5\xCA\xAE\xD8\xA5\xB0\xD9\xC7\xA7\xCD\xF2\xD2\xDA\xD2\xBC\xB7\xA1\xC8\xFE"  // 九十廿百千万亿壹贰叁
    "\xCB\xC1\xCE\xE9\xC2\xBD\xC6\xE2\xB0\xC6\xBE\xC1\xCA\xB0\xB0\xDB\xC7\xAA"          // 肆伍陆柒捌玖拾佰仟
    "\xA1\xC3\xA1\xA4\xA3\xAE\xA3\xAF\xB5\xE3";                                        // ∶·．／点
inline constexpr std::string_view kNumeralPrefixes = "\xBC\xB8\xB5\xDA\xCA\xFD\xC1\xBD";  // 几第数两
inline constexpr std::string_view kFractionLink = "\xB7\xD6\xD6\xAE";                   // 分之
inline constexpr std::string_view kTimeUnits = "\xD4\xC2\xC8\xD5\xCA\xB1\xB7\xD6\xC3\xEB";  // 月日时分秒
inline constexpr std::string_view kMonthWord = "\xD4\xC2\xB7\xDD";                      // 月份
inline constexpr std::string_view kYearInitialDigits = "\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8\xA3\xB9";  // ５６７８９
inline constexpr std::string_view kYearDigits =
    "\xC1\xE3\xA1\xF0\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5"  // 零○一二三四五六七八九
    "\xD2\xBC\xB7\xA1\xC8\xFE\xCB\xC1\xCE\xE9\xC2\xBD\xC6\xE2\xB0\xC6\xBE\xC1";                // 壹贰叁肆伍陆柒捌玖
inline constexpr std::string_view kYearMarkers = "\xC7\xA7\xC7\xAA\xC1\xE3\xA1\xF0";  // 千仟零○

// Bytes of the character at offset i of text: 2 for a lead byte (0x80 or
// more) with a byte after it in the view, else 1. REQUIRES: i < size.
inline size_t CharAt(std::string_view text, size_t i) {
  return (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
}

// Optional sign; full-width digits with an optional point and more of them;
// or ASCII digits with an optional point and more, and an optional suffix.
// True also for a lone sign, point or suffix, and for the empty text.
bool IsDigitNumber(std::string_view text);
// Two bytes at a time: numerals, "分之", and a prefix at the first place.
bool IsChineseNumeral(std::string_view text);
namespace number_bytes {
// Bytes that can begin a text passing a test: a text whose first byte is not
// among them fails at its first character.
struct FirstBytes {
  bool digit_number[256] = {};
  bool chinese_numeral[256] = {};
  bool either[256] = {};
  constexpr FirstBytes() {
    for (std::string_view set : {kNumberSigns, kNumberPoints, kNumberSuffixes}) {
      for (char c : set) digit_number[static_cast<unsigned char>(c)] = true;
    }
    digit_number[0xA3] = true;  // full-width digits
    for (int c = '0'; c <= '9'; ++c) digit_number[c] = true;
    for (std::string_view set : {kNumerals, kNumeralPrefixes, kFractionLink}) {
      for (char c : set) chinese_numeral[static_cast<unsigned char>(c)] = true;
    }
    for (int b = 0; b < 256; ++b) either[b] = digit_number[b] || chinese_numeral[b];
  }
};
inline constexpr FirstBytes kFirstBytes;
}  // namespace number_bytes

// IsNumberText for a text whose first byte can begin a number.
bool IsNumberTextPastFirstByte(std::string_view text);
// IsDigitNumber (text) || IsChineseNumeral (text), turning most words away
// at their first byte, or at their first character, with one table look-up.
inline bool IsNumberText(std::string_view text) {
  if (!text.empty() && !number_bytes::kFirstBytes.either[static_cast<unsigned char>(text[0])]) {
    return false;
  }
  return IsNumberTextPastFirstByte(text);
}
// Units of the text (two bytes each, ASCII bytes skipped) found in the set;
// the empty unit after a trailing ASCII run counts as found.
int CountCharsIn(std::string_view set, std::string_view text);
bool IsYearNumber(std::string_view text);

}  // namespace quillet

#endif  // QUILLET_LEXORA_NUMBERS_H_
