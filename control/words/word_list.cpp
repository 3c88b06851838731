#include "control/words/word_list.h"

namespace quillet {

void CWordList::Add(CWord* word, int32_t extra) { Append(word, extra); }

bool CWordList::Accept(CWord*, int32_t) { return true; }

void CWordList::Append(CWord* word, int32_t extra) { InsertAfter(Tail(), word, extra); }

void CWordList::RemoveAll() {
  std::vector<CWordEntry>().swap(entries_);
  std::vector<int32_t>().swap(links_);
  head_ = kNone;
  tail_ = kNone;
}

void CWordList::ShrinkToFit() {
  entries_.shrink_to_fit();
  links_.shrink_to_fit();
}

void CWordList::ReplaceRun(int32_t first, int32_t count, CWord* word, int32_t extra) {
  entries_[static_cast<size_t>(first)] = CWordEntry{word, extra};
  if (links_.empty()) {
    // Block order: the run's other entries leave the block.
    const auto from = entries_.begin() + first + 1;
    const int32_t left = Size() - first - 1;
    entries_.erase(from, from + (count - 1 < left ? count - 1 : left));
    return;
  }
  int32_t after = links_[static_cast<size_t>(first)];
  for (int32_t k = 1; k < count && after != kNone; ++k) after = links_[static_cast<size_t>(after)];
  links_[static_cast<size_t>(first)] = after;
  if (after == kNone) tail_ = first;
}

void CWordList::Link() {
  const int32_t n = Size();
  links_.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) links_[static_cast<size_t>(i)] = i + 1 < n ? i + 1 : kNone;
  head_ = n > 0 ? 0 : kNone;
  tail_ = n - 1;
}

int32_t CWordList::InsertAfter(int32_t after, CWord* word, int32_t extra) {
  const int32_t i = Size();
  if (links_.empty() && after == Tail()) {
    entries_.push_back(CWordEntry{word, extra});
    return i;
  }
  if (links_.empty()) Link();
  int32_t next = kNone;
  if (after == kNone) {
    next = head_;
    head_ = i;
  } else {
    next = links_[static_cast<size_t>(after)];
    links_[static_cast<size_t>(after)] = i;
  }
  if (next == kNone) tail_ = i;
  entries_.push_back(CWordEntry{word, extra});
  links_.push_back(next);
  return i;
}

}  // namespace quillet
