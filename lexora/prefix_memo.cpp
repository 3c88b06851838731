#include "lexora/prefix_memo.h"

namespace quillet {

PrefixMemo::PrefixMemo() : slots_(MakeZeroed<Slot[]>(kSlots)) {}

void PrefixMemo::Forget(const LexDictionary& dictionary) {
  // A memo that has met no dictionary is still all zero: every slot empty,
  // and its pages untouched until a text needs them.
  if (identity_ != nullptr) {
    for (size_t i = 0; i < kSlots; ++i) slots_[i].length = 0;
  }
  identity_ = dictionary.SharedIdentity();
}

}  // namespace quillet
