/*
 * Keeps the open kinds in a fixed array with count_ marking the top, so popping and truncating
 * only lower that count and leave the old values behind it.
 */
#include "summarizer/reading/format_stack.h"

#include <algorithm>

namespace quillet {

CFormatStack::CFormatStack(int32_t capacity) : capacity_(std::max<int32_t>(capacity, 0)) {
  if (capacity_ > 0) entries_ = std::make_unique<int32_t[]>(capacity_);
}

CFormatStack::~CFormatStack() = default;

void CFormatStack::Push(int32_t kind) {
  if (count_ < capacity_) entries_[count_++] = kind;
}

void CFormatStack::PopIf(int32_t kind) {
  if (count_ > 0 && entries_[count_ - 1] == kind) --count_;
}

bool CFormatStack::Get(int32_t index, int32_t* kind) const {
  if (index < 0 || index >= count_) return false;
  *kind = entries_[index];
  return true;
}

void CFormatStack::SetCount(int32_t n) { count_ = std::clamp<int32_t>(n, 0, capacity_); }

std::unique_ptr<CFormatStack> CFormatStack::Clone() const {
  // The extra slot lets the copy take one more Push even when the source is full, and gives an
  // empty source's copy room too.
  auto copy = std::make_unique<CFormatStack>(count_ + 1);
  std::copy(entries_.get(), entries_.get() + count_, copy->entries_.get());
  copy->count_ = count_;
  return copy;
}

}  // namespace quillet
