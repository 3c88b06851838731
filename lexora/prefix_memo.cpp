#include "lexora/prefix_memo.h"

namespace quillet {

PrefixMemo::PrefixMemo() : slots_(std::make_unique<Slot[]>(size_t{1} << kBits)) {}

void PrefixMemo::Forget(const LexDictionary& dictionary) {
  for (size_t i = 0; i < (size_t{1} << kBits); ++i) slots_[i].length = 0;
  identity_ = dictionary.SharedIdentity();
}

}  // namespace quillet
