// The core dictionary file "DoZezu.dic" and the additions file "Modify.txt":
// checks that prove what the analyzer's look-ups assume, and serialization.
#ifndef QUILLET_TOOLS_DATATOOL_DICTIONARY_FILE_H_
#define QUILLET_TOOLS_DATATOOL_DICTIONARY_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datatool/status.h"

namespace quillet::datatool {

// One (word, tag) entry; the word is GBK.
struct DictEntry {
  std::string word;
  uint16_t tag = 0;
  int32_t frequency = 0;
  int32_t doc_freq = 0;
};

// Buckets of the written file: every pair of bytes from 0x40 to 0xFF.
inline constexpr int32_t kBucketCount = 192 * 192;
// Longest remainder the length byte can hold.
inline constexpr size_t kMaxRemainder = 255;
// Longest word the analyzer's atoms and word items hold.
inline constexpr size_t kMaxWordBytes = 239;
// Most tags one word may have: the tagger keeps 19 candidates.
inline constexpr int kMaxTagsPerWord = 19;
// Largest sum of a word's frequencies over its tags: the analyzer costs a
// word ln(2079997) - ln(sum + 1), which this keeps at 0 or above.
inline constexpr int64_t kMaxWordFrequency = 2079996;
// Longest line of the additions file, newline included.
inline constexpr size_t kMaxAdditionLine = 127;

// RETURNS: the bucket of a word whose first two bytes both lie in 0x40..0xFF
// (so that the index names them alone), else -1.
int32_t BucketOf(std::string_view word);

// Sorts entries into file order: bucket, then remainder as unsigned bytes
// (a prefix first), then tag as an unsigned number.
void SortEntries(std::vector<DictEntry>* entries);

// Cuts the frequencies of every word of sorted entries whose sum over its
// tags exceeds kMaxWordFrequency: each is multiplied by the same factor and
// rounded down. RETURNS: the number of words cut.
size_t CapWordFrequencies(std::vector<DictEntry>* entries);

// Checks sorted entries: every bucket in 1..N-1, words within kMaxWordBytes,
// no NUL byte, strictly ascending (so no duplicate), at most kMaxTagsPerWord
// tags a word with a frequency sum of at most kMaxWordFrequency, tags of one
// or two letters, counts not negative. RETURNS: the first violation found.
Status CheckDictionary(const std::vector<DictEntry>& entries);

// Serializes checked, sorted entries in the file's binary form.
Status WriteDictionary(const std::vector<DictEntry>& entries, std::string* bytes);

// Serializes additions, one line each: word, TAB, frequency, space, docFreq,
// space, tag letters, newline. Refuses words the file form cannot carry (a
// TAB, newline or NUL inside, a bad bucket, a line over kMaxAdditionLine) and
// (word, tag) pairs the core dictionary holds, which the analyzer would ignore.
Status WriteAdditions(const std::vector<DictEntry>& additions,
                      const std::vector<DictEntry>& core, std::string* text);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_DICTIONARY_FILE_H_
