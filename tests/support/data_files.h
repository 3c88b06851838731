// Writers of the analyzer's and the pipeline's data files in their exact
// formats, from in-memory lists, for tests.
//
//   DictionaryBytes  "DoZezu.dic"   (binary core dictionary)
//   AdditionsText    "Modify.txt"   (text dictionary additions)
//   TagModelBytes    "lexical.ctx"  (binary tag statistics)
//   StopWordBytes    "StopWord.dic" (binary stop-word list)
//
// Words and tags are GBK byte strings; a tag is written as its letters ("n",
// "nx"). The functions return the file's bytes; WriteFile stores them.
#ifndef QUILLET_TESTS_SUPPORT_DATA_FILES_H_
#define QUILLET_TESTS_SUPPORT_DATA_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::testing {

// A dictionary entry: the whole word (first character included).
struct DictWord {
  std::string word;
  std::string tag;  // one or two letters
  int32_t frequency = 0;
  int32_t doc_freq = 0;
};

// The 16-bit tag value of one or two letters ("nx" -> 0x6E78, "m" -> 0x6D00).
uint16_t TagValue(const std::string& letters);

// "DoZezu.dic" with bucket_count buckets. With sort (the default) the entries
// of each bucket are put in the order the dictionary requires; otherwise
// they keep the order given. Words whose bucket lies outside 0..N-1 are left
// out. Every word must be at least one byte long.
std::string DictionaryBytes(const std::vector<DictWord>& words, int32_t bucket_count = 192 * 192,
                            bool sort = true);

// "Modify.txt": one line "word<TAB>frequency docFreq tag\n" per entry.
std::string AdditionsText(const std::vector<DictWord>& words);

// One record of "lexical.ctx": frequencies has T values, counts T * T (row i
// for the earlier tag, column j for the following one).
struct TagRecord {
  int32_t key = 0;
  int32_t total = 0;
  std::vector<int32_t> frequencies;
  std::vector<int32_t> counts;
};

// "lexical.ctx" with the tag values (ascending) and the records.
std::string TagModelBytes(const std::vector<int32_t>& tags, const std::vector<TagRecord>& records);

// "StopWord.dic"; sorted unless sort is false.
std::string StopWordBytes(std::vector<std::string> words, bool sort = true);

// Little-endian 32-bit value, for hand-made damaged files.
std::string Int32Bytes(int32_t value);

// Writes bytes to path, replacing the file. Fails the current test on error.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_SUPPORT_DATA_FILES_H_
