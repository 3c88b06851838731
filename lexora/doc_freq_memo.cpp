/*
 * Empties the 4096-slot table and records the dictionary state that later answers belong to.
 */
#include "lexora/doc_freq_memo.h"

#include <algorithm>

namespace quillet {

DocFreqMemo::DocFreqMemo() : slots_(size_t{1} << kBits) {}

void DocFreqMemo::Forget(const LexDictionary& dictionary) {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  identity_ = dictionary.SharedIdentity();
}

}  // namespace quillet
