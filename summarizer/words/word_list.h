// CWordList: a list of references to words (not owned), each with a signed
// extra value (a sentence list's position gap; 0 in keyword lists).
// Entries live in one block. While every entry was appended at the tail (a
// sentence's word list) the block is in list order and no links are kept; a
// list that has an entry inserted elsewhere (the sorted keyword list) keeps
// one link per entry from then on. A finished sentence's list is compacted:
// its words become their numbers in the document's word table (2-byte
// entries while every number is below 65536, else 4-byte) and the extra
// values, which no stage reads once the sentence is made, are not kept.
// Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_WORDS_WORD_LIST_H_
#define QUILLET_SUMMARIZER_WORDS_WORD_LIST_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

class CWord;

// Storage that a compacted list may move its entries to: it outlives the
// list and is given back by its owner, never by the list.
class CEntryStorage {
 public:
  // `bytes` bytes aligned to 4. Throws std::bad_alloc.
  virtual void* Take(size_t bytes) = 0;

 protected:
  ~CEntryStorage() = default;
};

// 12 bytes: a document holds about one entry for every three bytes of text.
struct __attribute__((packed, aligned(4))) CWordEntry {
  CWord* word = nullptr;
  int32_t extra = 0;
};
static_assert(sizeof(CWordEntry) == 12);

// How a sentence ends, judged on the tag of its last word entry (abstract
// selection): "/w" punctuated; "/nx" or "/m" western; any other tag Chinese.
enum class SentenceEnding { kPunctuated, kWestern, kChinese };

class CWordList {
 public:
  static constexpr int32_t kNone = -1;  // index of no entry

  CWordList() = default;
  virtual ~CWordList();
  CWordList(const CWordList&) = delete;
  CWordList& operator=(const CWordList&) = delete;

  // Appends a new entry at the tail (CMutWordList inserts sorted instead).
  virtual void Add(CWord* word, int32_t extra);
  // True here; CMutWordList admits keywords and weighs them.
  virtual bool Accept(CWord* word, int32_t total);

  // Plain append at the tail, whatever the list's Add does.
  void Append(CWord* word, int32_t extra);
  // Frees all entries; the words are untouched.
  void RemoveAll();
  // Replaces the `count` entries from entry `first` on (fewer if the list ends
  // first) by one entry for `word` with `extra`, which keeps index `first`.
  // Indices of entries behind the run may change; Next(first) is the entry
  // that followed the run.
  // REQUIRES: `first` is an entry of this list; count >= 1.
  void ReplaceRun(int32_t first, int32_t count, CWord* word, int32_t extra);
  // Releases the block's spare room (a finished sentence's list) and, when
  // every entry's word belongs to one document word table and the list is
  // in block order, keeps the entries as word numbers from then on, two
  // bytes each when every number fits: their extra values read as 0
  // afterwards. Numbered entries move to `storage` when one is given (the
  // list then refers to them without owning them; a later change that needs
  // more room, or a number that no longer fits, copies them out again).
  void ShrinkToFit(CEntryStorage* storage = nullptr);
  // Sets the word of entry i (the extra value stays).
  void SetWord(int32_t i, CWord* word);
  // Takes over the entries of `other`, which is left empty; entries held
  // before are freed.
  void TakeEntries(CWordList& other);

  // Sum of the weights of all entries but the last, plus the last entry's
  // weight unless the sentence ends punctuated; sets *ending. Defined with the
  // abstract selection. REQUIRES: at least one entry.
  double Score(SentenceEnding* ending) const;

  // Walking the list: for (int32_t i = Head(); i != kNone; i = Next(i)) Entry(i).
  // Indices stay valid until RemoveAll or ReplaceRun. Entries are values;
  // change them with SetWord or ReplaceRun.
  bool Empty() const { return size_ == 0; }
  int32_t Size() const { return size_; }
  int32_t Head() const { return !Linked() ? (Empty() ? kNone : 0) : Linkage()->head; }
  int32_t Tail() const { return !Linked() ? size_ - 1 : Linkage()->tail; }
  int32_t Next(int32_t i) const {
    if (Linked()) return Linkage()->next[static_cast<size_t>(i)];
    return i + 1 < size_ ? i + 1 : kNone;
  }
  CWordEntry Entry(int32_t i) const {
    if (const std::vector<CWord*>* table = Table(); table != nullptr) return CWordEntry{(*table)[Number(i)], 0};
    return Entries()[i];
  }

  // A hint that the entries will be read soon (they may be far in memory).
  void PrefetchEntries() const { __builtin_prefetch(block_); }

