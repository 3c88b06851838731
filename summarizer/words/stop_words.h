// CStopWords: the sorted stop-word list read from a StopWord.dic file; answers
// whether a word text is listed. Single-threaded; not copyable.
//
// File: a 4-byte little-endian signed count N, then N entries, each a length
// byte L and L bytes (no terminator). Entries must be in ascending byte order
// for the binary search. Damaged files never crash and never allocate more than
// the file holds: a negative count gives an empty list; entries missing at the
// end of the file count as empty strings (kept virtually, not allocated).
#ifndef QUILLET_SUMMARIZER_WORDS_STOP_WORDS_H_
#define QUILLET_SUMMARIZER_WORDS_STOP_WORDS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class CStopWords {
 public:
  CStopWords() = default;
  virtual ~CStopWords() = default;
  CStopWords(const CStopWords&) = delete;
  CStopWords& operator=(const CStopWords&) = delete;

  // Empties the list, then reads the file at `path` (null or unopenable: stays
  // empty, silently).
  void Load(const char* path);
  // True when the list holds exactly `word` (binary search, byte-wise unsigned
  // comparison). A null word is never listed.
  bool IsStopWord(const char* word) const;
  // Releases every word; the count becomes 0.
  void Clear();

  // The count N as read (0 for a negative count), including empty entries.
  int32_t Count() const { return count_; }

 private:
  const char* EntryAt(int64_t i) const;

  int32_t count_ = 0;
  std::string text_;               // the entries read, each NUL-terminated
  std::vector<uint32_t> offsets_;  // start of each entry read in text_
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_WORDS_STOP_WORDS_H_
