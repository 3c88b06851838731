/*
 * Turns lists of (word, tag) entries into the bytes of the core dictionary and the lines of the
 * additions text. Both the binary form and the checks rest on one order, defined by Before:
 * SortEntries makes it, CapWordFrequencies needs it to find a word's tags side by side, and
 * CheckDictionary proves it. A core list is therefore sorted, then capped, then given to
 * WriteDictionary, which runs the check itself before writing a byte. WriteAdditions keeps the
 * order of its input.
 */
#include "tools/datatool/dictionary_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include "tools/datatool/tag_map.h"

namespace quillet::datatool {
namespace {

std::string_view Remainder(std::string_view word) {
  // The first two bytes are left out because the bucket number already stands for them. The size
  // test keeps substr from throwing on a word shorter than that.
  return word.size() > 2 ? word.substr(2) : std::string_view();
}

// Byte-wise comparison with bytes as unsigned values, a prefix first.
int CompareBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // An empty remainder may be a view with a null pointer, which memcmp must not get even for
  // length 0.
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool Before(const DictEntry& a, const DictEntry& b) {
  const int32_t ba = BucketOf(a.word);
  const int32_t bb = BucketOf(b.word);
  if (ba != bb) return ba < bb;
  const int c = CompareBytes(Remainder(a.word), Remainder(b.word));
  if (c != 0) return c < 0;
  return a.tag < b.tag;
}

void PutInt32(int32_t value, std::string* bytes) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>(v >> shift & 0xFF));
}

void PutUint16(uint16_t value, std::string* bytes) {
  bytes->push_back(static_cast<char>(value & 0xFF));
  bytes->push_back(static_cast<char>(value >> 8));
}

Status EntryError(const DictEntry& entry, const std::string& what) {
  return Status::Error("entry \"" + entry.word + "\"/" + TagText(entry.tag) + ": " + what);
}

Status CheckEntry(const DictEntry& entry) {
  const int32_t bucket = BucketOf(entry.word);
  // Turns away -1 (a short word or a byte below 0x40) and also bucket 0, where words starting with
  // bytes 0x40 0x40 would go.
  if (bucket < 1 || bucket >= kBucketCount) return EntryError(entry, "no bucket can hold it");
  if (entry.word.size() > kMaxWordBytes) return EntryError(entry, "word too long");
  if (Remainder(entry.word).size() > kMaxRemainder) return EntryError(entry, "remainder too long");
  if (entry.word.find('\0') != std::string::npos) return EntryError(entry, "holds a NUL byte");
  if (TagText(entry.tag).empty() || PackTag(TagText(entry.tag)) != entry.tag) {
    return EntryError(entry, "tag is not one or two letters");
  }
  if (entry.frequency < 0 || entry.doc_freq < 0) return EntryError(entry, "negative count");
  return Status::Ok();
}

}  // namespace

int32_t BucketOf(std::string_view word) {
  if (word.size() < 2) return -1;
  const int b0 = static_cast<unsigned char>(word[0]);
  const int b1 = static_cast<unsigned char>(word[1]);
  if (b0 < 0x40 || b1 < 0x40) return -1;
  // Bytes B0 A1 give 112 * 192 + 97 = 21601. Both differences are at most 191, so the result stays
  // below kBucketCount.
  return (b0 - 0x40) * 192 + (b1 - 0x40);
}

void SortEntries(std::vector<DictEntry>* entries) {
  std::stable_sort(entries->begin(), entries->end(), Before);
}

size_t CapWordFrequencies(std::vector<DictEntry>* entries) {
  size_t capped = 0;
  for (size_t first = 0; first < entries->size();) {
    size_t end = first;
    int64_t sum = 0;
    for (; end < entries->size() && (*entries)[end].word == (*entries)[first].word; ++end) {
      sum += (*entries)[end].frequency;
    }
    if (sum > kMaxWordFrequency) {
      for (size_t i = first; i < end; ++i) {
        int32_t& f = (*entries)[i].frequency;
        // The product needs 64 bits, and rounding down keeps the new sum within the cap. Tags with
        // 3000000 and 1000000 become 1559997 and 519999, together exactly 2079996.
        f = static_cast<int32_t>(int64_t{f} * kMaxWordFrequency / sum);
      }
      ++capped;
    }
    first = end;
  }
  return capped;
}

