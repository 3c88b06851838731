// The format kinds: what kind of text a word stood in, as the reader's format
// stack records it and as each word counts its occurrences. The values are
// fixed: they index the words' counters and the weighting table.
#ifndef QUILLET_SUMMARIZER_READING_FORMAT_KIND_H_
#define QUILLET_SUMMARIZER_READING_FORMAT_KIND_H_

#include <cstdint>

namespace quillet {

enum FormatKind : int32_t {
  kFormatTitle = 0,
  kFormatHeading1 = 1,  // <h1> .. <h6> are 1 .. 6
  kFormatListItem = 7,
  kFormatStrong = 8,  // <strong>, <b>
  kFormatEmphasis = 9,  // <em>, <i>
  kFormatUnderline = 10,
  kFormatStrike = 11,
  kFormatBig = 12,
  kFormatSmall = 13,
  kFormatBlockquote = 14,
  kFormatLinkText = 15,
  kFormatIndent = 16,  // a text unit opened by two or more ideographic spaces
  kFormatBody = 17,    // plain body text: the permanent bottom of the stack
};

// Kinds below kFormatBody have a counter of their own in each word; body
// text raises the word's plain count.
inline constexpr int kCountedFormatKinds = kFormatBody;

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_FORMAT_KIND_H_
