// CSentenceStore: the bytes of a document's sentences (their texts and their
// compacted word entries) cut from large blocks, so that a sentence costs no
// allocation of its own. Owns the blocks; nothing is given back before Clear.
// Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_SENTENCES_SENTENCE_STORE_H_
#define QUILLET_SUMMARIZER_SENTENCES_SENTENCE_STORE_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "summarizer/words/word_list.h"

namespace quillet {

class CSentenceStore : public CEntryStorage {
 public:
  static constexpr size_t kBlockBytes = size_t{1} << 16;

  CSentenceStore() = default;
  CSentenceStore(const CSentenceStore&) = delete;
  CSentenceStore& operator=(const CSentenceStore&) = delete;

  // `bytes` bytes aligned to 4 (word entries), valid until Clear. A request
  // larger than a quarter block gets a block of its own. Throws
  // std::bad_alloc.
  void* Take(size_t bytes) override;
  // A copy of `length` bytes of `text` with a terminator behind them, byte
  // aligned, valid until Clear.
  char* CopyText(const char* text, size_t length);
  // Frees every block.
  void Clear();

 private:
  char* Cut(size_t bytes, size_t align);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the unused tail of the current block
  size_t left_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_SENTENCE_STORE_H_
