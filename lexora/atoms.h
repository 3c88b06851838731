// Character classes, the aligned set search, and the atoms of a piece: single
// characters, or runs of ASCII letters, full-width letters or full-width
// digits, which segmentation never splits.
#ifndef QUILLET_LEXORA_ATOMS_H_
#define QUILLET_LEXORA_ATOMS_H_

#include <cstddef>
#include <string_view>

namespace quillet {

// Character classes.
inline constexpr int kClassMarker = 0;      // the begin marker as an atom
inline constexpr int kClassLetters = 3;     // ASCII letters
inline constexpr int kClassSymbol = 4;      // other ASCII, rows A1 and (most of) A3
inline constexpr int kClassChinese = 5;     // every other double-byte character
inline constexpr int kClassWideLetter = 6;  // full-width letters
inline constexpr int kClassWideDigit = 7;   // full-width digits; "." before digits
inline constexpr int kClassRowA2 = 8;       // lead byte A2

// The begin marker "始##始" that opens a piece not opened by a pause mark.
inline constexpr std::string_view kBeginMarker = "\xCA\xBC##\xCA\xBC";

// Bytes of the character at p: 2 for a lead byte (0x80 or more) followed by a
// byte that is not 0, else 1. REQUIRES: *p != 0.
inline int CharLength(const char* p) {
  return (static_cast<unsigned char>(p[0]) >= 0x80 && p[1] != '\0') ? 2 : 1;
}

// Class of the character at p (NUL-terminated text), the full-stop rule
// included: "." is class 7 when the run of full stops it starts is followed
// by a full-width or ASCII digit. A lone lead byte before the terminator is
// classed by its lead byte alone. REQUIRES: *p != 0.
int CharClass(const char* p);
// The same without the full-stop rule ("." is class 4).
int PlainCharClass(const char* p);

// Offset of the first occurrence of needle in set (substring search), or -1
// when there is none or it begins at an odd offset. An empty needle is found
// at 0. Neither view may contain a 0 byte.
int AlignedFind(std::string_view set, std::string_view needle);

// Longest atom text in bytes; a longer run of one class continues as a new
// atom (never splitting a double-byte character).
inline constexpr int kMaxAtomBytes = 239;
// Atoms of a piece at most; characters past it are not split into atoms (the
// engine cuts pieces well before this).
inline constexpr int kMaxAtoms = 2000;

// True when the NUL-terminated piece opens with the begin marker, which is an
// atom of its own (class kClassMarker).
bool StartsWithMarker(const char* piece);
// NextAtom for any character but the most common one.
int NextAtomOutOfLine(const char* p, int* char_class);
// Bytes of the atom that starts at p (not at a begin marker), its class in
// *char_class. Runs of class 3, 6 and 7 stop at kMaxAtomBytes. REQUIRES:
// *p != 0.
inline int NextAtom(const char* p, int* char_class) {
  // A character led by A4 or above (every Chinese character of GB2312) is
  // an atom of its own, of class kClassChinese.
  if (static_cast<unsigned char>(p[0]) >= 0xA4 && p[1] != '\0') {
    *char_class = kClassChinese;
    return 2;
  }
  return NextAtomOutOfLine(p, char_class);
}

// Byte offset in the piece after its first max_atoms atoms (counted as
// AtomSpans::Split counts them), or the piece length when it has no more atoms.
size_t AtomPrefixBytes(const char* piece, int max_atoms);

}  // namespace quillet

#endif  // QUILLET_LEXORA_ATOMS_H_
