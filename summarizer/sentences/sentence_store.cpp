/*
 * Texts and word entries share the same blocks: both public calls go through Cut, which moves
 * free_ forward until Clear.
 */
#include "summarizer/sentences/sentence_store.h"

#include <cstdint>
#include <cstring>

namespace quillet {

char* CSentenceStore::Cut(size_t bytes, size_t align) {
  if (bytes > kBlockBytes / 4) {
    // Kept apart, so that the current block's free tail stays in use.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    return blocks_.back().get();
  }
  // With align 4, an address 3 past a multiple skips 1; the outer modulo turns 4 into 0.
  size_t skip = (align - reinterpret_cast<uintptr_t>(free_) % align) % align;
  // The null test catches a zero-byte first request, which would otherwise fit in left_ == 0.
  if (free_ == nullptr || skip + bytes > left_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
    free_ = blocks_.back().get();  // aligned for any type
    left_ = kBlockBytes;
    skip = 0;
  }
  char* cut = free_ + skip;
  free_ = cut + bytes;
  left_ -= skip + bytes;
  return cut;
}

void* CSentenceStore::Take(size_t bytes) { return Cut(bytes, 4); }

char* CSentenceStore::CopyText(const char* text, size_t length) {
  char* copy = Cut(length + 1, 1);
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

void CSentenceStore::Clear() {
  blocks_.clear();
  // Otherwise the next Cut could return freed memory.
  free_ = nullptr;
  left_ = 0;
}

}  // namespace quillet
