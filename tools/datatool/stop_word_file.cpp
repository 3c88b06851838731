/*
 * Turns a list of words into the bytes of one stop-word file. The words are put in order and freed
 * of repeats, then each is checked, and only then is the output cleared and filled, so a refused
 * list leaves it as it was.
 */
#include "tools/datatool/stop_word_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillet::datatool {
namespace {

// Unsigned byte order, a prefix first (std::string compares chars, which may
// be signed).
bool ByteLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

}  // namespace

Status WriteStopWords(std::vector<std::string> words, std::string* bytes) {
  std::sort(words.begin(), words.end(), ByteLess);
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  if (words.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Status::Error("too many stop words");
  }
  for (const std::string& word : words) {
    if (word.empty()) return Status::Error("empty stop word");
    if (word.size() > kMaxStopWordBytes) return Status::Error("stop word too long: " + word);
    if (word.find('\0') != std::string::npos) return Status::Error("stop word holds a NUL byte");
  }
  bytes->clear();
  const uint32_t n = static_cast<uint32_t>(words.size());
  // The count goes out low byte first: 300 words give 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes->push_back(static_cast<char>(n >> shift & 0xFF));
  for (const std::string& word : words) {
    // The length check above keeps this cast from losing bits.
    bytes->push_back(static_cast<char>(word.size()));
    bytes->append(word);
  }
  return Status::Ok();
}

}  // namespace quillet::datatool
