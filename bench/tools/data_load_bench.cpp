// Loading the shipped data files: the analyzer's three (Init, then UnInit)
// and the stop-word list, as one Parser call does. Goal: under 60 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "summarizer/words/stop_words.h"
#include "lexora/lexora.h"

namespace {

void UseShippedData() { setenv("QUILLET_DRIVE_C", QUILLET_DATA_DRIVE, 1); }

void BM_LoadAllFourFiles(benchmark::State& state) {
  UseShippedData();
  const std::string stop_words = std::string(QUILLET_DATA_FOLDER) + "StopWord.dic";
  for (auto _ : state) {
    Init();
    quillet::CStopWords list;
    list.Load(stop_words.c_str());
    benchmark::DoNotOptimize(list.Count());
    UnInit();
  }
}
BENCHMARK(BM_LoadAllFourFiles)->Unit(benchmark::kMillisecond);

// A short text after loading, so the load is known to have found the words.
void BM_LoadAndAnalyse(benchmark::State& state) {
  UseShippedData();
  // "中华人民共和国成立了" in GBK.
  const char* text = "\xd6\xd0\xbb\xaa\xc8\xcb\xc3\xf1\xb9\xb2\xba\xcd\xb9\xfa\xb3\xc9\xc1\xa2\xc1\xcb";
  for (auto _ : state) {
    Init();
    Run(text);
    int16_t tag = 0;
    int32_t value = 0;
    int words = 0;
    while (GetNextRet(&tag, &value) != nullptr) ++words;
    benchmark::DoNotOptimize(words);
    UnInit();
  }
}
BENCHMARK(BM_LoadAndAnalyse)->Unit(benchmark::kMillisecond);

}  // namespace
