#include "summarizer/words/stop_words.h"

#include <cstdio>
#include <cstring>

namespace quillet {

namespace {

// Reads the 4-byte little-endian count; false when the file is shorter.
bool ReadCount(std::FILE* file, int32_t& count) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
  const uint32_t raw = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
  count = static_cast<int32_t>(raw);
  return true;
}

}  // namespace

void CStopWords::Load(const char* path) {
  Clear();
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return;
  int32_t count = 0;
  if (ReadCount(file, count) && count > 0) {
    count_ = count;
    // Entries are read while the file lasts; the rest stay virtual and empty,
    // so a huge count costs nothing beyond the file's own bytes.
    char buffer[256];
    for (int32_t i = 0; i < count; ++i) {
      const int length = std::fgetc(file);
      if (length == EOF) break;
      const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
      offsets_.push_back(static_cast<uint32_t>(text_.size()));
      text_.append(buffer, got);
      text_.push_back('\0');
      if (got < static_cast<size_t>(length)) break;
    }
  }
  std::fclose(file);
}

bool CStopWords::IsStopWord(const char* word) const {
  if (word == nullptr) return false;
  int64_t low = 0;
  int64_t high = static_cast<int64_t>(count_) - 1;
  while (low <= high) {
    const int64_t middle = (low + high) / 2;
    const int order = std::strcmp(EntryAt(middle), word);
    if (order > 0) {
      high = middle - 1;
    } else if (order < 0) {
      low = middle + 1;
    } else {
      return true;
    }
  }
  return false;
}

void CStopWords::Clear() {
  count_ = 0;
  std::string().swap(text_);
  std::vector<uint32_t>().swap(offsets_);
}

const char* CStopWords::EntryAt(int64_t i) const {
  if (i < static_cast<int64_t>(offsets_.size())) return text_.data() + offsets_[static_cast<size_t>(i)];
  return "";
}

}  // namespace quillet
