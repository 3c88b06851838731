// Synthetic data for the analyzer's benchmarks: a data folder holding a
// "DoZezu.dic" of 350,000 entries (words of one to four GB2312 characters,
// several with more than one tag, frequencies falling with rank), the tag
// statistics of the golden data, and news-like text mixing Chinese, English,
// numbers and punctuation drawn from the same words.
#ifndef QUILLET_BENCH_LEXORA_SYNTHETIC_DATA_H_
#define QUILLET_BENCH_LEXORA_SYNTHETIC_DATA_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::bench {

inline constexpr size_t kSyntheticEntries = 350000;

struct SyntheticData {
  std::string folder;               // with a trailing "/"
  size_t dictionary_bytes = 0;      // size of DoZezu.dic
  std::vector<std::string> words;   // distinct words, most frequent first
};

// Built on first use in a temporary folder (removed at exit); deterministic.
const SyntheticData& Synthetic();

// About `bytes` bytes of GBK news-like text, as paragraphs.
std::vector<std::string> NewsParagraphs(size_t bytes, uint32_t seed);

// Heap allocations made so far by this process (operator new calls).
uint64_t AllocationCount();

}  // namespace quillet::bench

#endif  // QUILLET_BENCH_LEXORA_SYNTHETIC_DATA_H_
