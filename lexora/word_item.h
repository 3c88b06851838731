// Words of one candidate segmentation of a piece, as the segmenter writes
// them and the tagger and the result builder read them.
#ifndef QUILLET_LEXORA_WORD_ITEM_H_
#define QUILLET_LEXORA_WORD_ITEM_H_

#include <cstdint>

namespace quillet {

// Longest word text in bytes; the text buffer holds one more for the NUL.
inline constexpr int kMaxWordBytes = 239;
// Items of a candidate result, end mark included. Sized so that a piece of
// as many atoms as a path can hold (998) never overflows a candidate: every
// word takes at least one atom. Pieces up to that size are analysed whole.
inline constexpr int kMaxResultItems = 999;
inline constexpr int kMaxResultWords = kMaxResultItems - 1;
// Tag of the end mark.
inline constexpr int32_t kEndTag = -1;
// PrefixLookup::entry_ref of a word whose entry is unknown or absent; zeroed
// memory holds it.
inline constexpr int32_t kNoEntry = 0;

// One word: NUL-terminated GBK text (cut at kMaxWordBytes) and its length, its tag as a
// PosTag value held in 32 bits (0: no tag yet, -1: end mark), the byte
// offset in the piece where its text begins, its cost, and where the
// dictionary's look-up of the text found its first entry
// (PrefixLookup::entry_ref; kNoEntry when unknown). The numbers come first,
// so that they share a cache line with the start of the text.
struct WordItem {
  double cost;
  int32_t tag;
  uint32_t offset;
  int32_t entry_ref;
  uint16_t length;  // of text, as its terminator tells
  char text[kMaxWordBytes + 1];
};

// One candidate: words[0 .. count - 1] have text; words[count] is the end
// mark (empty text, tag -1). Word 0 is the piece's begin marker or opening
// pause mark and is never output. count <= kMaxResultWords.
struct CandidateResult {
  WordItem words[kMaxResultItems];
  int count;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_WORD_ITEM_H_
