#include "control/words/word.h"

#include <cstring>

namespace quillet {

void CWord::AddOccurrence(int32_t kind) {
  if (kind < 0) return;
  if (kind < kFormatKinds) {
    ++formats[kind];
  } else {
    ++count;
  }
}

void CWord::AddSentence(CSentence* sentence) {
  if (!sentences_.empty() && sentences_.back() == sentence) return;
  sentences_.push_back(sentence);
}

void CWord::SetTag(const char* tag) {
  if (tag == nullptr) tag = "";
  const size_t n = strnlen(tag, kTagBytes - 1);
  std::memcpy(tag_, tag, n);
  tag_[n] = '\0';
}

}  // namespace quillet
