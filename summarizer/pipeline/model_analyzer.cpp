#include "summarizer/pipeline/model_analyzer.h"

#include <cstring>
#include <new>
#include <string_view>

#include "summarizer/pipeline/lexora_client.h"

namespace quillet {
namespace {

// Longest word in a result string: the word, "/", two tag letters and the
// terminator fit in it.
constexpr size_t kMaxResultWordBytes = sizeof(ModelAnalyzer::ResultString) - 4;

// The bytes of the word's leading characters that fit kMaxResultWordBytes (a
// lead byte with a byte after it is a two-byte character).
size_t FittingLength(std::string_view word) {
  if (word.size() <= kMaxResultWordBytes) return word.size();  // no step below can pass the limit
  size_t length = 0;
  while (length < word.size()) {
    const bool wide = static_cast<unsigned char>(word[length]) >= 0x80 && length + 1 < word.size();
    const size_t next = length + (wide ? 2 : 1);
    if (next > kMaxResultWordBytes) break;
    length = next;
  }
  return length;
}

}  // namespace

void ModelAnalyzer::Run(char* text) {
  tokens_.clear();
  next_ = 0;
  if (text == nullptr || *text == '\0') return;
  CLexora::LowerAscii(text);
  const lexora::Status status = analyzer_.Analyse(text, &tokens_);
  if (!status.ok()) throw std::bad_alloc();
}

const char* ModelAnalyzer::GetNextRet(int16_t* tag, int32_t* value) {
  if (next_ >= tokens_.size()) return nullptr;
  const lexora::Token& token = tokens_[next_++];
  if (tag != nullptr) *tag = token.tag_value;
  if (value != nullptr) *value = token.value;
  const size_t length = FittingLength(token.word);
  std::memcpy(result_, token.word.data(), length);
  result_[length] = '/';
  const size_t tag_length = token.tag.size() < 2 ? token.tag.size() : 2;
  std::memcpy(result_ + length + 1, token.tag.data(), tag_length);
  result_[length + 1 + tag_length] = '\0';
  return result_;
}

}  // namespace quillet
