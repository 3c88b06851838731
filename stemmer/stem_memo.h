// PorterStem with a memory of the words it has stemmed, for callers that stem
// the same words again and again (every occurrence of every English word of a
// document). Per-call state: one thread at a time; any number of memos may
// stem at once. Its memory is bounded (kMaxWords words of at most
// kMaxRememberedBytes bytes, held in a flat table): when it is full it
// forgets them all and starts afresh.
#ifndef QUILLET_STEMMER_STEM_MEMO_H_
#define QUILLET_STEMMER_STEM_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

class StemMemo {
 public:
  static constexpr size_t kMaxWords = size_t{1} << 15;
  // Longer words are stemmed without the memory.
  static constexpr size_t kMaxRememberedBytes = 26;

  // Does what PorterStem (word) does to the NUL-terminated word, byte for byte.
  // Throws std::bad_alloc only.
  void Stem(char* word);

 private:
  // One remembered word and its stem (never longer than the word).
  struct Slot {
    uint32_t hash;  // 0: free
    uint8_t word_length;
    uint8_t stem_length;
    char word[kMaxRememberedBytes];
    char stem[kMaxRememberedBytes];
  };

  void Grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  size_t used_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_STEMMER_STEM_MEMO_H_
