#include "lexora/result_list.h"

namespace quillet {

void ResultList::Clear() {
  records_.clear();
  texts_.clear();
  cursor_ = 0;
}

void ResultList::Append(std::string_view text, PosTag tag, int32_t doc_freq) {
  records_.push_back(Record{static_cast<uint32_t>(texts_.size()),
                            static_cast<uint32_t>(text.size()), tag, doc_freq});
  texts_.insert(texts_.end(), text.begin(), text.end());
  texts_.push_back('\0');
}

bool ResultList::Next(char** text, const Record** record) {
  if (cursor_ >= records_.size()) return false;
  const Record& r = records_[cursor_++];
  *text = texts_.data() + r.text_offset;
  *record = &r;
  return true;
}

}  // namespace quillet
