// Building the atom lattice of every piece of news-like text: atoms, atom
// edges and the dictionary words found from each atom.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/lexora/news_pieces.h"
#include "bench/lexora/synthetic_data.h"
#include "lexora/dictionary.h"
#include "lexora/segmenter.h"

namespace quillet {
namespace {

// The dictionary, the pieces and the segmenter are set up before the loop, so only lattice
// building is timed. One segmenter serves every piece and is rebuilt in place.
void BM_BuildAtomLattice(benchmark::State& state) {
  LexDictionary dictionary;
  dictionary.Load(bench::Synthetic().folder + "DoZezu.dic");
  const bench::NewsPieces& news = bench::SharedNewsPieces();
  auto segmenter = std::make_unique<Segmenter>();
  size_t edges = 0;
  for (auto _ : state) {
    for (const std::string& piece : news.pieces) {
      segmenter->BuildAtomLattice(piece.c_str(), dictionary);
      // Summed only so that the result of each build is used; the total is not reported.
      edges += segmenter->atom_lattice().max_end();
    }
  }
  benchmark::DoNotOptimize(edges);
  // Counts the bytes of the source paragraphs, not of the pieces, which carry added begin markers
  // and repeated pause marks and have lost their white space.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * news.text_bytes));
  state.counters["pieces"] = static_cast<double>(news.pieces.size());
}
BENCHMARK(BM_BuildAtomLattice)->Unit(benchmark::kMillisecond);

// The same with the shipped dictionary and its additions.
void BM_AtomLatticeShippedDictionary(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the files are then read only once. The object is kept until the process ends.
  static const LexDictionary* const dictionary = [] {
    auto* d = new LexDictionary;
    d->Load(QUILLET_DATA_DIR "/DoZezu.dic");
    // The additions go into the dictionary that Load has just filled, before any look-up uses it.
    d->LoadAdditions(QUILLET_DATA_DIR "/Modify.txt");
    return d;
  }();
  const bench::NewsPieces& news = bench::SharedNewsPieces();
  auto segmenter = std::make_unique<Segmenter>();
  size_t edges = 0;
  for (auto _ : state) {
    for (const std::string& piece : news.pieces) {
      segmenter->BuildAtomLattice(piece.c_str(), *dictionary);
      edges += segmenter->atom_lattice().max_end();
    }
  }
  benchmark::DoNotOptimize(edges);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * news.text_bytes));
}
BENCHMARK(BM_AtomLatticeShippedDictionary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
