/*
 * Gathers one sentence in a fixed buffer and keeps the counters that Flush reads in step with it.
 * The appends that take a pointer move it on even when the unit is full, so a reader's loop still
 * advances while text is being dropped. MarkRun cuts the text into runs, with mark_ as the start
 * of the open one. Flush closes the last run and ends in Reset, which readies the same buffer for
 * the next sentence.
 */
#include "summarizer/reading/text_unit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quillet {
namespace {

constexpr int32_t kSlack = 5;  // room behind the capacity: two-byte overrun and terminator

bool IsIdeographicSpace(const unsigned char* p) { return p[0] == 0xA1 && p[1] == 0xA1; }

}  // namespace

CTextUnit::CTextUnit(int32_t capacity) : capacity_(std::max<int32_t>(capacity, 0)) {
  // Zero-filled: bytes never written read as 0.
  if (capacity_ > 0) data_ = std::make_unique<char[]>(capacity_ + kSlack);
}

CTextUnit::~CTextUnit() = default;

void CTextUnit::AppendByte(const char*& p) {
  const auto byte = static_cast<unsigned char>(*p++);
  if (length_ >= capacity_) return;
  if (length_ == 0 && byte == ' ') return;
  if (byte >= 0x80) ascii_only_ = false;
  Store(byte);
}

void CTextUnit::AppendChar(const char*& p) {
  const auto* c = reinterpret_cast<const unsigned char*>(p);
  if (c[1] == 0) {  // a lead byte before the end stands alone
    ++p;
    if (length_ >= capacity_) return;
    ascii_only_ = false;
    Store(c[0]);
    return;
  }
  p += 2;
  if (length_ == 0 && IsIdeographicSpace(c)) {
    ++indent_;
    return;
  }
  if (length_ >= capacity_) return;
  // The two spaces are ASCII, so the unit stays all-ASCII and can still end at an ASCII mark.
  if (ascii_only_ && IsIdeographicSpace(c)) {
    Store(' ');
    Store(' ');
    return;
  }
  ascii_only_ = false;
  Store(c[0]);
  Store(c[1]);
}

void CTextUnit::AppendWideRun(const char*& p, int32_t count) {
  const char* run = p;
  p += 2 * static_cast<ptrdiff_t>(count);
  if (length_ >= capacity_ || count <= 0) return;
  // Each character is stored while the length is below the capacity.
  const int32_t stored = std::min(count, (capacity_ - length_ + 1) / 2);
  // With capacity 10 and length 7, (10 - 7 + 1) / 2 = 2 characters fit and the length becomes 11,
  // one past the capacity but inside the slack.
  std::memcpy(data_.get() + length_, run, 2 * static_cast<size_t>(stored));
  length_ += 2 * stored;
  if (code_text_) code_bytes_ += 2 * stored;
  ascii_only_ = false;
}

void CTextUnit::AppendString(const char* text) {
  if (length_ == 0) {
    while (*text == ' ') ++text;
  }
  const size_t n = std::strlen(text);
  // Stricter than the byte appends: with capacity 10 and length 7, two bytes fit but three are
  // dropped.
  if (static_cast<int64_t>(length_) + static_cast<int64_t>(n) >= capacity_) return;
  std::memcpy(data_.get() + length_, text, n);
  length_ += static_cast<int32_t>(n);
  if (code_text_) code_bytes_ += static_cast<int32_t>(n);
}

void CTextUnit::MarkRun(const CFormatStack& stack) {
  // Keeps empty runs out of the list when two tags follow each other without text.
  if (mark_ >= length_) return;
  runs_.Append(mark_, stack.Clone());
  mark_ = length_;
}

bool CTextUnit::IsWordless() const {
  if (link_count_ != 0) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data_.get());
  for (int32_t i = 0; i < length_; ++i) {
    const unsigned char b = bytes[i];
    if (b >= 0x80 || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return false;
  }
  return true;
}

void CTextUnit::Reset(bool wordless) {
  // An empty unit leaves prev_wordless_ alone, so an empty flush does not break a row of wordless
  // units.
  if (length_ != 0) {
    prev_wordless_ = wordless;
    length_ = 0;
  }
  link_count_ = 0;
  ascii_only_ = true;
  indent_ = 0;
  code_bytes_ = 0;
  mark_ = 0;
  runs_.Clear();
}

void CTextUnit::ResetToNew() {
  length_ = 0;
  Reset(false);
  prev_wordless_ = false;
  code_text_ = false;
  if (data_) std::memset(data_.get(), 0, capacity_ + kSlack);
}

}  // namespace quillet
