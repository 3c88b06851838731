#include "summarizer/sentences/sentence_blocks.h"

#include <algorithm>

namespace quillet {

void* SentenceBlocks::Take(size_t bytes) {
  constexpr size_t kAlign = alignof(CSentence);
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (bytes > left_) {
    // Whole blocks of this size: the deque asks for one size only, and blocks
    // that fill their chunk leave no gap between records.
    const size_t size = std::max(next_chunk_ / bytes, size_t{1}) * bytes;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));  // aligned for any record
    free_ = chunks_.back().get();
    left_ = size;
    next_chunk_ = std::min(next_chunk_ * 2, kLargestChunk);
  }
  void* taken = free_;
  free_ += bytes;
  left_ -= bytes;
  return taken;
}

void SentenceBlocks::Clear() {
  chunks_.clear();
  free_ = nullptr;
  left_ = 0;
  next_chunk_ = kFirstChunk;
}

}  // namespace quillet
