#include "lexora/result_list.h"

#include "lexora/atoms.h"

namespace quillet {

void ResultList::Clear() {
  records_.clear();
  texts_.clear();
  cursor_ = 0;
}

void ResultList::Append(std::string_view text, PosTag tag, int32_t doc_freq,
                        int64_t input_offset) {
  // The text goes in first: when either step runs out of memory, no record
  // points at text that is not there.
  const size_t at = texts_.size();
  texts_.insert(texts_.end(), text.begin(), text.end());
  texts_.push_back('\0');
  records_.push_back(Record{static_cast<uint32_t>(at), static_cast<uint32_t>(text.size()), tag,
                            doc_freq, input_offset});
}

bool ResultList::Next(char** text, const Record** record) {
  if (cursor_ >= records_.size()) return false;
  const Record& r = records_[cursor_++];
  *text = texts_.data() + r.text_offset;
  *record = &r;
  return true;
}

void LowerLatinLetters(char* text) {
  for (char* p = text; *p != '\0'; p += CharLength(p)) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
}

}  // namespace quillet
