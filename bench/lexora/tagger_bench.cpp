// Tagging and scoring the candidates of every piece of news-like text, with
// the synthetic dictionary and the golden tag statistics. The candidates are
// segmented once, outside the measured loop, and copied back before tagging.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/lexora/news_pieces.h"
#include "bench/lexora/synthetic_data.h"
#include "lexora/dictionary.h"
#include "lexora/segmenter.h"
#include "lexora/tag_context_model.h"
#include "lexora/tagger.h"

namespace quillet {
namespace {

void BM_TagAndScore(benchmark::State& state) {
  const bench::SyntheticData& data = bench::Synthetic();
  LexDictionary dictionary;
  dictionary.Load(data.folder + "DoZezu.dic");
  TagContextModel model;
  model.Load(data.folder + "lexical.ctx");
  const bench::NewsPieces& news = bench::SharedNewsPieces();
  auto segmenter = std::make_unique<Segmenter>();
  // Every candidate's words, end mark included, back to back.
  std::vector<std::vector<WordItem>> candidates;
  for (const std::string& piece : news.pieces) {
    segmenter->BuildAtomLattice(piece.c_str(), dictionary);
    segmenter->FirstPass();
    segmenter->SecondPass();
    for (int r = 0; r < segmenter->candidate_count(); ++r) {
      const CandidateResult& c = segmenter->candidate(r);
      candidates.emplace_back(c.words, c.words + c.count + 1);
    }
  }
  auto work = std::make_unique<CandidateResult>();
  PosTagger tagger;
  double sum = 0.0;
  for (auto _ : state) {
    for (const std::vector<WordItem>& words : candidates) {
      std::memcpy(work->words, words.data(), words.size() * sizeof(WordItem));
      work->count = static_cast<int>(words.size()) - 1;
      tagger.TagResult(*work, dictionary, model);
      sum += tagger.ScoreResult(*work, model);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * news.text_bytes));
  state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_TagAndScore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
