/*
 * Keeps a word's occurrence counts, its tag and the sentences it appears in. Sentences are stored
 * as a compact byte string of address differences, and Sentences() decodes it on first use into a
 * vector that AddSentence then keeps up to date.
 */
#include "control/words/word.h"

#include <cstring>

namespace quillet {

void CWord::AddOccurrence(int32_t kind) {
  // Negative kinds are ignored; kinds from kFormatKinds upwards all go to the general count.
  if (kind < 0) return;
  if (kind < kFormatKinds) {
    ++formats[kind];
  } else {
    ++count;
  }
}

void CWord::AddSentence(CSentence* sentence) {
  // Drops only immediate repeats, so a sentence returned to later is listed again.
  if (sentenceCount_ > 0 && lastSentence_ == sentence) return;
  const uint64_t difference = reinterpret_cast<uintptr_t>(sentence) - reinterpret_cast<uintptr_t>(lastSentence_);
  uint64_t code = (difference << 1) ^ (0 - (difference >> 63));  // zigzag: small either way
  // Seven bits go in each byte, lowest first, with the top bit marking that more follow. A
  // difference of 64 gives code 128, stored as 0x80 0x01; -64 gives 127, one byte.
  for (; code >= 0x80; code >>= 7) sentenceCodes_.push_back(static_cast<uint8_t>(code | 0x80));
  sentenceCodes_.push_back(static_cast<uint8_t>(code));
  lastSentence_ = sentence;
  ++sentenceCount_;
  if (sentences_ != nullptr) sentences_->push_back(sentence);
}

const std::vector<CSentence*>& CWord::Sentences() const {
  if (sentences_ != nullptr) return *sentences_;
  sentences_ = std::make_unique<std::vector<CSentence*>>();
  sentences_->reserve(sentenceCount_);
  // Decoding starts from address 0, so the first code must have been taken against a null
  // lastSentence_.
  uintptr_t address = 0;
  for (size_t i = 0; i < sentenceCodes_.size();) {
    uint64_t code = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = sentenceCodes_[i++];
      code |= uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) break;
    }
    address += (code >> 1) ^ (0 - (code & 1));
    sentences_->push_back(reinterpret_cast<CSentence*>(address));
  }
  return *sentences_;
}

void CWord::SetTag(const char* tag) {
  if (tag == nullptr) tag = "";
  // Longer tags are cut to leave room for the terminator.
  const size_t n = strnlen(tag, kTagBytes - 1);
  std::memcpy(tag_, tag, n);
  tag_[n] = '\0';
}

}  // namespace quillet
