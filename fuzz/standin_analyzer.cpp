// A stand-in for liblexora.so with the same four C functions, linked into the
// pipeline fuzzers instead of the real analyzer. It cuts text by character
// class only (no dictionary), so each run is cheap and the fuzzer's time goes
// to the readers, words, keywords and abstract. Its results have the shapes
// the real analyzer gives: "word/tag", tags of one or two letters or none,
// words of at most 236 bytes, and document frequencies over the whole signed
// 32-bit range (a damaged dictionary can hold any value).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lexora/lexora.h"

namespace {

constexpr size_t kMaxWordBytes = 236;

struct Result {
  std::string word;
  int16_t tag;
  int32_t value;
};

bool g_ready = false;
std::vector<Result> g_results;
size_t g_cursor = 0;
char g_buffer[240];

int16_t Tag(char first, char second) {
  return static_cast<int16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
}

// A document frequency from the word's bytes, now and then an extreme value.
int32_t Value(const std::string& word) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : word) hash = (hash ^ c) * 16777619u;
  switch (hash % 64) {
    case 0: return INT32_MAX;
    case 1: return INT32_MIN;
    case 2: return -1;
    case 3: return 0;
    default: return static_cast<int32_t>(hash % 5000);
  }
}

void Add(const char* begin, size_t length, int16_t tag) {
  if (length > kMaxWordBytes) length = kMaxWordBytes;
  std::string word(begin, length);
  const int32_t value = Value(word);
  g_results.push_back({std::move(word), tag, value});
}

bool IsLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

void Cut(const unsigned char* p) {
  static const int16_t kWideTags[] = {Tag('n', 0), Tag('v', 0), Tag('v', 'n'), Tag('a', 0),
                                      Tag('n', 's'), Tag('n', 'r'), 0x0075, Tag('u', 'j')};
  while (*p != 0) {
    const unsigned char* start = p;
    if (IsLetter(*p)) {
      while (IsLetter(*p)) ++p;
      Add(reinterpret_cast<const char*>(start), p - start, Tag('n', 'x'));
    } else if (IsDigit(*p)) {
      while (IsDigit(*p) || (*p == '.' && IsDigit(p[1]))) ++p;
      Add(reinterpret_cast<const char*>(start), p - start, Tag('m', 0));
    } else if (*p >= 0x80) {
      // One to three two-byte characters make a word; a lone lead byte before
      // the end stands alone.
      const int chars = 1 + start[0] % 3;
      for (int i = 0; i < chars && *p >= 0x80; ++i) p += p[1] != 0 ? 2 : 1;
      Add(reinterpret_cast<const char*>(start), p - start, kWideTags[(start[0] + p[-1]) % 8]);
    } else if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
      ++p;
    } else {
      ++p;
      Add(reinterpret_cast<const char*>(start), 1, Tag('w', 0));
    }
  }
}

void TagText(int16_t tag, char* out) {
  out[0] = static_cast<char>((static_cast<uint16_t>(tag) >> 8) & 0xFF);
  out[1] = static_cast<char>(tag & 0xFF);
  out[2] = '\0';
}

}  // namespace

extern "C" {

void Init(void) { g_ready = true; }

void Run(const char* text) {
  if (!g_ready || text == nullptr || text[0] == '\0') return;
  g_results.clear();
  g_cursor = 0;
  Cut(reinterpret_cast<const unsigned char*>(text));
}

const char* GetNextRet(int16_t* tag, int32_t* value) {
  if (!g_ready || g_cursor >= g_results.size()) return nullptr;
  const Result& r = g_results[g_cursor++];
  *tag = r.tag;
  *value = r.value;
  std::memcpy(g_buffer, r.word.data(), r.word.size());
  g_buffer[r.word.size()] = '/';
  TagText(r.tag, g_buffer + r.word.size() + 1);
  return g_buffer;
}

void UnInit(void) {
  g_ready = false;
  g_results.clear();
  g_results.shrink_to_fit();
  g_cursor = 0;
}

}  // extern "C"
