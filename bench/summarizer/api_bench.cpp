// The in-memory summarizer on the three bundled samples (one model, one
// summarizer, the documents already in memory), and the same work split over
// threads. Bytes per second are reported.
//
// QUILLET_REPEAT=N skips the benchmarks and summarizes the samples N times in
// a row, for counting system calls per document:
//   strace -f -c env QUILLET_REPEAT=1000 build/bin/summarizer_api_bench
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_drive.h"
#include "quillet/summarizer.h"

namespace quillet {
namespace {

struct Sample {
  std::string bytes;  // GBK
  api::DocumentType type;
};

std::string Utf8ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* to = out.data();
  size_t out_left = out.size();
  iconv(cd, &in, &in_left, &to, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    const std::string dir = std::string(QUILLET_SOURCE_DIR) + "/samples/";
    return std::vector<Sample>{
        {Utf8ToGbk(bench::ReadFileBytes(dir + "tea.txt")), api::DocumentType::kText},
        {bench::ReadFileBytes(dir + "water.htm"), api::DocumentType::kHtml},
        {bench::ReadFileBytes(dir + "bicycle.html"), api::DocumentType::kHtml},
    };
  }();
  return samples;
}

std::shared_ptr<const api::Model> LoadModel() {
  std::shared_ptr<const api::Model> model;
  if (!api::Model::Load(bench::BenchDataFolder(), &model).ok()) std::abort();
  return model;
}

size_t SummarizeAll(api::Summarizer& summarizer) {
  size_t bytes = 0;
  api::Summary summary;
  for (const Sample& s : Samples()) {
    if (!summarizer.Summarize(s.bytes, s.type, {}, &summary).ok()) std::abort();
    benchmark::DoNotOptimize(summary.keyword_block.data());
    bytes += s.bytes.size();
  }
  return bytes;
}

void BM_ModelLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadModel().get());
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

void BM_SummarizeSamples(benchmark::State& state) {
  const auto model = LoadModel();
  api::Summarizer summarizer(model);
  size_t bytes = 0;
  for (auto _ : state) bytes += SummarizeAll(summarizer);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SummarizeSamples)->Unit(benchmark::kMicrosecond);

// state.range(0) threads, each with its own summarizer on one model, each
// summarizing the samples 50 times.
void BM_SummarizeSamplesThreads(benchmark::State& state) {
  const auto model = LoadModel();
  const int threads = static_cast<int>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::thread> pool;
    std::vector<size_t> done(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        api::Summarizer summarizer(model);
        for (int i = 0; i < 50; ++i) done[static_cast<size_t>(t)] += SummarizeAll(summarizer);
      });
    }
    for (std::thread& th : pool) th.join();
    for (size_t d : done) bytes += d;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SummarizeSamplesThreads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillet

int main(int argc, char** argv) {
  if (const char* repeat = std::getenv("QUILLET_REPEAT")) {
    const auto model = quillet::LoadModel();
    quillet::Samples();
    quillet::api::Summarizer summarizer(model);
    for (long i = std::atol(repeat); i > 0; --i) quillet::SummarizeAll(summarizer);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
