#include "lexora/numbers.h"

#include <bitset>
#include <cstring>

#include "lexora/atoms.h"

namespace quillet {

namespace {

// The two-byte texts that AlignedFind finds in a set, as a table: a pair is
// found when its first occurrence in the set begins at an even offset.
class PairTable {
 public:
  explicit PairTable(std::string_view set) {
    for (size_t i = 0; i + 1 < set.size(); i += 2) {
      if (set.find(set.substr(i, 2)) == i) bits_.set(Index(set[i], set[i + 1]));
    }
  }
  bool Has(std::string_view pair) const { return bits_.test(Index(pair[0], pair[1])); }
  const std::bitset<65536>& bits() const { return bits_; }

  static size_t Index(char a, char b) {
    return static_cast<size_t>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
  }

 private:
  std::bitset<65536> bits_;
};

// The two-byte characters that can begin a text passing a test: a text
// whose first character is two bytes and not among them fails there.
struct FirstPairs {
  std::bitset<65536> digit_number;
  std::bitset<65536> chinese_numeral;
  std::bitset<65536> either;  // IsNumberText's first step
};

struct PairTables {
  PairTable points{kNumberPoints};
  PairTable suffixes{kNumberSuffixes};
  PairTable numerals{kNumerals};
  PairTable prefixes{kNumeralPrefixes};
  FirstPairs first;

  // Out of line, so that Tables() stays small enough to inline. Built from
  // the sets' own pairs, not by testing all 65536.
  [[gnu::noinline, gnu::cold]] PairTables() {
    // IsDigitNumber's first step: a sign (found anywhere in its set), a
    // full-width digit, a point or a suffix.
    std::bitset<65536> signs;
    for (size_t i = 0; i + 1 < kNumberSigns.size(); ++i) {
      signs.set(PairTable::Index(kNumberSigns[i], kNumberSigns[i + 1]));
    }
    std::bitset<65536> wide_digits;
    for (int b = 0xB0; b <= 0xB9; ++b) wide_digits.set(PairTable::Index('\xA3', static_cast<char>(b)));
    first.digit_number = signs | wide_digits | points.bits() | suffixes.bits();
    // IsChineseNumeral's: a numeral, a prefix, or the start of the fraction link.
    first.chinese_numeral = numerals.bits() | prefixes.bits();
    first.chinese_numeral.set(PairTable::Index(kFractionLink[0], kFractionLink[1]));
    first.either = first.digit_number | first.chinese_numeral;
  }
};

inline const PairTables& Tables() {
  static const PairTables tables;
  return tables;
}

// AlignedFind (set, text) through the set's table for a two-byte text.
bool Found(const PairTable& table, std::string_view set, std::string_view text) {
  return text.size() == 2 ? table.Has(text) : AlignedFind(set, text) >= 0;
}

bool InSet(const PairTable& table, std::string_view set, std::string_view text, size_t i) {
  return Found(table, set, text.substr(i, CharAt(text, i)));
}

bool IsWideDigit(std::string_view text, size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA3 &&
         static_cast<unsigned char>(text[i + 1]) >= 0xB0 &&
         static_cast<unsigned char>(text[i + 1]) <= 0xB9;
}

size_t SkipWideDigits(std::string_view text, size_t i) {
  while (IsWideDigit(text, i)) i += 2;
  return i;
}

size_t SkipAsciiDigits(std::string_view text, size_t i) {
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i;
}

using number_bytes::kFirstBytes;

size_t PairIndex(std::string_view text) {
  return static_cast<size_t>(static_cast<unsigned char>(text[0])) << 8 |
         static_cast<unsigned char>(text[1]);
}

}  // namespace

bool IsDigitNumber(std::string_view text) {
  if (!text.empty() && !kFirstBytes.digit_number[static_cast<unsigned char>(text[0])]) return false;
  // A first character of two bytes that no first step takes.
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) >= 0x80 &&
      !Tables().first.digit_number[PairIndex(text)]) {
    return false;
  }
  size_t i = 0;
  const PairTables& tables = Tables();
  // Most numbers begin with an ASCII digit, which is no sign, no full-width
  // digit and no point: their reading begins at the ASCII digits.
  if (text.empty() || text[0] < '0' || text[0] > '9') {
    if (!text.empty() && kNumberSigns.find(text.substr(0, CharAt(text, 0))) != std::string_view::npos) {
      i = CharAt(text, 0);
    }
    i = SkipWideDigits(text, i);
    if (i < text.size() && InSet(tables.points, kNumberPoints, text, i)) {
      i = SkipWideDigits(text, i + CharAt(text, i));
    }
    if (i >= text.size()) return true;
  }
  i = SkipAsciiDigits(text, i);
  if (i >= text.size()) return true;
  if (InSet(tables.points, kNumberPoints, text, i)) {
    i = SkipAsciiDigits(text, i + CharAt(text, i));
  }
  if (i < text.size() && InSet(tables.suffixes, kNumberSuffixes, text, i)) i += CharAt(text, i);
  return i >= text.size();
}

bool IsChineseNumeral(std::string_view text) {
  if (!text.empty() && !kFirstBytes.chinese_numeral[static_cast<unsigned char>(text[0])]) return false;
  const PairTables& tables = Tables();
  if (text.size() >= 2 && !tables.first.chinese_numeral[PairIndex(text)]) return false;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 4) == kFractionLink) {
      i += 4;
      continue;
    }
    const std::string_view unit = text.substr(i, 2);
    if (!Found(tables.numerals, kNumerals, unit) &&
        !(i == 0 && Found(tables.prefixes, kNumeralPrefixes, unit))) {
      return false;
    }
    i += 2;
  }
  return true;
}

bool IsNumberTextPastFirstByte(std::string_view text) {
  // Both tests reject a text whose first character, of two bytes, begins
  // none of their texts.
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) >= 0x80) {
    if (!Tables().first.either[PairIndex(text)]) return false;
  }
  return IsDigitNumber(text) || IsChineseNumeral(text);
}

int CountCharsIn(std::string_view set, std::string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    // Past a trailing ASCII run the unit is empty, and an empty unit is found.
    const std::string_view unit = i < text.size() ? text.substr(i, 2) : std::string_view();
    if (AlignedFind(set, unit) >= 0) ++count;
    i += 2;
  }
  return count;
}

bool IsYearNumber(std::string_view text) {
  const size_t length = text.size();
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii && (length >= 3 || (length == 2 && static_cast<unsigned char>(text[0]) > '4'))) {
    return true;
  }
  if (IsDigitNumber(text) &&
      (length >= 6 || (length == 4 && AlignedFind(kYearInitialDigits, text.substr(0, CharAt(text, 0))) >= 0))) {
    return true;
  }
  if (length >= 3 && CountCharsIn(kYearDigits, text) == static_cast<int>(length / 2)) return true;
  return length == 8 && CountCharsIn(kYearMarkers, text) == 2;
}

}  // namespace quillet
