// The core dictionary (file "DoZezu.dic") with its additions ("Modify.txt").
//
// Words are filed in buckets by their first two bytes b0, b1:
// index = (b0 - 0x40) * 192 + (b1 - 0x40); an entry stores only the
// remainder, the bytes after the first two. Within a bucket, entries are in
// ascending order of (remainder by unsigned byte comparison, tag).
// Storage is one arena for all file entries and their texts, plus one small
// block per added entry; nothing else is allocated per entry.
// Filled once by Load, LoadAdditions and Add, read-only afterwards: the const
// members only read (no caches), so any number of threads may look up in one
// dictionary at once. Not thread-safe while loading.
#ifndef QUILLET_LEXORA_DICTIONARY_H_
#define QUILLET_LEXORA_DICTIONARY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lexora/file_bytes.h"
#include "lexora/pos_tag.h"
#include "lexora/zeroed_block.h"

namespace quillet {

// One (word, tag) entry. The remainder text lives in the dictionary's storage
// and is reached through an offset from the entry itself, so entries stay
// where the dictionary put them (no copies).
struct WordEntry {
  int32_t text_offset;  // from this entry's address to its NUL-terminated remainder
  PosTag tag;
  uint8_t length;       // remainder length as stored (kept in 8 bits)
  int32_t frequency;
  int32_t doc_freq;

  const char* Text() const { return reinterpret_cast<const char*>(this) + text_offset; }
};

// A (tag, frequency) pair of GetTags.
struct TagFreq {
  PosTag tag;
  int32_t frequency;
};

// What LookUpPrefix found for a text.
struct PrefixLookup {
  const WordEntry* entry = nullptr;  // FindPrefix (text)
  // The entry compares equal to the text's remainder over the entry's stored
  // length: the text is itself a word, and tag_count pairs are its GetTags.
  bool is_word = false;
  int tag_count = 0;
  // For a word found among the file entries of an ordered bucket, one more
  // than the index of its first entry there, which GetTagsAt and DocFreqAt
  // start from; otherwise 0.
  int32_t entry_ref = 0;
};

// Where a walk of look-ups over ever longer texts stands (LookUpLonger): the
// search for a text that extends the last one starts where the last ended.
// A value-initialised walk starts afresh.
struct PrefixWalk {
  int32_t bucket = -1;  // bucket of the last text when it had two bytes or more
  uint32_t low = 0;     // its first file entry not below the last remainder
};

// Most pairs GetTags hands out: further tags of a word are dropped.
inline constexpr int kMaxWordTags = 19;
// Tag argument of Find and its queries meaning "any tag".
inline constexpr int32_t kAnyTag = -1;
// Buckets that any two bytes can address; a larger count in the file is cut
// to this, which changes no look-up.
inline constexpr int32_t kMaxBuckets = 192 * 192;

// Bucket index of a word from its first two bytes (unsigned); negative for an
// empty word. A one-byte word uses its terminator as second byte.
int BucketIndex(const char* word);

// "Modify.txt" is read in pieces of at most this many bytes, each a line.
inline constexpr size_t kAdditionLineBytes = 127;

// One line of "Modify.txt": "word<TAB>frequency docFreq tag", the numbers
// and the tag (1 to 3 characters, its first two make the value) separated
// by white space.
struct AdditionLine {
  const char* word = nullptr;  // points into the parsed line
  PosTag tag = 0;
  int32_t frequency = 0;
  int32_t doc_freq = 0;
};
enum class AdditionLineParse { kEntry, kNoTab, kBadNumbers, kBadTag };
// Parses a NUL-terminated line, writing a NUL over its first TAB so that
// out->word is the text before it. RETURNS: kEntry with *out filled, or why
// the line is not an entry (kNoTab ends the reading of "Modify.txt"; the
// other lines are skipped).
AdditionLineParse ParseAdditionLine(char* line, AdditionLine* out);

// What Add did.
enum class AddResult { kAdded, kExists, kOutOfRange };

class LexDictionary {
 public:
  LexDictionary();
  ~LexDictionary();
  LexDictionary(const LexDictionary&) = delete;
  LexDictionary& operator=(const LexDictionary&) = delete;

  // Reads "DoZezu.dic", releasing any earlier content. RETURNS: false when the
  // file cannot be opened (dictionary empty). Damaged content is not an
  // error: complete entries up to the damage are kept, the rest dropped.
  // The report, when given, says what was found (damage and entries kept).
  bool Load(const std::string& path, DataFileReport* report = nullptr);
  // Reads "Modify.txt" and Adds each sound line. RETURNS: false when the file
  // cannot be opened. The report's entries counts the entries added.
  bool LoadAdditions(const std::string& path, DataFileReport* report = nullptr);
  // Adds (word, tag) unless its index is outside 0..N-1 (kOutOfRange) or the
  // pair exists (kExists): an addition never changes an entry.
  AddResult Add(const char* word, PosTag tag, int32_t frequency, int32_t doc_freq);

