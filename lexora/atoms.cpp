/*
 * Classes characters by their bytes and cuts text into atoms by class. NextAtomOutOfLine grows
 * runs, and AtomPrefixBytes measures a prefix by the same steps as AtomSpans::Split, so the two
 * must change together.
 */
#include "lexora/atoms.h"

#include <cstring>

namespace quillet {
namespace {

inline unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWideDigit(const char* p) {
  // The second byte is read only after A3 matches, so a terminator at p is never passed.
  return Byte(p) == 0xA3 && Byte(p + 1) >= 0xB0 && Byte(p + 1) <= 0xB9;
}

// Class of a double-byte character (or of a lone lead byte, second == 0).
int WideClass(unsigned char lead, unsigned char second) {
  if (lead == 0xA1) return kClassSymbol;
  if (lead == 0xA2) return kClassRowA2;
  if (lead == 0xA3) {
    if ((second >= 0xC1 && second <= 0xDA) || (second >= 0xE1 && second <= 0xFA)) {
      return kClassWideLetter;
    }
    if (second >= 0xB0 && second <= 0xB9) return kClassWideDigit;
    return kClassSymbol;
  }
  return kClassChinese;
}

bool ClosesAlone(int char_class) {
  return char_class == kClassSymbol || char_class == kClassChinese || char_class == kClassRowA2;
}

}  // namespace

int PlainCharClass(const char* p) {
  const unsigned char c = Byte(p);
  if (c >= 0x80) return WideClass(c, Byte(p + 1));
  // ASCII digits are symbols here, so "12" becomes two atoms.
  return IsAsciiLetter(c) ? kClassLetters : kClassSymbol;
}

int CharClass(const char* p) {
  if (*p != '.') return PlainCharClass(p);
  // A run of full stops takes class 7 when a digit follows it.
  const char* q = p + 1;
  while (*q == '.') ++q;
  return (IsAsciiDigit(Byte(q)) || IsWideDigit(q)) ? kClassWideDigit : kClassSymbol;
}

int AlignedFind(std::string_view set, std::string_view needle) {
  const size_t at = set.find(needle);
  // In a set of double-byte characters, an odd offset joins the second half of one to the first
  // half of the next.
  if (at == std::string_view::npos || at % 2 != 0) return -1;
  return static_cast<int>(at);
}

int NextAtomOutOfLine(const char* p, int* char_class) {
  int length = CharLength(p);
  const int cls = CharClass(p);
  *char_class = cls;
  // Symbols, Chinese characters and row A2 never form runs.
  if (ClosesAlone(cls)) return length;
  // The full-stop rule applies to the first character only: "." before a full-width digit joins it
  // in one atom, while "." before an ASCII digit stays alone with class 7.
  while (p[length] != '\0' && PlainCharClass(p + length) == cls) {
    const int next = CharLength(p + length);
    // Tested before adding, so full-width letters stop at 238 bytes, as 240 would pass the limit.
    if (length + next > kMaxAtomBytes) break;
    length += next;
  }
  return length;
}

bool StartsWithMarker(const char* piece) {
  return std::strncmp(piece, kBeginMarker.data(), kBeginMarker.size()) == 0;
}

size_t AtomPrefixBytes(const char* piece, int max_atoms) {
  const char* p = piece;
  int count = 0;
  // The marker counts towards max_atoms, so a limit of 0 gives 0 bytes.
  if (StartsWithMarker(p) && count < max_atoms) {
    p += kBeginMarker.size();
    ++count;
  }
  int cls = 0;
  while (*p != '\0' && count < max_atoms) {
    p += NextAtom(p, &cls);
    ++count;
  }
  return static_cast<size_t>(p - piece);
}

}  // namespace quillet
