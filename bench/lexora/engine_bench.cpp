// End-to-end analysis of news-like mixed Chinese and English text with the
// synthetic dictionary, as the client drives it: one Run per paragraph, then
// every result read.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/lexora/synthetic_data.h"
#include "lexora/atoms.h"
#include "lexora/engine.h"

namespace quillet {
namespace {

size_t CharacterCount(const std::vector<std::string>& paragraphs) {
  size_t n = 0;
  for (const std::string& p : paragraphs) {
    for (const char* c = p.c_str(); *c != '\0'; c += CharLength(c)) ++n;
  }
  return n;
}

void BM_RunNews(benchmark::State& state) {
  const bench::SyntheticData& data = bench::Synthetic();
  auto engine = std::make_unique<LexEngine>();
  engine->LoadData(data.folder);
  const std::vector<std::string> paragraphs = bench::NewsParagraphs(1 << 20, 17);
  size_t bytes = 0;
  for (const std::string& p : paragraphs) bytes += p.size();
  const size_t characters = CharacterCount(paragraphs);

  char out[kResultStringBytes];
  int16_t tag = 0;
  int32_t value = 0;
  size_t words = 0;
  // Warm the buffers once, then count what the measured runs allocate.
  for (const std::string& p : paragraphs) engine->Run(p.c_str());
  const uint64_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    for (const std::string& p : paragraphs) {
      engine->Run(p.c_str());
      while (engine->GetNextRet(out, &tag, &value)) ++words;
    }
  }
  const double runs = static_cast<double>(state.iterations() * paragraphs.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["chars_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * characters), benchmark::Counter::kIsRate);
  state.counters["words_per_run"] = static_cast<double>(words) / runs;
  state.counters["allocations_per_run"] =
      static_cast<double>(bench::AllocationCount() - allocations_before) / runs;
  state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RunNews)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
