/*
 * Stores word entries in one growing block and refers to them by index. While links_ is null, list
 * order is block order; the first insertion away from the tail builds a next-index chain, which
 * then defines the order until RemoveAll. New entries go to the end of the block in both modes.
 * The list frees its entries but not the CWord records they point to.
 */
#include "control/words/word_list.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace quillet {

// Entries are moved by realloc and memmove, which is valid only for trivially copyable types.
static_assert(std::is_trivially_copyable_v<CWordEntry>);

CWordList::~CWordList() { std::free(entries_); }

void CWordList::Add(CWord* word, int32_t extra) { Append(word, extra); }

bool CWordList::Accept(CWord*, int32_t) { return true; }

void CWordList::Append(CWord* word, int32_t extra) { InsertAfter(Tail(), word, extra); }

void CWordList::RemoveAll() {
  std::free(entries_);
  entries_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  links_.reset();
}

void CWordList::ShrinkToFit() {
  if (capacity_ > size_) Resize(size_);
  if (links_ != nullptr) links_->next.shrink_to_fit();
}

void CWordList::Resize(int32_t capacity) {
  // Zero is handled apart because realloc with size 0 does not behave the same everywhere.
  if (capacity == 0) {
    std::free(entries_);
    entries_ = nullptr;
  } else {
    void* block = std::realloc(entries_, sizeof(CWordEntry) * static_cast<size_t>(capacity));
    // The old block is still held by entries_ at this point, so a failed growth loses nothing.
    if (block == nullptr) throw std::bad_alloc();
    entries_ = static_cast<CWordEntry*>(block);
  }
  capacity_ = capacity;
}

void CWordList::Push(CWordEntry entry) {
  // Capacity goes 8, 16, 32; a list shrunk to 5 jumps back to 8.
  if (size_ == capacity_) Resize(capacity_ < 8 ? 8 : 2 * capacity_);
  entries_[size_++] = entry;
}

// Puts one entry in place of up to count entries starting at first; a run reaching past the end is
// cut short.
void CWordList::ReplaceRun(int32_t first, int32_t count, CWord* word, int32_t extra) {
  entries_[first] = CWordEntry{word, extra};
  if (links_ == nullptr) {
    // Block order: the run's other entries leave the block.
    const int32_t left = size_ - first - 1;
    const int32_t gone = count - 1 < left ? count - 1 : left;
    if (gone <= 0) return;
    // With 6 entries, first 2 and count 3, two entries go: entry 5 moves to index 3 and the size
    // becomes 4. Indices after the run therefore shift.
    std::memmove(entries_ + first + 1, entries_ + first + 1 + gone,
                 sizeof(CWordEntry) * static_cast<size_t>(left - gone));
    size_ -= gone;
    return;
  }
  std::vector<int32_t>& next = links_->next;
  // In linked order the dropped entries are bypassed but stay in the block, so size_ counts slots,
  // not list members, and the other indices stay valid.
  int32_t after = next[static_cast<size_t>(first)];
  for (int32_t k = 1; k < count && after != kNone; ++k) after = next[static_cast<size_t>(after)];
  next[static_cast<size_t>(first)] = after;
  if (after == kNone) links_->tail = first;
}

void CWordList::Link() {
  links_ = std::make_unique<Links>();
  links_->next.resize(static_cast<size_t>(size_));
  for (int32_t i = 0; i < size_; ++i) links_->next[static_cast<size_t>(i)] = i + 1 < size_ ? i + 1 : kNone;
  links_->head = size_ > 0 ? 0 : kNone;
  links_->tail = size_ - 1;
}

int32_t CWordList::InsertAfter(int32_t after, CWord* word, int32_t extra) {
  const int32_t i = size_;
  // Appending to a list in block order needs no links.
  if (links_ == nullptr && after == Tail()) {
    Push(CWordEntry{word, extra});
    return i;
  }
  if (links_ == nullptr) Link();
  std::vector<int32_t>& next = links_->next;
  int32_t following = kNone;
  if (after == kNone) {
    following = links_->head;
    links_->head = i;
  } else {
    following = next[static_cast<size_t>(after)];
    // With entries 0, 1, 2, inserting after 0 stores the new entry as 3 and the list reads 0, 3,
    // 1, 2.
    next[static_cast<size_t>(after)] = i;
  }
  if (following == kNone) links_->tail = i;
  Push(CWordEntry{word, extra});
  // Keeps next the same length as the block, with the new index i as its last element.
  next.push_back(following);
  return i;
}

}  // namespace quillet
