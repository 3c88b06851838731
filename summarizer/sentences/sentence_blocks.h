// SentenceBlocks: the memory of a document's sentence records. The sentence
// deque takes its blocks from here through SentenceBlockAllocator, cut one
// after another from chunks, so that records added one after another lie
// side by side: a word's sentence list then keeps most distances between its
// sentences as a number of records, in a byte or two. Blocks are given back
// all at once, by Clear or the destructor, never one by one.
// Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_SENTENCES_SENTENCE_BLOCKS_H_
#define QUILLET_SUMMARIZER_SENTENCES_SENTENCE_BLOCKS_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "summarizer/sentences/sentence.h"

namespace quillet {

class SentenceBlocks {
 public:
  // About the size of the first chunk; each further one is about twice the
  // last, up to kLargestChunk. A chunk holds a whole number of the blocks
  // asked for.
  static constexpr size_t kFirstChunk = size_t{1} << 12;
  static constexpr size_t kLargestChunk = size_t{1} << 20;

  SentenceBlocks() = default;
  SentenceBlocks(const SentenceBlocks&) = delete;
  SentenceBlocks& operator=(const SentenceBlocks&) = delete;

  // `bytes` bytes aligned for a sentence record, valid until Clear. Throws
  // std::bad_alloc.
  void* Take(size_t bytes);
  // Frees every chunk; nothing taken may be used afterwards.
  void Clear();

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* free_ = nullptr;  // the unused tail of the last chunk
  size_t left_ = 0;
  size_t next_chunk_ = kFirstChunk;
};

// A deque's allocator: its blocks of sentence records from SentenceBlocks (not
// owned; must outlive every container that uses it), anything else (its map
// of blocks) from the heap.
template <typename T>
class SentenceBlockAllocator {
 public:
  using value_type = T;

  explicit SentenceBlockAllocator(SentenceBlocks* blocks) noexcept : blocks_(blocks) {}
  template <typename U>
  SentenceBlockAllocator(const SentenceBlockAllocator<U>& other) noexcept : blocks_(other.blocks()) {}

  T* allocate(size_t n) {
    if constexpr (std::is_same_v<T, CSentence>) {
      return static_cast<T*>(blocks_->Take(n * sizeof(T)));
    } else {
      return std::allocator<T>().allocate(n);
    }
  }
  void deallocate(T* p, size_t n) noexcept {
    if constexpr (!std::is_same_v<T, CSentence>) std::allocator<T>().deallocate(p, n);
  }

  SentenceBlocks* blocks() const { return blocks_; }
  template <typename U>
  bool operator==(const SentenceBlockAllocator<U>& other) const noexcept {
    return blocks_ == other.blocks();
  }

 private:
  SentenceBlocks* blocks_;
};

// The document's sentences in document order (CAllSentences).
using SentenceDeque = std::deque<CSentence, SentenceBlockAllocator<CSentence>>;

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_SENTENCE_BLOCKS_H_
