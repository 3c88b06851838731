#include "summarizer/words/word_list.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "summarizer/words/word.h"

namespace quillet {

static_assert(std::is_trivially_copyable_v<CWordEntry>);

namespace {

void* Reallocate(void* block, size_t bytes) {
  void* grown = std::realloc(block, bytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

}  // namespace

CWordList::~CWordList() { FreeBlock(); }

void CWordList::FreeBlock() {
  if (!Borrowed()) std::free(block_);
  block_ = nullptr;
}

void CWordList::Add(CWord* word, int32_t extra) { Append(word, extra); }

bool CWordList::Accept(CWord*, int32_t) { return true; }

void CWordList::Append(CWord* word, int32_t extra) { InsertAfter(Tail(), word, extra); }

void CWordList::RemoveAll() {
  FreeBlock();
  table_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  links_.reset();
}

void CWordList::ShrinkToFit(CEntryStorage* storage) {
  if (table_ != nullptr) return;
  if (links_ != nullptr) {
    links_->next.shrink_to_fit();
    if (capacity_ > size_) Resize(size_);
    return;
  }
  const std::vector<CWord*>* table = size_ > 0 && Entries()[0].word != nullptr ? Entries()[0].word->table : nullptr;
  for (int32_t i = 0; i < size_ && table != nullptr; ++i) {
    const CWord* word = Entries()[i].word;
    if (word == nullptr || word->table != table) table = nullptr;
  }
  if (table == nullptr) {
    if (capacity_ > size_) Resize(size_);
    return;
  }
  // Entries are 12 bytes, numbered ones 4: convert in place from the front.
  // Copied through bytes, as both kinds of entry share the block.
  char* block = static_cast<char*>(block_);
  for (int32_t i = 0; i < size_; ++i) {
    CWordEntry entry;
    std::memcpy(&entry, block + sizeof(CWordEntry) * static_cast<size_t>(i), sizeof entry);
    const NumberEntry number = entry.word->number;
    std::memcpy(block + sizeof(NumberEntry) * static_cast<size_t>(i), &number, sizeof number);
  }
  table_ = table;
  const size_t bytes = sizeof(NumberEntry) * static_cast<size_t>(size_);
  if (storage == nullptr) {
    block_ = Reallocate(block_, bytes);
    capacity_ = size_;
    return;
  }
  void* moved = storage->Take(bytes);
  std::memcpy(moved, block_, bytes);
  std::free(block_);
  block_ = moved;
  capacity_ = 0;
}

void CWordList::Expand() {
  if (table_ == nullptr) return;
  // Back to 12-byte entries: out of borrowed storage into a block of the
  // list's own, or in place after growing the block, from the back.
  const bool borrowed = Borrowed();
  const size_t room = sizeof(CWordEntry) * static_cast<size_t>(size_ > 0 ? size_ : 1);
  char* block = static_cast<char*>(Reallocate(borrowed ? nullptr : block_, room));
  const char* numbers = borrowed ? static_cast<const char*>(block_) : block;
  const std::vector<CWord*>& table = *table_;
  for (int32_t i = size_ - 1; i >= 0; --i) {
    NumberEntry number;
    std::memcpy(&number, numbers + sizeof(NumberEntry) * static_cast<size_t>(i), sizeof number);
    const CWordEntry entry{table[number], 0};
    std::memcpy(block + sizeof(CWordEntry) * static_cast<size_t>(i), &entry, sizeof entry);
  }
  block_ = block;
  capacity_ = size_ > 0 ? size_ : 1;
  table_ = nullptr;
}

void CWordList::TakeEntries(CWordList& other) {
  if (&other == this) return;
  RemoveAll();
  block_ = other.block_;
  table_ = other.table_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  links_ = std::move(other.links_);
  other.block_ = nullptr;
  other.RemoveAll();
}

void CWordList::SetWord(int32_t i, CWord* word) {
  if (table_ != nullptr && word != nullptr && word->table == table_) {
    Numbers()[i] = word->number;
    return;
  }
  Expand();
  Entries()[i].word = word;
}

void CWordList::Resize(int32_t capacity) {
  if (capacity == 0) {
    FreeBlock();
  } else {
    block_ = Reallocate(block_, sizeof(CWordEntry) * static_cast<size_t>(capacity));
  }
  capacity_ = capacity;
}

void CWordList::Push(CWordEntry entry) {
  Expand();
  if (size_ == capacity_) Resize(capacity_ < 8 ? 8 : 2 * capacity_);
  Entries()[size_++] = entry;
}

void CWordList::ReplaceRun(int32_t first, int32_t count, CWord* word, int32_t extra) {
  if (extra != 0) Expand();  // numbered entries hold no extra value
  SetWord(first, word);
  if (table_ == nullptr) Entries()[first].extra = extra;
  if (links_ == nullptr) {
    // Block order: the run's other entries leave the block.
    const int32_t left = size_ - first - 1;
    const int32_t gone = count - 1 < left ? count - 1 : left;
    if (gone <= 0) return;
    const size_t entry = table_ != nullptr ? sizeof(NumberEntry) : sizeof(CWordEntry);
    char* block = static_cast<char*>(block_);
    std::memmove(block + entry * static_cast<size_t>(first + 1), block + entry * static_cast<size_t>(first + 1 + gone),
                 entry * static_cast<size_t>(left - gone));
    size_ -= gone;
    return;
  }
  std::vector<int32_t>& next = links_->next;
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
    next[static_cast<size_t>(after)] = i;
  }
  if (following == kNone) links_->tail = i;
  Push(CWordEntry{word, extra});
  next.push_back(following);
  return i;
}

}  // namespace quillet
