// The results of the last Run: one record per output word (text, tag, value)
// in analysis order, with a read cursor. Records live in two flat buffers
// that keep their capacity from Run to Run.
#ifndef QUILLET_LEXORA_RESULT_LIST_H_
#define QUILLET_LEXORA_RESULT_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexora/pos_tag.h"

namespace quillet {

// Input offset of a record whose word is not a span of the input.
inline constexpr int64_t kNoInputOffset = -1;

class ResultList {
 public:
  struct Record {
    uint32_t text_offset;  // into the text buffer; NUL-terminated there
    uint32_t length;
    PosTag tag;
    int32_t doc_freq;
    int64_t input_offset;  // where the word's bytes begin in the analysed text, or kNoInputOffset
  };

  // Frees every record and puts the cursor on the (absent) first record.
  void Clear();
  void Append(std::string_view text, PosTag tag, int32_t doc_freq,
              int64_t input_offset = kNoInputOffset);
  // Puts the cursor on the first record.
  void Rewind() { cursor_ = 0; }

  // The record under the cursor, moving the cursor on. The text pointer stays
  // valid until the next Clear or Append. RETURNS: false past the last.
  bool Next(char** text, const Record** record);

  size_t size() const { return records_.size(); }
  const Record& at(size_t i) const { return records_[i]; }
  const char* text(size_t i) const { return texts_.data() + records_[i].text_offset; }
  char* text(size_t i) { return texts_.data() + records_[i].text_offset; }

 private:
  std::vector<Record> records_;
  std::vector<char> texts_;
  size_t cursor_ = 0;
};

// Turns A to Z into a to z in a NUL-terminated GBK word, stepping over
// double-byte characters: what the results of an "nx" word get on the way
// out.
void LowerLatinLetters(char* text);

}  // namespace quillet

#endif  // QUILLET_LEXORA_RESULT_LIST_H_