  // A compacted list's word numbers (numbers in the document's word table,
  // as Entry reads them): Size() of them in list order, in one of two widths.
  struct NumberSpan {
    const uint16_t* narrow = nullptr;  // set when every number fits in 16 bits
    const uint32_t* wide = nullptr;    // set otherwise
    uint32_t operator[](size_t i) const { return narrow != nullptr ? narrow[i] : wide[i]; }
  };
  // A compacted list in block order: sets *numbers and *table and returns
  // true. False (nothing set) for any other list. Valid until the list
  // changes.
  bool WordNumbers(NumberSpan* numbers, const std::vector<CWord*>** table) const {
    if (Table() == nullptr) return false;  // a linked list has no table
    *table = Table();
    *numbers = narrow_ ? NumberSpan{.narrow = Narrow()} : NumberSpan{.wide = Wide()};
    return true;
  }

  // Range-for over the entries in list order.
  template <typename List, typename Value>
  class Iter {
   public:
    Iter(List* list, int32_t i) : list_(list), i_(i) {}
    Value operator*() const { return list_->Entry(i_); }
    Iter& operator++() { i_ = list_->Next(i_); return *this; }
    bool operator!=(const Iter& o) const { return i_ != o.i_; }
    bool operator==(const Iter& o) const { return i_ == o.i_; }
   private:
    List* list_;
    int32_t i_;
  };
  Iter<const CWordList, CWordEntry> begin() const { return {this, Head()}; }
  Iter<const CWordList, CWordEntry> end() const { return {this, kNone}; }

 protected:
  // Links a new entry after entry `after` (at the head when kNone); returns its index.
  int32_t InsertAfter(int32_t after, CWord* word, int32_t extra);

 private:
  // From block order to links: entry i links to i + 1.
  void Link();
  void Push(CWordEntry entry);
  void Resize(int32_t capacity);
  // From word numbers back to word addresses (before any other change).
  void Expand();
  // From 2-byte word numbers to 4-byte ones, in a block of the list's own.
  void Widen();
  // The block lies in a CEntryStorage: it holds entries but no room of its
  // own (capacity 0), and is never freed or grown in place.
  bool Borrowed() const { return block_ != nullptr && capacity_ == 0; }
  void FreeBlock();

  struct Links {
    std::vector<int32_t> next;  // the next entry of each entry
    int32_t head = kNone;
    int32_t tail = kNone;
  };
  // 32 bytes a list, as a sentence holds one: the block (malloc'ed, entries
  // are trivially copyable, or borrowed once compacted into storage), its
  // counts, and the word table once compacted or the links once linked.
  CWordEntry* Entries() const { return static_cast<CWordEntry*>(block_); }  // while Table() is null
  // While Table() is set: a word's number in it, two bytes each while
  // narrow_, else four.
  uint16_t* Narrow() const { return static_cast<uint16_t*>(block_); }
  uint32_t* Wide() const { return static_cast<uint32_t*>(block_); }
  uint32_t Number(int32_t i) const { return narrow_ ? Narrow()[i] : Wide()[i]; }
  size_t NumberBytes() const { return narrow_ ? sizeof(uint16_t) : sizeof(uint32_t); }
  void* block_ = nullptr;
  int32_t size_ = 0;
  // The block's room in entries (0 for a borrowed block), and whether the
  // numbers are narrow (while Table() is set), in one 4-byte field.
  static constexpr int32_t kMostCapacity = (int32_t{1} << 30) - 1;
  int32_t capacity_ : 31 = 0;
  uint32_t narrow_ : 1 = 0;
  // A list is never both compacted and linked (the links need word
  // addresses), so the word table and the links (owned) share one field,
  // the links marked by its low bit; 0: neither, the block in list order.
  static constexpr uintptr_t kLinkedBit = 1;
  uintptr_t extension_ = 0;
  bool Linked() const { return (extension_ & kLinkedBit) != 0; }
  Links* Linkage() const { return Linked() ? reinterpret_cast<Links*>(extension_ & ~kLinkedBit) : nullptr; }
  const std::vector<CWord*>* Table() const {
    return Linked() ? nullptr : reinterpret_cast<const std::vector<CWord*>*>(extension_);
  }
  void SetTable(const std::vector<CWord*>* table) { extension_ = reinterpret_cast<uintptr_t>(table); }
  void DropLinks();  // deletes the links, if any; the field then holds neither
};
static_assert(sizeof(CWordList) == 32);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_WORDS_WORD_LIST_H_
