#include "lexora/dictionary.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "lexora/file_bytes.h"

namespace quillet {

// The file entries of a bucket are entries [first, first + count) of the
// arena; added entries form a list in ascending order.
struct LexDictionary::Bucket {
  uint32_t first = 0;
  uint32_t count : 31 = 0;
  uint32_t sorted : 1 = 1;  // file entries in ascending order: prefix search may bisect
  AddedEntry* added = nullptr;
};

// An added entry and its remainder share one block.
struct LexDictionary::AddedEntry {
  AddedEntry* next;
  WordEntry entry;
};

namespace {

// Bytes of a file entry before its remainder: tag, frequency, docFreq, length.
constexpr size_t kEntryHeaderBytes = 2 + 4 + 4 + 1;
// Arena bytes of a file entry besides its text: the entry and its key.
constexpr size_t kFileEntryBytes = sizeof(WordEntry) + sizeof(uint32_t);
// Remainders this short live in their key.
constexpr size_t kInlineTextBytes = 3;

// A stored key (bytes in text order) as a number that orders as the bytes do.
inline uint32_t LoadKey(const uint32_t* stored) {
  uint32_t raw;
  std::memcpy(&raw, stored, 4);
  if constexpr (std::endian::native == std::endian::little) raw = __builtin_bswap32(raw);
  return raw;
}
// Longest tag word of "Modify.txt".
constexpr size_t kMaxTagWordBytes = 3;

// The word's remainder: the bytes after its first two ("" for shorter words).
const char* Remainder(const char* word) {
  if (word[0] == '\0') return word;
  if (word[1] == '\0') return word + 1;
  return word + 2;
}

// The first four bytes of a NUL-terminated text, big-endian, zero after the
// terminator: keys order as the texts' first four bytes do.
// Without branches: each byte is read from the next place while the text
// goes on, else from its terminator again, so nothing past it is read.
uint32_t KeyOf(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const uint32_t b0 = p[0];
  p += b0 != 0;
  const uint32_t b1 = p[0];
  p += b1 != 0;
  const uint32_t b2 = p[0];
  p += b2 != 0;
  const uint32_t b3 = p[0];
  return b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

// Byte-wise comparison (as strcmp orders texts) of a file entry's remainder
// with its key against rest with its key; the entry's text is read only when
// the keys cannot decide.
int CompareText(const WordEntry& entry, uint32_t entry_key, const char* rest, uint32_t key) {
  if (entry_key != key) return entry_key < key ? -1 : 1;
  if ((key & 0xFF) == 0) return 0;  // both ended within their first four bytes
  return std::strcmp(entry.Text() + 4, rest + 4);
}

int CompareTag(PosTag own, int32_t tag) {
  if (tag == kAnyTag) return 0;
  const int32_t value = own;
  return value < tag ? -1 : (value > tag ? 1 : 0);
}

// Entry order: remainder by unsigned byte comparison, then tag (skipped when
// the tag is kAnyTag).
int Compare(const WordEntry& entry, const char* rest, int32_t tag) {
  const int by_text = std::strcmp(entry.Text(), rest);
  return by_text != 0 ? by_text : CompareTag(entry.tag, tag);
}

bool BeginsWith(const char* text, const char* prefix, size_t prefix_length) {
  return std::strncmp(text, prefix, prefix_length) == 0;
}

// Entry a before or equal to entry b in entry order, their keys deciding
// the text wherever they can.
bool AscendingByKeys(const WordEntry& a, uint32_t key_a, const WordEntry& b, uint32_t key_b) {
  const int by_text = CompareText(a, key_a, b.Text(), key_b);
  return by_text < 0 || (by_text == 0 && a.tag <= b.tag);
}

// Asks the processor to bring the line at p into its cache.
inline void Prefetch(const void* p) {
#if defined(__x86_64__)
  // Written out: GCC takes a function that only calls __builtin_prefetch for
  // one without effect and may drop calls to it.
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// The first of count entries for which below (i) is 0, when below holds for
// a prefix of them: bisection whose step is arithmetic, not a branch (the
// branch mispredicted every other step). Entries before low are below, and
// the first one not below is at most low + n. keys, when given, are the
// entries' keys, which below reads: both keys the next step may read are
// asked for while this step waits for its own, so that a search of a large
// bucket does not wait for memory once a step.
template <class Below>
uint32_t FirstNotBelow(uint32_t count, const Below& below, const uint32_t* keys = nullptr) {
  constexpr uint32_t kKeysALine = 16;
  uint32_t low = 0;
  uint32_t n = count;
  while (n > 1) {
    const uint32_t half = n / 2;
    const uint32_t rest = n - half;
    if (keys != nullptr && rest > kKeysALine) {
      Prefetch(&keys[low + rest / 2 - 1]);
      Prefetch(&keys[low + half + rest / 2 - 1]);
    }
    low += half & (0u - below(low + half - 1));
    n = rest;
  }
  if (n == 1) low += below(low);
  return low;
}

// FirstNotBelow over entries [from, count), all entries before from being
// below: probes at from, from + 1, from + 3, ... until one is not below, then
// bisects the last gap, so a near answer costs a few probes.
template <class Below>
uint32_t GallopFirstNotBelow(uint32_t from, uint32_t count, const Below& below, const uint32_t* keys) {
  uint32_t low = from;
  uint32_t high = count;
  for (uint32_t span = 1;; span *= 2) {
    const uint32_t probe = low + span - 1;
    if (probe >= count) break;
    if (!below(probe)) {
      high = probe;
      break;
    }
    low = probe + 1;
  }
  return low + FirstNotBelow(high - low, [&](uint32_t i) -> uint32_t { return below(low + i); }, keys + low);
}

// Parses a decimal int32 as "%d" does (white space, sign, digits) from *p.
bool ParseInt(const char** p, int32_t* out) {
  const char* s = *p;
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(s, &end, 10);
  if (end == s || errno != 0 || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *out = static_cast<int32_t>(value);
  *p = end;
  return true;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int BucketIndex(const char* word) {
  const int b0 = static_cast<unsigned char>(word[0]);
  if (b0 == 0) return -1;
  const int b1 = static_cast<unsigned char>(word[1]);
  return (b0 - 0x40) * 192 + (b1 - 0x40);
}

LexDictionary::LexDictionary() : identity_(std::make_shared<char>()) {}
LexDictionary::~LexDictionary() = default;

void LexDictionary::Clear() {
  identity_ = std::make_shared<char>();
  bucket_count_ = 0;
  buckets_.clear();
  buckets_.shrink_to_fit();
  arena_.reset();
  arena_size_ = 0;
  entries_ = nullptr;
  keys_ = nullptr;
  added_blocks_.clear();
}

bool LexDictionary::Load(const std::string& path, DataFileReport* report) {
  Clear();
  DataFileReport ignored;
  DataFileReport& found = report != nullptr ? *report : ignored;
  found = DataFileReport{};
  FileBytes file;
  const bool opened = file.Read(path);
  found.Opened(opened, file);
  if (!opened) return false;
  ByteReader in(file.data(), file.size());

  int32_t declared = 0;
  if (!in.ReadI32(&declared)) {
    found.damage = "too short for its bucket count";
    return true;
  }
  if (declared <= 0) {
    found.damage = "bucket count " + std::to_string(declared) + " is not positive";
    return true;
  }
  const int32_t count = declared < kMaxBuckets ? declared : kMaxBuckets;

  // First walk: how many complete entries each bucket has, and their text.
  // Reading stops at a negative count or at the first incomplete entry.
  buckets_.resize(static_cast<size_t>(count));
  size_t entries = 0;
  size_t text_bytes = 0;
  const size_t arena_limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  const size_t body = in.position();
  bool damaged = false;
  for (int32_t b = 0; b < count && !damaged; ++b) {
    int32_t c = 0;
    if (!in.ReadI32(&c) || c < 0) {
      found.damage = "bucket " + std::to_string(b) +
                     (c < 0 ? " has a negative entry count" : ": the file ends before its count");
      break;
    }
    buckets_[b].first = static_cast<uint32_t>(entries);
    for (int32_t e = 0; e < c; ++e) {
      if (!in.Has(kEntryHeaderBytes)) { damaged = true; break; }
      in.Skip(kEntryHeaderBytes - 1);
      const size_t length = in.ReadU8();
      if (!in.Has(length) ||
          (entries + 1) * kFileEntryBytes + text_bytes + length + 1 > arena_limit) {
        damaged = true;
        break;
      }
      in.Skip(length);
      ++entries;
      if (length > kInlineTextBytes) text_bytes += length + 1;
      ++buckets_[b].count;
    }
    if (damaged) {
      found.damage = "entry " + std::to_string(buckets_[b].count) + " of bucket " +
                     std::to_string(b) + " is cut short by the end of the file";
    }
  }
  // Bytes past the last bucket, when every declared bucket was read.
  if (found.damage.empty() && declared <= kMaxBuckets && in.remaining() > 0) {
    found.damage = std::to_string(in.remaining()) + " bytes follow the last bucket";
  }

  // Second walk: fill the arena: entries, their keys, their texts.
  arena_size_ = entries * kFileEntryBytes + text_bytes;
  arena_ = MakeZeroed<char[]>(arena_size_ > 0 ? arena_size_ : 1);
  auto* slots = reinterpret_cast<WordEntry*>(arena_.get());
  entries_ = slots;
  keys_ = reinterpret_cast<uint32_t*>(arena_.get() + entries * sizeof(WordEntry));
  char* text = arena_.get() + entries * kFileEntryBytes;
  in.Seek(body);
  size_t next = 0;
  for (int32_t b = 0; b < count; ++b) {
    Bucket& bucket = buckets_[b];
    if (next == entries) break;
    int32_t c = 0;
    in.ReadI32(&c);
    for (uint32_t e = 0; e < bucket.count; ++e) {
      WordEntry* entry = new (&slots[next++]) WordEntry{};
      entry->tag = in.ReadU16();
      entry->frequency = in.ReadI32Unchecked();
      entry->doc_freq = in.ReadI32Unchecked();
      entry->length = in.ReadU8();
      // The key holds the remainder's first four bytes, zero after its end:
      // a remainder of up to three bytes is its own NUL-terminated text.
      char* key = reinterpret_cast<char*>(&keys_[next - 1]);
      char key_bytes[4] = {0, 0, 0, 0};
      const char* from = in.current();
      const size_t key_span = std::min<size_t>(entry->length, 4);
      for (size_t i = 0; i < key_span && from[i] != '\0'; ++i) key_bytes[i] = from[i];
      std::memcpy(key, key_bytes, 4);
      char* own = key;
      if (entry->length > kInlineTextBytes) {
        std::memcpy(text, in.current(), entry->length);
        text[entry->length] = '\0';
        own = text;
        text += entry->length + 1;
      }
      in.Skip(entry->length);
      entry->text_offset = static_cast<int32_t>(own - reinterpret_cast<char*>(entry));
      if (e > 0 && !AscendingByKeys(slots[next - 2], LoadKey(&keys_[next - 2]), *entry,
                                    LoadKey(&keys_[next - 1]))) {
        bucket.sorted = 0;
      }
    }
    if (!bucket.sorted && found.damage.empty()) {
      found.damage = "the entries of bucket " + std::to_string(b) + " are not in ascending order";
    }
  }
  bucket_count_ = count;
  found.entries = entries;
  return true;
}

AdditionLineParse ParseAdditionLine(char* line, AdditionLine* out) {
  char* tab = std::strchr(line, '\t');
  if (tab == nullptr) return AdditionLineParse::kNoTab;
  const char* p = tab + 1;
  int32_t frequency = 0;
  int32_t doc_freq = 0;
  if (!ParseInt(&p, &frequency) || !ParseInt(&p, &doc_freq)) return AdditionLineParse::kBadNumbers;
  while (IsSpace(*p)) ++p;
  const char* tag_word = p;
  while (*p != '\0' && !IsSpace(*p)) ++p;
  const size_t tag_length = static_cast<size_t>(p - tag_word);
  if (tag_length == 0 || tag_length > kMaxTagWordBytes) return AdditionLineParse::kBadTag;
  *tab = '\0';
  out->word = line;
  out->tag = static_cast<PosTag>((static_cast<unsigned char>(tag_word[0]) << 8) |
                                 static_cast<unsigned char>(tag_length > 1 ? tag_word[1] : 0));
  out->frequency = frequency;
  out->doc_freq = doc_freq;
  return AdditionLineParse::kEntry;
}

bool LexDictionary::LoadAdditions(const std::string& path, DataFileReport* report) {
  FileBytes file;
  const bool opened = file.Read(path);
  if (report != nullptr) {
    *report = DataFileReport{};
    report->Opened(opened, file);
  }
  if (!opened) return false;
  size_t added = 0;
  const char* data = file.data();
  const size_t size = file.size();
  char line[kAdditionLineBytes + 1];
  size_t at = 0;
  while (at < size) {
    // One piece: up to the line feed (kept) or kAdditionLineBytes bytes.
    size_t n = 0;
    while (n < kAdditionLineBytes && at < size) {
      const char c = data[at++];
      line[n++] = c;
      if (c == '\n') break;
    }
    line[n] = '\0';
    AdditionLine entry;
    const AdditionLineParse parsed = ParseAdditionLine(line, &entry);
    if (parsed == AdditionLineParse::kNoTab) break;
    if (parsed != AdditionLineParse::kEntry) continue;
    added += Add(entry.word, entry.tag, entry.frequency, entry.doc_freq) == AddResult::kAdded;
  }
  if (report != nullptr) report->entries = added;
  return true;
}

AddResult LexDictionary::Add(const char* word, PosTag tag, int32_t frequency, int32_t doc_freq) {
  const int index = BucketIndex(word);
  if (index < 0 || index >= bucket_count_) return AddResult::kOutOfRange;
  Bucket& bucket = buckets_[index];
  const char* rest = Remainder(word);
  if (FindInFile(bucket, rest, tag) != nullptr || FindAdded(bucket, rest, tag) != nullptr) {
    return AddResult::kExists;
  }

  std::shared_ptr<const void> identity = std::make_shared<char>();  // before anything changes
  const size_t length = std::strlen(rest);
  std::unique_ptr<char[]> block(new char[sizeof(AddedEntry) + length + 1]);
  auto* added = new (block.get()) AddedEntry{nullptr, WordEntry{}};
  char* text = block.get() + sizeof(AddedEntry);
  std::memcpy(text, rest, length + 1);
  added->entry.text_offset = static_cast<int32_t>(text - reinterpret_cast<char*>(&added->entry));
  added->entry.tag = tag;
  added->entry.length = static_cast<uint8_t>(length);
  added->entry.frequency = frequency;
  added->entry.doc_freq = doc_freq;

  // The block is owned before it is linked: a failed push_back must not
  // leave the list pointing at freed memory.
  added_blocks_.push_back(std::move(block));
  AddedEntry** link = &bucket.added;
  while (*link != nullptr && Compare((*link)->entry, rest, tag) < 0) link = &(*link)->next;
  added->next = *link;
  *link = added;
  identity_ = std::move(identity);
  return AddResult::kAdded;
}

const LexDictionary::Bucket* LexDictionary::BucketOf(const char* word) const {
  const int index = BucketIndex(word);
  if (index < 1 || index >= bucket_count_) return nullptr;
  return &buckets_[index];
}

// In an ordered bucket the search ends on an entry of (rest, tag) that the
// bisection below would also end on: the first one (as BisectFile gives for
// kAnyTag) or the only one; for a tag held twice BisectFile decides.
const WordEntry* LexDictionary::FindInFile(const Bucket& bucket, const char* rest,
                                           int32_t tag) const {
  if (!bucket.sorted) return BisectFile(bucket, rest, tag);
  const WordEntry* entries = entries_ + bucket.first;
  const uint32_t* keys = keys_ + bucket.first;
  const uint32_t key = KeyOf(rest);
  const bool long_rest = (key & 0xFF) != 0;
  // Entry i against (rest, tag) in entry order.
  auto order = [&](uint32_t i) {
    const uint32_t k = LoadKey(&keys[i]);
    if (k != key) return k < key ? -1 : 1;
    const int by_text = long_rest ? std::strcmp(entries[i].Text() + 4, rest + 4) : 0;
    return by_text != 0 ? by_text : CompareTag(entries[i].tag, tag);
  };
  // order (i) < 0, with the keys alone deciding by a compare, not a branch.
  auto below = [&](uint32_t i) -> uint32_t {
    const uint32_t k = LoadKey(&keys[i]);
    if (k == key) return order(i) < 0;
    return k < key;
  };
  const uint32_t low = FirstNotBelow(bucket.count, below, keys);  // first entry not below (rest, tag)
  if (low == bucket.count || order(low) != 0) return nullptr;
  if (tag != kAnyTag && low + 1 < bucket.count && order(low + 1) == 0) {
    return BisectFile(bucket, rest, tag);
  }
  return &entries[low];
}

const WordEntry* LexDictionary::FindInFileFrom(const Bucket& bucket, const char* rest,
                                               int32_t tag, uint32_t first) const {
  // The entries of rest follow first in tag order: the first not below
  // (rest, tag) is found by stepping over the lower tags, as FindInFile's
  // bisection would find it.
  const WordEntry* entries = entries_ + bucket.first;
  const uint32_t* keys = keys_ + bucket.first;
  const uint32_t key = KeyOf(rest);
  auto same_text = [&](uint32_t i) {
    return CompareText(entries[i], LoadKey(&keys[i]), rest, key) == 0;
  };
  uint32_t low = first - bucket.first;
  while (low < bucket.count && same_text(low) && CompareTag(entries[low].tag, tag) < 0) ++low;
  if (low == bucket.count || !same_text(low) || CompareTag(entries[low].tag, tag) != 0) {
    return nullptr;
  }
  if (tag != kAnyTag && low + 1 < bucket.count && same_text(low + 1) &&
      CompareTag(entries[low + 1].tag, tag) == 0) {
    return BisectFile(bucket, rest, tag);
  }
  return &entries[low];
}

const LexDictionary::Bucket* LexDictionary::BucketOfRef(const char* word, int32_t entry_ref) const {
  if (entry_ref <= 0) return nullptr;
  const Bucket* bucket = BucketOf(word);
  if (bucket == nullptr || !bucket->sorted) return nullptr;
  const auto first = static_cast<uint32_t>(entry_ref - 1);
  return first >= bucket->first && first - bucket->first < bucket->count ? bucket : nullptr;
}

int LexDictionary::GetTagsAt(const char* word, int32_t entry_ref, TagFreq* out, int capacity) const {
  const Bucket* bucket = BucketOfRef(word, entry_ref);
  if (bucket == nullptr) return GetTags(word, out, capacity);
  return CollectTags(*bucket, entry_ref - 1, Remainder(word), out, capacity);
}

int32_t LexDictionary::DocFreqAt(const char* word, int32_t tag, int32_t entry_ref) const {
  const Bucket* bucket = BucketOfRef(word, entry_ref);
  if (bucket == nullptr) return DocFreq(word, tag);
  const char* rest = Remainder(word);
  const WordEntry* entry = FindInFileFrom(*bucket, rest, tag, static_cast<uint32_t>(entry_ref - 1));
  if (entry == nullptr) entry = FindAdded(*bucket, rest, tag);
  return entry != nullptr ? entry->doc_freq : 0;
}

// Bisection over the bucket's file entries that stops at the first match it meets.
const WordEntry* LexDictionary::BisectFile(const Bucket& bucket, const char* rest,
                                           int32_t tag) const {
  const WordEntry* entries = entries_ + bucket.first;
  const uint32_t* keys = keys_ + bucket.first;
  const uint32_t key = KeyOf(rest);
  int low = 0;
  int high = static_cast<int>(bucket.count) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    int order = CompareText(entries[middle], LoadKey(&keys[middle]), rest, key);
    if (order == 0) order = CompareTag(entries[middle].tag, tag);
    if (order == 0) {
      int found = middle;
      if (tag == kAnyTag) {
        while (found > 0 &&
               CompareText(entries[found - 1], LoadKey(&keys[found - 1]), rest, key) == 0) {
          --found;
        }
      }
      return &entries[found];
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

const WordEntry* LexDictionary::FindAdded(const Bucket& bucket, const char* rest,
                                          int32_t tag) const {
  for (const AddedEntry* a = bucket.added; a != nullptr; a = a->next) {
    if (Compare(a->entry, rest, tag) == 0) return &a->entry;
  }
  return nullptr;
}

const WordEntry* LexDictionary::Find(const char* word, int32_t tag) const {
  const Bucket* bucket = BucketOf(word);
  if (bucket == nullptr) return nullptr;
  const char* rest = Remainder(word);
  const WordEntry* entry = FindInFile(*bucket, rest, tag);
  return entry != nullptr ? entry : FindAdded(*bucket, rest, tag);
}

int32_t LexDictionary::Frequency(const char* word, int32_t tag) const {
  const WordEntry* entry = Find(word, tag);
  return entry != nullptr ? entry->frequency : 0;
}

int32_t LexDictionary::DocFreq(const char* word, int32_t tag) const {
  const WordEntry* entry = Find(word, tag);
  return entry != nullptr ? entry->doc_freq : 0;
}

int LexDictionary::CollectTags(const Bucket& bucket, int64_t first, const char* rest,
                               TagFreq* out, int capacity) const {
  int n = 0;
  if (first >= 0) {
    const uint32_t key = KeyOf(rest);
    const size_t end = bucket.first + bucket.count;
    for (size_t i = static_cast<size_t>(first);
         i != end && CompareText(entries_[i], LoadKey(&keys_[i]), rest, key) == 0; ++i) {
      if (n < capacity) out[n++] = TagFreq{entries_[i].tag, entries_[i].frequency};
    }
  }
  const AddedEntry* a = bucket.added;
  while (a != nullptr && std::strcmp(a->entry.Text(), rest) != 0) a = a->next;
  for (; a != nullptr && std::strcmp(a->entry.Text(), rest) == 0; a = a->next) {
    if (n < capacity) out[n++] = TagFreq{a->entry.tag, a->entry.frequency};
  }
  return n;
}

int LexDictionary::GetTags(const char* word, TagFreq* out, int capacity) const {
  const Bucket* bucket = BucketOf(word);
  if (bucket == nullptr) return 0;
  const char* rest = Remainder(word);
  const WordEntry* first = FindInFile(*bucket, rest, kAnyTag);
  return CollectTags(*bucket, first != nullptr ? first - entries_ : -1, rest, out, capacity);
}

const WordEntry* LexDictionary::PrefixIn(const Bucket& bucket, const char* rest,
                                         size_t* rest_length_out, int64_t* file_index,
                                         uint32_t from, uint32_t* low_out,
                                         size_t known_rest_length) const {
  const uint32_t key = KeyOf(rest);
  // The key's bytes are the first ones of rest, zero after its end.
  const size_t rest_length =
      known_rest_length != kUnknownLength
          ? known_rest_length
          : (key & 0xFF) != 0 ? 4 + std::strlen(rest + 4)
                              : (key == 0 ? 0 : 4 - std::countr_zero(key) / 8);
  *rest_length_out = rest_length;
  *file_index = -1;
  const WordEntry* entries = entries_ + bucket.first;
  const uint32_t* keys = keys_ + bucket.first;
  const uint32_t count = bucket.count;
  // An entry begins with rest: for a short rest its key says so alone.
  auto begins_with_rest = [&](uint32_t i) {
    if (rest_length <= 4) {
      const uint32_t mask = rest_length == 0 ? 0 : ~uint32_t{0} << (8 * (4 - rest_length));
      return (LoadKey(&keys[i]) & mask) == key;
    }
    return LoadKey(&keys[i]) == key &&
           BeginsWith(entries[i].Text() + 4, rest + 4, rest_length - 4);
  };
  uint32_t found = count;
  if (rest_length == 0) {
    // Every remainder begins with the empty one.
    if (count > 0) found = 0;
  } else if (bucket.sorted) {
    // Entries that begin with rest follow one another from the first entry
    // not below rest.
    const bool long_rest = (key & 0xFF) != 0;
    auto below = [&](uint32_t i) -> uint32_t {
      const uint32_t k = LoadKey(&keys[i]);
      if (long_rest && k == key) return std::strcmp(entries[i].Text() + 4, rest + 4) < 0;
      return k < key;
    };
    const uint32_t low = from == 0 ? FirstNotBelow(count, below, keys)
                                   : GallopFirstNotBelow(std::min(from, count), count, below, keys);
    if (low_out != nullptr) *low_out = low;
    if (low < count && begins_with_rest(low)) found = low;
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      if (begins_with_rest(i)) {
        found = i;
        break;
      }
    }
  }
  if (found < count) {
    *file_index = static_cast<int64_t>(bucket.first) + found;
    return &entries[found];
  }
  for (const AddedEntry* a = bucket.added; a != nullptr; a = a->next) {
    if (BeginsWith(a->entry.Text(), rest, rest_length)) return &a->entry;
  }
  return nullptr;
}

const WordEntry* LexDictionary::FindPrefix(const char* text) const {
  const Bucket* bucket = BucketOf(text);
  if (bucket == nullptr) return nullptr;
  size_t rest_length = 0;
  int64_t file_index = -1;
  return PrefixIn(*bucket, Remainder(text), &rest_length, &file_index);
}

PrefixLookup LexDictionary::LookUpPrefix(const char* text, TagFreq* tags, int capacity) const {
  PrefixLookup found;
  const Bucket* bucket = BucketOf(text);
  if (bucket == nullptr) return found;
  const char* rest = Remainder(text);
  size_t rest_length = 0;
  int64_t file_index = -1;
  found.entry = PrefixIn(*bucket, rest, &rest_length, &file_index);
  CompleteLookUp(*bucket, text, rest, rest_length, file_index, found, tags, capacity);
  return found;
}

PrefixLookup LexDictionary::LookUpLonger(const char* text, size_t length, PrefixWalk& walk,
                                         TagFreq* tags, int capacity) const {
  PrefixLookup found;
  const int index = BucketIndex(text);
  if (index < 1 || index >= bucket_count_) {
    walk = PrefixWalk{};
    return found;
  }
  const Bucket& bucket = buckets_[index];
  // A text of two bytes or more shares its first two, and so its bucket,
  // with every text that extends it.
  const uint32_t from = walk.bucket == index ? walk.low : 0;
  const char* rest = Remainder(text);
  size_t rest_length = 0;
  int64_t file_index = -1;
  uint32_t low = 0;
  found.entry = PrefixIn(bucket, rest, &rest_length, &file_index, from, &low,
                         static_cast<size_t>(text + length - rest));
  walk.bucket = length >= 2 ? index : -1;
  walk.low = low;
  CompleteLookUp(bucket, text, rest, rest_length, file_index, found, tags, capacity);
  return found;
}

void LexDictionary::CompleteLookUp(const Bucket& bucket, const char* text, const char* rest,
                                   size_t rest_length, int64_t file_index, PrefixLookup& found,
                                   TagFreq* tags, int capacity) const {
  if (found.entry == nullptr) return;
  // The entry begins with rest, so over its stored length it equals rest
  // when that length is not longer or its text ends right after rest. Its
  // text never outruns its stored length, so this is its text ending right
  // after rest, which a file entry's key tells for a short rest without a
  // read of the entry.
  if (file_index >= 0 && rest_length < 4) {
    found.is_word = (LoadKey(&keys_[file_index]) >> (24 - 8 * rest_length) & 0xFF) == 0;
  } else {
    found.is_word = found.entry->length <= rest_length || found.entry->Text()[rest_length] == '\0';
  }
  if (!found.is_word) return;
  // In an ordered bucket a file entry that spells rest is the first equal to
  // it, where the binary search of GetTags would also end.
  if (file_index >= 0 && bucket.sorted) {
    found.tag_count = CollectTags(bucket, file_index, rest, tags, capacity);
    found.entry_ref = static_cast<int32_t>(file_index + 1);
  } else {
    found.tag_count = GetTags(text, tags, capacity);
  }
}

size_t LexDictionary::MemoryUsage() const {
  size_t bytes = arena_size_ + buckets_.capacity() * sizeof(Bucket);
  for (const auto& block : added_blocks_) {
    const auto* added = reinterpret_cast<const AddedEntry*>(block.get());
    bytes += sizeof(AddedEntry) + added->entry.length + 1;
  }
  return bytes + added_blocks_.capacity() * sizeof(std::unique_ptr<char[]>);
}

}  // namespace quillet
