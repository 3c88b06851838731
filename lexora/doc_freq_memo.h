// DocFreqMemo: the document frequencies that LexDictionary::DocFreqAt gave
// for dictionary words (an entry reference above 0) under a tag, so that a
// word met again is answered without a search. Direct-mapped: a pair takes
// the place of the one before it in its slot. Answers are those of one
// dictionary in one state: a memo that meets another dictionary, or the same
// one changed, forgets everything first. Per-call working state; not
// thread-safe.
#ifndef QUILLET_LEXORA_DOC_FREQ_MEMO_H_
#define QUILLET_LEXORA_DOC_FREQ_MEMO_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "lexora/dictionary.h"

namespace quillet {

class DocFreqMemo {
 public:
  DocFreqMemo();

  // dictionary.DocFreqAt (word, tag, entry_ref). An entry reference names
  // the first entry of one text in one state of the dictionary, so with the
  // tag it is the whole key.
  int32_t DocFreqAt(const LexDictionary& dictionary, const char* word, int32_t tag,
                    int32_t entry_ref) {
    if (entry_ref <= 0) return dictionary.DocFreqAt(word, tag, entry_ref);
    if (dictionary.Identity() != identity_.get()) Forget(dictionary);
    Slot& slot = slots_[SlotOf(entry_ref, tag)];
    if (slot.entry_ref != entry_ref || slot.tag != tag) {
      slot = Slot{entry_ref, tag, dictionary.DocFreqAt(word, tag, entry_ref)};
    }
    return slot.doc_freq;
  }

 private:
  static constexpr int kBits = 12;
  struct Slot {
    int32_t entry_ref = 0;  // 0: empty
    int32_t tag = 0;
    int32_t doc_freq = 0;
  };
  static size_t SlotOf(int32_t entry_ref, int32_t tag) {
    const uint64_t key = static_cast<uint32_t>(entry_ref) | uint64_t{static_cast<uint32_t>(tag)} << 32;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
  }
  void Forget(const LexDictionary& dictionary);

  std::vector<Slot> slots_;
  std::shared_ptr<const void> identity_;  // held, so that no other state takes its address
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_DOC_FREQ_MEMO_H_
