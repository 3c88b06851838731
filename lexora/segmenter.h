// Segmentation of one piece: the atom lattice of atoms and dictionary words,
// a first pass of tied best paths turned into words (numbers and time words
// merged), the word lattice of all those words, and a second pass over it
// whose tied best paths are the candidates for tagging.
#ifndef QUILLET_LEXORA_SEGMENTER_H_
#define QUILLET_LEXORA_SEGMENTER_H_

#include <memory>
#include <vector>

#include "lexora/atom_spans.h"
#include "lexora/atoms.h"
#include "lexora/costs.h"
#include "lexora/dictionary.h"
#include "lexora/lattice.h"
#include "lexora/path_finder.h"
#include "lexora/prefix_memo.h"
#include "lexora/word_item.h"
#include "lexora/zeroed_block.h"

namespace quillet {

// Atoms of a piece that one analysis takes: every word spans at least one
// atom, so a candidate never exceeds kMaxResultWords words nor a path
// kMaxPathEntries entries. Callers cut longer pieces; atoms past this are
// left out of the analysis.
inline constexpr int kMaxSegmentedAtoms = kMaxResultWords;
static_assert(kMaxSegmentedAtoms + 2 <= kMaxPathEntries);

// Owns the atoms, both lattices, the path lists, kMaxPaths candidate
// results and the memory of look-ups (PrefixMemo), all sized once and
// rewound for every piece (the memory is kept across pieces while the
// dictionary stays as it was). Borrows the dictionary for the length of
// BuildAtomLattice. Not thread-safe.
class Segmenter {
 public:
  Segmenter();
  ~Segmenter();
  Segmenter(const Segmenter&) = delete;
  Segmenter& operator=(const Segmenter&) = delete;

  // Splits the NUL-terminated piece into atoms and builds the atom lattice.
  void BuildAtomLattice(const char* piece, const LexDictionary& dictionary);
  // Best paths through the atom lattice, turned into candidates; their words
  // are the edges of the word lattice.
  void FirstPass();
  // Best paths through the word lattice, turned into candidates anew; nothing
  // to do when the first pass found one path and formed no number (its
  // candidate stands). The word lattice is built here, and is only scratch;
  // after one path it is that path's chain of words, read as it stands.
  void SecondPass();

  // Candidates of the last pass: 0 .. candidate_count() - 1.
  int candidate_count() const { return candidate_count_; }
  CandidateResult& candidate(int r) { return candidates_[r]; }
  const CandidateResult& candidate(int r) const { return candidates_[r]; }

  const AtomSpans& atoms() const { return spans_; }
  // The atom lattice of the piece (after a second pass over more than one
  // path, the first pass's words).
  const WordLattice& atom_lattice() const { return atom_lattice_; }

 private:
  AtomSpans spans_;
  WordLattice atom_lattice_;
  WordLattice word_lattice_;
  std::vector<LatticeEdge> word_edges_;  // the last pass's words, as edges
  std::vector<LatticeEdge> chain_;       // the first pass's words, when they are one chain
  int first_number_ = 0;                 // the first pass's first word formed as a number (path 0)
  PathFinder finder_;
  ZeroedBlock<PathSet> paths_;
  ZeroedBlock<CandidateResult[]> candidates_;  // kMaxPaths
  int candidate_count_ = 0;
  bool settled_ = false;  // the first pass's candidate is final
  LogCountMemo log_count_;
  PrefixMemo prefix_memo_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_SEGMENTER_H_