  // The entry of (word, tag), tag kAnyTag meaning the word's first entry; a
  // file entry wins over an added one. RETURNS: null when absent. Pointers
  // stay valid until the next Load or destruction.
  const WordEntry* Find(const char* word, int32_t tag) const;
  bool Contains(const char* word, int32_t tag) const { return Find(word, tag) != nullptr; }
  int32_t Frequency(const char* word, int32_t tag) const;
  int32_t DocFreq(const char* word, int32_t tag) const;
  // Fills out[0 .. capacity-1] with the (tag, frequency) pairs of the word:
  // file entries first, then added ones. RETURNS: the number filled (pairs
  // past capacity are dropped).
  int GetTags(const char* word, TagFreq* out, int capacity) const;
  // The one entry the lattice tests for the text: the first file entry of its
  // bucket whose remainder begins with the text's remainder, else the first
  // such added entry, else null. Logarithmic in the bucket size.
  const WordEntry* FindPrefix(const char* text) const;
  // FindPrefix, and when the entry found is the text itself, GetTags (text,
  // tags, capacity) from the place the search ended, without searching again.
  PrefixLookup LookUpPrefix(const char* text, TagFreq* tags, int capacity) const;
  // LookUpPrefix (text, tags, capacity) for a text of length bytes (its
  // terminator at text[length]) that extends the text of walk's last call,
  // or for any text with a fresh walk; the walk moves on to text. In an
  // ordered bucket the search takes time logarithmic in the distance from
  // the last text's place, not in the bucket size.
  PrefixLookup LookUpLonger(const char* text, size_t length, PrefixWalk& walk, TagFreq* tags,
                            int capacity) const;

  // GetTags and DocFreq for a word whose look-up gave entry_ref (any word
  // with 0): the same answers, without searching the bucket again. A
  // reference that does not fit the word's bucket is ignored.
  int GetTagsAt(const char* word, int32_t entry_ref, TagFreq* out, int capacity) const;
  int32_t DocFreqAt(const char* word, int32_t tag, int32_t entry_ref) const;

  int32_t bucket_count() const { return bucket_count_; }
  // Stands for the dictionary's content: made anew by every change (Load,
  // Add), so that working state kept for one content can tell it is stale.
  // A holder of the shared one keeps its address from being taken again.
  const void* Identity() const { return identity_.get(); }
  std::shared_ptr<const void> SharedIdentity() const { return identity_; }
  // Bytes held by the dictionary's storage (for the benchmarks).
  size_t MemoryUsage() const;

 private:
  struct Bucket;
  struct AddedEntry;

  void Clear();
  const Bucket* BucketOf(const char* word) const;  // null outside 1..N-1
  const WordEntry* FindInFile(const Bucket& bucket, const char* rest, int32_t tag) const;
  // FindInFile in an ordered bucket whose first file entry equal to rest is
  // first (a dictionary-wide index).
  const WordEntry* FindInFileFrom(const Bucket& bucket, const char* rest, int32_t tag,
                                  uint32_t first) const;
  // The ordered bucket of word whose file entries hold entry_ref - 1, or null.
  const Bucket* BucketOfRef(const char* word, int32_t entry_ref) const;
  // Bisection that returns the first entry equal to (rest, tag) that it meets
  // (for kAnyTag, the first entry of rest before it).
  const WordEntry* BisectFile(const Bucket& bucket, const char* rest, int32_t tag) const;
  const WordEntry* FindAdded(const Bucket& bucket, const char* rest, int32_t tag) const;
  // FindPrefix within the bucket; *file_index gets the entry's index among the
  // bucket's file entries, or -1 for an added entry or none. In an ordered
  // bucket the search starts at file entry from, all entries before it being
  // below rest, and *low gets the first entry not below rest.
  const WordEntry* PrefixIn(const Bucket& bucket, const char* rest, size_t* rest_length,
                            int64_t* file_index, uint32_t from = 0, uint32_t* low = nullptr,
                            size_t known_rest_length = kUnknownLength) const;
  static constexpr size_t kUnknownLength = ~size_t{0};
  // LookUpPrefix's last steps, once PrefixIn has found entry.
  void CompleteLookUp(const Bucket& bucket, const char* text, const char* rest, size_t rest_length,
                      int64_t file_index, PrefixLookup& found, TagFreq* tags, int capacity) const;
  // The pairs of GetTags: file entries from first (the first file entry equal
  // to rest, or -1 for none) while equal, then the added ones.
  int CollectTags(const Bucket& bucket, int64_t first, const char* rest, TagFreq* out,
                  int capacity) const;

  int32_t bucket_count_ = 0;
  std::vector<Bucket> buckets_;
  // File entries grouped by bucket, then each entry's key (its remainder's
  // first four bytes, zero-padded, for comparisons that rarely touch the
  // text; a remainder of up to three bytes is read from its key), then the
  // longer remainders.
  ZeroedBlock<char[]> arena_;  // a huge-page block when large: one fault a 2 MiB while it is filled
  size_t arena_size_ = 0;
  const WordEntry* entries_ = nullptr;
  uint32_t* keys_ = nullptr;
  std::vector<std::unique_ptr<char[]>> added_blocks_;  // one entry + text each
  std::shared_ptr<const void> identity_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_DICTIONARY_H_