Status CheckDictionary(const std::vector<DictEntry>& entries) {
  int tags_of_word = 0;
  int64_t frequency_of_word = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const DictEntry& entry = entries[i];
    if (Status s = CheckEntry(entry); !s.ok()) return s;
    const bool same_word = i > 0 && entries[i - 1].word == entry.word;
    // An equal (word, tag) pair is not before its predecessor either, so duplicates fail here too.
    // The order also puts a word's tags together, which the running counts below rely on.
    if (i > 0 && !Before(entries[i - 1], entry)) {
      return EntryError(entry, "out of order or repeated after \"" + entries[i - 1].word + "\"");
    }
    tags_of_word = same_word ? tags_of_word + 1 : 1;
    frequency_of_word = same_word ? frequency_of_word + entry.frequency : entry.frequency;
    if (tags_of_word > kMaxTagsPerWord) return EntryError(entry, "word has too many tags");
    if (frequency_of_word > kMaxWordFrequency) {
      return EntryError(entry, "frequencies of the word add up to more than " +
                                   std::to_string(kMaxWordFrequency) + " (a cost below 0)");
    }
  }
  if (entries.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Status::Error("too many entries");
  }
  return Status::Ok();
}

Status WriteDictionary(const std::vector<DictEntry>& entries, std::string* bytes) {
  if (Status s = CheckDictionary(entries); !s.ok()) return s;
  bytes->clear();
  PutInt32(kBucketCount, bytes);
  size_t next = 0;
  // An empty bucket still gets its count of 0, so the position of a count tells its bucket. One
  // pass over the sorted entries fills them; an empty list gives 4 + 36864 * 4 = 147460 bytes.
  for (int32_t bucket = 0; bucket < kBucketCount; ++bucket) {
    size_t end = next;
    while (end < entries.size() && BucketOf(entries[end].word) == bucket) ++end;
    PutInt32(static_cast<int32_t>(end - next), bytes);
    for (; next < end; ++next) {
      const DictEntry& entry = entries[next];
      const std::string_view rest = Remainder(entry.word);
      PutUint16(entry.tag, bytes);
      PutInt32(entry.frequency, bytes);
      PutInt32(entry.doc_freq, bytes);
      // Fits one byte, since CheckEntry limits a word to 239 bytes and so the rest to 237.
      bytes->push_back(static_cast<char>(rest.size()));
      bytes->append(rest);
    }
  }
  return Status::Ok();
}

Status WriteAdditions(const std::vector<DictEntry>& additions,
                      const std::vector<DictEntry>& core, std::string* text) {
  std::set<std::pair<std::string, uint16_t>> known;
  for (const DictEntry& entry : core) known.emplace(entry.word, entry.tag);
  text->clear();
  for (const DictEntry& entry : additions) {
    if (Status s = CheckEntry(entry); !s.ok()) return s;
    if (entry.word.find_first_of("\t\r\n") != std::string::npos) {
      return EntryError(entry, "holds a TAB or line end");
    }
    // Each accepted addition joins the set, so one test finds both a clash with the core and a
    // repeat within the list. The same word with another tag passes.
    if (!known.emplace(entry.word, entry.tag).second) {
      return EntryError(entry, "already in the core dictionary or listed twice");
    }
    const std::string line = entry.word + "\t" + std::to_string(entry.frequency) + " " +
                             std::to_string(entry.doc_freq) + " " + TagText(entry.tag) + "\n";
    if (line.size() > kMaxAdditionLine) return EntryError(entry, "line too long");
    text->append(line);
  }
  return Status::Ok();
}

}  // namespace quillet::datatool
