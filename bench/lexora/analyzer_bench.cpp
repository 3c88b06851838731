// The C++ API end to end on the same news-like text and synthetic dictionary
// as BM_RunNews (the engine behind the C exports): one Analyse per paragraph
// into a reused token vector, every token touched. Compare their bytes per
// second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/lexora/synthetic_data.h"
#include "lexora/analyzer.h"
#include "lexora/model.h"

namespace quillet {
namespace {

const lexora::Model& SyntheticModel() {
  static const lexora::Model* model = [] {
    std::unique_ptr<lexora::Model> loaded;
    const lexora::Status status = lexora::Model::Load(bench::Synthetic().folder, &loaded);
    if (!status.ok()) {
      std::fprintf(stderr, "%s\n", status.ToString().c_str());
      std::abort();
    }
    return loaded.release();
  }();
  return *model;
}

template <typename TokenType>
void AnalyseNews(benchmark::State& state) {
  const lexora::Model& model = SyntheticModel();
  lexora::Analyzer analyzer(model);
  const std::vector<std::string> paragraphs = bench::NewsParagraphs(1 << 20, 17);
  size_t bytes = 0;
  for (const std::string& p : paragraphs) bytes += p.size();

  std::vector<TokenType> tokens;
  size_t words = 0;
  size_t word_bytes = 0;
  // Warm the buffers once, then count what the measured calls allocate.
  for (const std::string& p : paragraphs) {
    if (!analyzer.Analyse(p, &tokens).ok()) std::abort();
  }
  const uint64_t allocations_before = bench::AllocationCount();
  for (auto _ : state) {
    for (const std::string& p : paragraphs) {
      if (!analyzer.Analyse(p, &tokens).ok()) std::abort();
      words += tokens.size();
      for (const TokenType& t : tokens) word_bytes += t.word.size() + t.tag.size();
    }
  }
  benchmark::DoNotOptimize(word_bytes);
  const double runs = static_cast<double>(state.iterations() * paragraphs.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["words_per_run"] = static_cast<double>(words) / runs;
  state.counters["allocations_per_run"] =
      static_cast<double>(bench::AllocationCount() - allocations_before) / runs;
}

void BM_AnalyseNews(benchmark::State& state) { AnalyseNews<lexora::Token>(state); }
BENCHMARK(BM_AnalyseNews)->Unit(benchmark::kMillisecond);

void BM_AnalyseNewsOwned(benchmark::State& state) { AnalyseNews<lexora::OwnedToken>(state); }
BENCHMARK(BM_AnalyseNewsOwned)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
