#include "lexora/segmenter.h"

#include <utility>

#include "lexora/atom_lattice.h"
#include "lexora/path_to_words.h"

namespace quillet {

Segmenter::Segmenter()
    : paths_(MakeZeroed<PathSet>()),
      candidates_(MakeZeroed<CandidateResult[]>(kMaxPaths)) {
  for (int r = 0; r < kMaxPaths; ++r) {
    candidates_[r].words[0].tag = kEndTag;
    candidates_[r].count = 0;
  }
}

Segmenter::~Segmenter() = default;

void Segmenter::BuildAtomLattice(const char* piece, const LexDictionary& dictionary) {
  spans_.Split(piece, kMaxSegmentedAtoms);
  FillAtomLattice(spans_, dictionary, log_count_, prefix_memo_, atom_lattice_);
  candidate_count_ = 0;
  settled_ = false;
}

void Segmenter::FirstPass() {
  const int count = finder_.FindBestPaths(atom_lattice_, *paths_);
  word_edges_.clear();
  bool plain = count == 1;
  for (int r = 0; r < count; ++r) {
    plain = PathToWords(paths_->path[r], spans_, atom_lattice_, candidates_[r], word_edges_,
                        r == 0 ? &first_number_ : nullptr) &&
            plain;
  }
  candidate_count_ = count;
  // One path whose words are its own segments: the word lattice would be
  // that path alone, its one best path the path again, and the second pass
  // would write the same words. The lattice is then never built.
  settled_ = plain;
}

void Segmenter::SecondPass() {
  if (settled_) return;
  // One path of the first pass gives a word lattice of one chain, whose one
  // path is the chain itself: its words are the first pass's up to the
  // first number word, and are read from the chain from there.
  if (candidate_count_ == 1) {
    const int count = finder_.FindChainPath(word_edges_, *paths_);
    if (count >= 0) {
      chain_.swap(word_edges_);
      word_edges_.clear();
      for (int r = 0; r < count; ++r) {
        RewordChain(paths_->path[r], spans_, chain_, first_number_, candidates_[r], word_edges_);
      }
      candidate_count_ = count;
      return;
    }
  }
  word_lattice_.Clear();
  word_lattice_.AddEdges(word_edges_);
  const int count = finder_.FindBestPaths(word_lattice_, *paths_);
  // The atom lattice takes the first pass's words (a swap leaves it exactly
  // as a copy would).
  std::swap(atom_lattice_, word_lattice_);
  word_edges_.clear();
  for (int r = 0; r < count; ++r) {
    PathToWords(paths_->path[r], spans_, atom_lattice_, candidates_[r], word_edges_);
  }
  candidate_count_ = count;
}

}  // namespace quillet
