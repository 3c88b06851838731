// Part-of-speech tags: one or two ASCII letters packed in 16 bits, the first
// letter in the high byte, the second (or 0) in the low byte.
#ifndef QUILLET_LEXORA_POS_TAG_H_
#define QUILLET_LEXORA_POS_TAG_H_

#include <cstdint>

namespace quillet {

using PosTag = uint16_t;

constexpr PosTag MakeTag(char first, char second = 0) {
  return static_cast<PosTag>((static_cast<unsigned char>(first) << 8) |
                             static_cast<unsigned char>(second));
}

// Tags the library makes itself.
inline constexpr PosTag kTagNumber = MakeTag('m');      // 0x6D00
inline constexpr PosTag kTagTime = MakeTag('t');        // 0x7400
inline constexpr PosTag kTagSymbol = MakeTag('w');      // 0x7700
inline constexpr PosTag kTagLatin = MakeTag('n', 'x');  // 0x6E78, returned to the client
inline constexpr PosTag kTagLetters = MakeTag('s', 's');  // 0x7373, internal run of Latin letters
inline constexpr PosTag kTagVerb = MakeTag('v');        // 0x7600
inline constexpr PosTag kTagNoun = MakeTag('n');        // 0x6E00
inline constexpr PosTag kTagAdjective = MakeTag('a');   // 0x6100
inline constexpr PosTag kTagAuxiliary = MakeTag('u');   // 0x7500
// A word without any candidate tag: high byte 0, so its text form is empty.
inline constexpr PosTag kTagNone = 0x0075;

// Letters of a tag.
constexpr char TagFirst(PosTag tag) { return static_cast<char>(tag >> 8); }
constexpr char TagSecond(PosTag tag) { return static_cast<char>(tag & 0xFF); }

// Writes the text form (high byte, low byte, ending at the first zero byte)
// into out, which holds at least 3 bytes. RETURNS: its length, 0 to 2.
inline int TagText(PosTag tag, char* out) {
  out[0] = TagFirst(tag);
  out[1] = TagSecond(tag);
  out[2] = '\0';
  return out[0] == '\0' ? 0 : (out[1] == '\0' ? 1 : 2);
}

}  // namespace quillet

#endif  // QUILLET_LEXORA_POS_TAG_H_
