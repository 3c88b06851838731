// Tied best paths: the atom lattice with and without the path finder, and
// both segmentation passes, over every piece of news-like text. The path
// finder's own share is the difference of the first two.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/lexora/news_pieces.h"
#include "bench/lexora/synthetic_data.h"
#include "lexora/dictionary.h"
#include "lexora/path_finder.h"
#include "lexora/segmenter.h"

namespace quillet {
namespace {

// Runs the same loop as BM_BuildAtomLattice, over the same pieces and synthetic dictionary, with
// FindBestPaths added. Keep the two loops alike, or their difference no longer gives the cost of
// the path finder.
void BM_AtomLatticeAndBestPaths(benchmark::State& state) {
  LexDictionary dictionary;
  dictionary.Load(bench::Synthetic().folder + "DoZezu.dic");
  const bench::NewsPieces& news = bench::SharedNewsPieces();
  auto segmenter = std::make_unique<Segmenter>();
  // One PathSet and one finder are reused for all pieces, so their construction stays outside the
  // timing.
  auto paths = std::make_unique<PathSet>();
  PathFinder finder;
  size_t found = 0;
  for (auto _ : state) {
    for (const std::string& piece : news.pieces) {
      segmenter->BuildAtomLattice(piece.c_str(), dictionary);
      found += finder.FindBestPaths(segmenter->atom_lattice(), *paths);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * news.text_bytes));
  // An average over every piece of every iteration: 300 paths found in 2 iterations over 100
  // pieces give 1.5.
  state.counters["paths_per_piece"] =
      static_cast<double>(found) / static_cast<double>(state.iterations() * news.pieces.size());
}
BENCHMARK(BM_AtomLatticeAndBestPaths)->Unit(benchmark::kMillisecond);

// Times the lattice and both passes together, so the figure includes the cost that
// BM_BuildAtomLattice measures alone.
void BM_BothPasses(benchmark::State& state) {
  LexDictionary dictionary;
  dictionary.Load(bench::Synthetic().folder + "DoZezu.dic");
  const bench::NewsPieces& news = bench::SharedNewsPieces();
  auto segmenter = std::make_unique<Segmenter>();
  size_t candidates = 0;
  for (auto _ : state) {
    for (const std::string& piece : news.pieces) {
      segmenter->BuildAtomLattice(piece.c_str(), dictionary);
      // The passes take no arguments and work on what the segmenter holds, so the lattice of this
      // piece must be built first. The candidates are counted after the second pass and before the
      // next piece replaces them.
      segmenter->FirstPass();
      segmenter->SecondPass();
      candidates += segmenter->candidate_count();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * news.text_bytes));
  state.counters["candidates_per_piece"] =
      static_cast<double>(candidates) / static_cast<double>(state.iterations() * news.pieces.size());
}
BENCHMARK(BM_BothPasses)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
