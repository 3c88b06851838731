// PrefixMemo: what the atom lattice last learnt from the dictionary for a
// text of 1 to 8 bytes (up to four two-byte characters): whether the text
// begins a word, whether it is one, the word's edge cost and lone tag, and
// where its walk stands. Chinese text asks for the same short texts again
// and again; a look-up found here costs a few steps instead of a search.
// Direct-mapped: a text takes the place of the one before it in its slot.
// 65536 slots (2 MB, one huge page, see zeroed_block.h): news text meets
// tens of thousands of such texts, and with 16384 slots one answer in six
// was lost to a text that took its place (the analysis of such text runs
// about 9% faster with 65536).
// Answers are those of one dictionary in one state: a memo that meets
// another dictionary, or the same one changed, forgets everything first.
// Per-call working state; not thread-safe.
#ifndef QUILLET_LEXORA_PREFIX_MEMO_H_
#define QUILLET_LEXORA_PREFIX_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "lexora/dictionary.h"
#include "lexora/pos_tag.h"
#include "lexora/zeroed_block.h"

namespace quillet {

class PrefixMemo {
 public:
  static constexpr size_t kShortest = 1;  // bytes of a text kept
  static constexpr size_t kLongest = 8;

  struct Answer {
    double cost = 0.0;        // the word's edge cost, when is_word
    int32_t entry_ref = 0;    // PrefixLookup::entry_ref
    uint32_t low = 0;         // the walk's low after the look-up (its bucket is the text's, none for one byte)
    PosTag tag = 0;           // the word's tag when it has one only, else 0
    bool found = false;       // an entry begins with the text
    bool is_word = false;
  };

  PrefixMemo();

  // Forgets every answer unless they are of `dictionary` as it is now.
  void UseFor(const LexDictionary& dictionary) {
    if (dictionary.Identity() != identity_.get()) Forget(dictionary);
  }

  // The answer kept for the text of `length` bytes (kShortest to kLongest)
  // and `key`, or null. A text's key is its bytes, the first in the lowest
  // byte, and zero past its length.
  const Answer* Find(uint64_t key, size_t length) const {
    const Slot& slot = slots_[SlotOf(key, length)];
    return slot.length == length && slot.key == key ? &slot : nullptr;
  }
  void Keep(uint64_t key, size_t length, const Answer& answer) {
    Slot& slot = slots_[SlotOf(key, length)];
    static_cast<Answer&>(slot) = answer;
    slot.key = key;
    slot.length = static_cast<uint8_t>(length);
  }

 private:
  static constexpr int kBits = 16;
  static constexpr size_t kSlots = size_t{1} << kBits;
  struct Slot : Answer {
    uint8_t length = 0;  // 0: empty; it fills the answer's padding
    uint64_t key = 0;
  };
  static_assert(sizeof(Slot) == 32);
  static size_t SlotOf(uint64_t key, size_t length) {
    return static_cast<size_t>(((key + length) * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
  }
  void Forget(const LexDictionary& dictionary);

  ZeroedBlock<Slot[]> slots_;  // all zero: every slot empty
  std::shared_ptr<const void> identity_;  // held, so that no other state takes its address
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_PREFIX_MEMO_H_
