// Arbitrary bytes as "StopWord.dic". The list is loaded, then asked for a few
// fixed words; when the bytes hold a well-formed list in ascending order,
// every entry read must also be found (the look-up is a binary search).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "summarizer/words/stop_words.h"
#include "fuzz/fuzz_files.h"

namespace {

// The entries of a well-formed file in ascending order, or false.
bool SortedEntries(const uint8_t* data, size_t size, std::vector<std::string>* out) {
  if (size < 4) return false;
  int32_t count = 0;
  std::memcpy(&count, data, 4);
  if (count < 0 || count > 4096) return false;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    if (at >= size) return false;
    const size_t length = data[at++];
    if (size - at < length) return false;
    out->emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  for (size_t i = 1; i < out->size(); ++i) {
    // Entries are compared as C strings: a 0 inside an entry cuts it there.
    if (std::strcmp((*out)[i - 1].c_str(), (*out)[i].c_str()) > 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = quillet::fuzz::ScratchDir() + "StopWord.dic";
  quillet::fuzz::WriteFile(path, data, size);
  quillet::CStopWords list;
  list.Load(path.c_str());
  for (const char* word : {"", "a", "the", "wa", "\xb5\xc4", "\xff\xff\xff"}) list.IsStopWord(word);
  std::vector<std::string> entries;
  if (SortedEntries(data, size, &entries)) {
    for (const std::string& entry : entries) {
      if (!list.IsStopWord(entry.c_str())) std::abort();
    }
  }
  return 0;
}
