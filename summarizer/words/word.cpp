#include "summarizer/words/word.h"

#include <algorithm>
#include <cstring>

namespace quillet {

bool CWord::IsTerm() const { return std::strcmp(tag_, kTermTag) == 0; }
namespace {

// Small either way: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
uint64_t ZigZag(uint64_t value) { return (value << 1) ^ (0 - (value >> 63)); }
uint64_t UnZigZag(uint64_t code) { return (code >> 1) ^ (0 - (code & 1)); }

}  // namespace

void CWord::AddOccurrence(int32_t kind) {
  if (kind < 0) return;
  if (kind < kCountedFormatKinds) {
    ++formats[kind];
  } else {
    ++count;
  }
}

void CWord::AddSentence(CSentence* sentence) {
  if (sentenceCount_ > 0 && lastSentence_ == sentence) return;
  const uint64_t difference = reinterpret_cast<uintptr_t>(sentence) - reinterpret_cast<uintptr_t>(lastSentence_);
  // Forward: below any distance between two addresses of the process, and
  // far from the wrapped differences of a step back.
  constexpr uint64_t kForward = uint64_t{1} << 56;
  if (difference % kSentenceRecordBytes == 0 && difference < kForward) {
    PushCode(difference / kSentenceRecordBytes << 1);
  } else {
    PushCode(1);  // the odd code: the whole difference follows
    PushCode(ZigZag(difference));
  }
  lastSentence_ = sentence;
  ++sentenceCount_;
  if (sentences_ != nullptr) sentences_->push_back(sentence);
}

const std::vector<CSentence*>& CWord::Sentences() const {
  if (sentences_ != nullptr) return *sentences_;
  sentences_ = std::make_unique<std::vector<CSentence*>>();
  sentences_->reserve(sentenceCount_);
  uintptr_t address = 0;
  for (size_t i = 0; i < sentenceCodes_.size();) {
    const uint64_t code = ReadCode(i);
    if (code == 1) {
      address += UnZigZag(ReadCode(i));
    } else {
      address += (code >> 1) * kSentenceRecordBytes;
    }
    sentences_->push_back(reinterpret_cast<CSentence*>(address));
  }
  return *sentences_;
}

namespace {

// The memory a heap block of `bytes` takes with glibc's allocator: 8 bytes
// of header, a multiple of 16, and 32 at least. Elsewhere it is an estimate.
size_t HeapBlockBytes(size_t bytes) { return std::max<size_t>(32, (bytes + 8 + 15) / 16 * 16); }

}  // namespace

void CWord::TrimSentenceList() {
  // A short list's block would stay as large: most words occur a few times.
  if (HeapBlockBytes(sentenceCodes_.capacity()) == HeapBlockBytes(sentenceCodes_.size())) return;
  sentenceCodes_.shrink_to_fit();
}

void CWord::PushCode(uint64_t code) {
  // Grown by half, not doubled: the lists of a large document are most of
  // its words' memory, and doubling leaves a quarter of it unused on average.
  if (sentenceCodes_.capacity() - sentenceCodes_.size() < 10) {
    sentenceCodes_.reserve(sentenceCodes_.size() + sentenceCodes_.size() / 2 + 10);
  }
  for (; code >= 0x80; code >>= 7) sentenceCodes_.push_back(static_cast<uint8_t>(code | 0x80));
  sentenceCodes_.push_back(static_cast<uint8_t>(code));
}

uint64_t CWord::ReadCode(size_t& i) const {
  uint64_t code = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = sentenceCodes_[i++];
    code |= uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return code;
  }
}

void CWord::SetTag(const char* tag) {
  if (tag == nullptr) tag = "";
  const size_t n = strnlen(tag, kTagBytes - 1);
  std::memcpy(tag_, tag, n);
  tag_[n] = '\0';
}

}  // namespace quillet
