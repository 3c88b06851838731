// Loading the 350,000-entry synthetic dictionary, and its look-ups.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/lexora/synthetic_data.h"
#include "lexora/dictionary.h"

namespace quillet {
namespace {

// Bytes malloc has handed out from its arenas plus the bytes in blocks it mapped separately. Large
// arrays may be mapped, so uordblks alone could miss much of a loaded dictionary.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_DictionaryLoad(benchmark::State& state) {
  const bench::SyntheticData& data = bench::Synthetic();
  const std::string path = data.folder + "DoZezu.dic";
  // Both are overwritten on each iteration, so the counters show the last load, not a sum.
  size_t held = 0;
  size_t reported = 0;
  for (auto _ : state) {
    // Taken before the object exists, so the difference covers the LexDictionary itself as well as
    // what Load allocates. The previous iteration's dictionary is already destroyed here, and that
    // destruction is part of the measured time.
    const size_t before = HeapInUse();
    auto dictionary = std::make_unique<LexDictionary>();
    dictionary->Load(path);
    held = HeapInUse() - before;
    reported = dictionary->MemoryUsage();
    benchmark::DoNotOptimize(dictionary.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.dictionary_bytes));
  state.counters["file_bytes"] = static_cast<double>(data.dictionary_bytes);
  state.counters["heap_bytes"] = static_cast<double>(held);
  state.counters["heap_per_file_byte"] = static_cast<double>(held) / data.dictionary_bytes;
  state.counters["storage_per_file_byte"] = static_cast<double>(reported) / data.dictionary_bytes;
}
BENCHMARK(BM_DictionaryLoad)->Unit(benchmark::kMillisecond);

// Texts to look up: prefixes of real words (hits) or random pairs (mostly misses).
struct Lookups {
  LexDictionary dictionary;
  std::vector<std::string> hits;
  std::vector<std::string> misses;
};

// Built once, on the first call, and shared by the four look-up benchmarks. The callers fetch it
// before their timed loop, so loading is not measured.
const Lookups& SharedLookups() {
  static Lookups* lookups = [] {
    auto* l = new Lookups;
    const bench::SyntheticData& data = bench::Synthetic();
    l->dictionary.Load(data.folder + "DoZezu.dic");
    std::mt19937 random(5);
    while (l->hits.size() < 4096) {
      const std::string& w = data.words[random() % data.words.size()];
      // An even number of bytes, at least 2, keeps two-byte characters whole: a 6-byte word gives
      // a prefix of 2, 4 or 6 bytes.
      l->hits.push_back(w.substr(0, 2 * (1 + random() % (w.size() / 2))));
    }
    while (l->misses.size() < 4096) {
      const std::string& a = data.words[random() % data.words.size()];
      const std::string& b = data.words[random() % data.words.size()];
      // The first character of one word, a whole second word and a punctuation mark. A text is
      // kept only if FindPrefix returns null for it, so the list is checked rather than assumed to
      // miss.
      const std::string text = a.substr(0, 2) + b + "\xA1\xA2";
      if (l->dictionary.FindPrefix(text.c_str()) == nullptr) l->misses.push_back(text);
    }
    return l;
  }();
  return *lookups;
}

template <bool kHit>
void BM_FindPrefix(benchmark::State& state) {
  const Lookups& l = SharedLookups();
  const std::vector<std::string>& texts = kHit ? l.hits : l.misses;
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index over the texts without a division. It relies on each list holding
    // exactly 4096 entries, a power of two; change both together.
    benchmark::DoNotOptimize(l.dictionary.FindPrefix(texts[i++ & 4095].c_str()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindPrefix<true>)->Name("BM_FindPrefix/hit");
BENCHMARK(BM_FindPrefix<false>)->Name("BM_FindPrefix/miss");

template <bool kHit>
void BM_Find(benchmark::State& state) {
  const Lookups& l = SharedLookups();
  const std::vector<std::string>& texts = kHit ? l.hits : l.misses;
  size_t i = 0;
  for (auto _ : state) {
    // Walks the same texts in the same order as BM_FindPrefix, so the two sets of figures can be
    // compared.
    benchmark::DoNotOptimize(l.dictionary.Find(texts[i++ & 4095].c_str(), kAnyTag));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find<true>)->Name("BM_Find/hit");
BENCHMARK(BM_Find<false>)->Name("BM_Find/miss");

}  // namespace
}  // namespace quillet
