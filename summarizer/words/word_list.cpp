/*
 * Keeps a sequence of word references in one raw block that has three forms: 12-byte entries in
 * list order, such entries walked through a separate link table, or bare word numbers looked up in
 * a shared table. New entries pass through InsertAfter, which appends at the tail and calls Link
 * the first time an entry goes elsewhere. ShrinkToFit turns a block-order list into numbers, and
 * Expand turns it back before a change that numbers cannot hold. The fields block_, capacity_ and
 * extension_ together tell the form, so the order in which they change matters.
 */
#include "summarizer/words/word_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "summarizer/words/word.h"

namespace quillet {

static_assert(std::is_trivially_copyable_v<CWordEntry>);

namespace {

// Throws before the caller assigns block_, so after a failure the list still owns its old block.
// Callers pass at least 1 byte, since realloc may answer null for a size of 0.
void* Reallocate(void* block, size_t bytes) {
  void* grown = std::realloc(block, bytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

}  // namespace

CWordList::~CWordList() {
  FreeBlock();
  DropLinks();
}

void CWordList::DropLinks() {
  delete Linkage();
  extension_ = 0;
}

// Run this before capacity_ is changed: with capacity_ already 0 an owned block would look
// borrowed and would not be freed.
void CWordList::FreeBlock() {
  if (!Borrowed()) std::free(block_);
  block_ = nullptr;
}

void CWordList::Add(CWord* word, int32_t extra) { Append(word, extra); }

bool CWordList::Accept(CWord*, int32_t) { return true; }

void CWordList::Append(CWord* word, int32_t extra) { InsertAfter(Tail(), word, extra); }

void CWordList::RemoveAll() {
  FreeBlock();
  DropLinks();
  size_ = 0;
  capacity_ = 0;
  narrow_ = 0;
}

void CWordList::ShrinkToFit(CEntryStorage* storage) {
  if (Table() != nullptr) return;
  if (Linked()) {
    Linkage()->next.shrink_to_fit();
    if (capacity_ > size_) Resize(size_);
    return;
  }
  // The first word proposes the table; one null word or a word of another table clears it, which
  // also ends the loop.
  const std::vector<CWord*>* table = size_ > 0 && Entries()[0].word != nullptr ? Entries()[0].word->table : nullptr;
  uint32_t highest = 0;
  for (int32_t i = 0; i < size_ && table != nullptr; ++i) {
    const CWord* word = Entries()[i].word;
    if (word == nullptr || word->table != table) {
      table = nullptr;
    } else if (word->number > highest) {
      highest = word->number;
    }
  }
  if (table == nullptr) {
    if (capacity_ > size_) Resize(size_);
    return;
  }
  // Entries are 12 bytes, numbered ones 2 or 4: convert in place from the
  // front. Copied through bytes, as both kinds of entry share the block.
  const bool narrow = highest <= UINT16_MAX;
  char* block = static_cast<char*>(block_);
  const int32_t size = size_;
  // Front to back works because number i lands in bytes already read: with 4-byte numbers, number
  // 1 goes to bytes 4 to 7, inside entry 0. The argument only selects the width.
  const auto convert = [block, size](auto number) {
    for (int32_t i = 0; i < size; ++i) {
      CWordEntry entry;
      std::memcpy(&entry, block + sizeof(CWordEntry) * static_cast<size_t>(i), sizeof entry);
      number = static_cast<decltype(number)>(entry.word->number);
      std::memcpy(block + sizeof number * static_cast<size_t>(i), &number, sizeof number);
    }
  };
  if (narrow) {
    convert(uint16_t{0});
  } else {
    convert(uint32_t{0});
  }
  narrow_ = narrow ? 1 : 0;
  SetTable(table);
  const size_t bytes = NumberBytes() * static_cast<size_t>(size_);
  if (storage == nullptr) {
    block_ = Reallocate(block_, bytes);
    capacity_ = size_;
    return;
  }
  // If Take throws, the list is already a valid numbered list in its own block. Setting capacity_
  // to 0 below is what marks the block as borrowed.
  void* moved = storage->Take(bytes);
  std::memcpy(moved, block_, bytes);
  std::free(block_);
  block_ = moved;
  capacity_ = 0;
}

void CWordList::Expand() {
  if (Table() == nullptr) return;
  // Back to 12-byte entries: out of borrowed storage into a block of the
  // list's own, or in place after growing the block, from the back.
  const bool borrowed = Borrowed();
  const size_t room = sizeof(CWordEntry) * static_cast<size_t>(size_ > 0 ? size_ : 1);
  char* block = static_cast<char*>(Reallocate(borrowed ? nullptr : block_, room));
  const char* numbers = borrowed ? static_cast<const char*>(block_) : block;
  const std::vector<CWord*>& table = *Table();
  // From the back, entry i starts at byte 12 * i, while the numbers still to be read end at or
  // before byte 4 * i, so none is overwritten.
  for (int32_t i = size_ - 1; i >= 0; --i) {
    uint32_t number = 0;
    if (narrow_) {
      uint16_t narrow;
      std::memcpy(&narrow, numbers + sizeof narrow * static_cast<size_t>(i), sizeof narrow);
      number = narrow;
    } else {
      std::memcpy(&number, numbers + sizeof number * static_cast<size_t>(i), sizeof number);
    }
    const CWordEntry entry{table[number], 0};
    std::memcpy(block + sizeof(CWordEntry) * static_cast<size_t>(i), &entry, sizeof entry);
  }
  block_ = block;
  // At least 1, because 0 would mark the new block as borrowed.
  capacity_ = size_ > 0 ? size_ : 1;
  SetTable(nullptr);
  narrow_ = 0;
}

void CWordList::Widen() {
  const int32_t room = size_ > 0 ? size_ : 1;
  auto* wide = static_cast<uint32_t*>(Reallocate(nullptr, sizeof(uint32_t) * static_cast<size_t>(room)));
  for (int32_t i = 0; i < size_; ++i) wide[i] = Narrow()[i];
  FreeBlock();
  block_ = wide;
  capacity_ = room;
  narrow_ = 0;
}

void CWordList::TakeEntries(CWordList& other) {
  if (&other == this) return;
  RemoveAll();
  block_ = other.block_;
  extension_ = other.extension_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  narrow_ = other.narrow_;
  // Both fields are cleared first, so that RemoveAll on the other list frees neither the block nor
  // the links now held here.
  other.block_ = nullptr;
  other.extension_ = 0;
  other.RemoveAll();
}

void CWordList::SetWord(int32_t i, CWord* word) {
  if (Table() != nullptr && word != nullptr && word->table == Table()) {
    // Number 65536 is the first that needs this; Widen clears narrow_, so the test below then
    // takes the wide branch.
    if (narrow_ && word->number > UINT16_MAX) Widen();
    if (narrow_) {
      Narrow()[i] = static_cast<uint16_t>(word->number);
    } else {
      Wide()[i] = word->number;
    }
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
  // Must come before the capacity test, as a borrowed block has capacity 0 and numbers are not
  // 12-byte entries.
  Expand();
  if (size_ == capacity_) {
    if (capacity_ == kMostCapacity) throw std::bad_alloc();  // the room field's limit: 12 GB of entries
    Resize(capacity_ < 8 ? 8 : std::min(2 * capacity_, kMostCapacity));
  }
  Entries()[size_++] = entry;
}

void CWordList::ReplaceRun(int32_t first, int32_t count, CWord* word, int32_t extra) {
  if (extra != 0) Expand();  // numbered entries hold no extra value
  SetWord(first, word);
  if (Table() == nullptr) Entries()[first].extra = extra;
  if (!Linked()) {
    // Block order: the run's other entries leave the block.
    const int32_t left = size_ - first - 1;
    // With 6 entries, first 1 and count 3, left is 4 and gone is 2: entries 4 and 5 move to 2 and
    // 3, and 4 remain.
    const int32_t gone = count - 1 < left ? count - 1 : left;
    if (gone <= 0) return;
    const size_t entry = Table() != nullptr ? NumberBytes() : sizeof(CWordEntry);
    char* block = static_cast<char*>(block_);
    std::memmove(block + entry * static_cast<size_t>(first + 1), block + entry * static_cast<size_t>(first + 1 + gone),
                 entry * static_cast<size_t>(left - gone));
    size_ -= gone;
    return;
  }
  Links& links = *Linkage();
  std::vector<int32_t>& next = links.next;
  int32_t after = next[static_cast<size_t>(first)];
  // Takes count - 1 steps: for links 0, 1, 2, 3 with first 0 and count 3, after goes from 1 to 3.
  // The skipped entries keep their slots and size_ still counts them, so next stays one link per
  // slot.
  for (int32_t k = 1; k < count && after != kNone; ++k) after = next[static_cast<size_t>(after)];
  next[static_cast<size_t>(first)] = after;
  if (after == kNone) links.tail = first;
}

void CWordList::Link() {
  Expand();  // links need word addresses
  auto* links = new Links;
  links->next.resize(static_cast<size_t>(size_));
  for (int32_t i = 0; i < size_; ++i) links->next[static_cast<size_t>(i)] = i + 1 < size_ ? i + 1 : kNone;
  links->head = size_ > 0 ? 0 : kNone;
  links->tail = size_ - 1;
  extension_ = reinterpret_cast<uintptr_t>(links) | kLinkedBit;
}

int32_t CWordList::InsertAfter(int32_t after, CWord* word, int32_t extra) {
  const int32_t i = size_;
  // An empty list has Tail() equal to kNone, so its first entry is a plain append too.
  if (!Linked() && after == Tail()) {
    Push(CWordEntry{word, extra});
    return i;
  }
  if (!Linked()) Link();
  Links& links = *Linkage();
  std::vector<int32_t>& next = links.next;
  int32_t following = kNone;
  if (after == kNone) {
    following = links.head;
    links.head = i;
  } else {
    following = next[static_cast<size_t>(after)];
    next[static_cast<size_t>(after)] = i;
  }
  if (following == kNone) links.tail = i;
  // The entry sits at the block's end wherever it is linked: put at the head of three entries, it
  // gets index 3 and the walk is 3, 0, 1, 2.
  Push(CWordEntry{word, extra});
  next.push_back(following);
  return i;
}

}  // namespace quillet
