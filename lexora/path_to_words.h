// Turns one best path into the words of a candidate: consecutive segments
// that still read as a number are joined, a following time unit (or 年 after
// a year) is attached, a leading dash is split off a number that follows a
// number, and numbers, time words and dashes get their tags.
#ifndef QUILLET_LEXORA_PATH_TO_WORDS_H_
#define QUILLET_LEXORA_PATH_TO_WORDS_H_

#include <cstdint>
#include <span>
#include <vector>

#include "lexora/atom_spans.h"
#include "lexora/lattice.h"
#include "lexora/word_item.h"

namespace quillet {

// Writes the words of the path (vertices ending in -1) into result, each
// with its cost and tag, and appends one edge per word to words (the edges
// of the word lattice, for WordLattice::AddEdges). Segment costs
// and tags are read from source. A number never grows past kMaxWordBytes: a
// segment that would take it further is not merged. CAPACITY: at most
// kMaxResultWords words; a longer path is cut there (never the case for a
// piece of kMaxSegmentedAtoms atoms).
// RETURNS: true when the words are the path's segments as they stand (no
// number was formed and the whole path was written): a second pass over the
// words, alone in their lattice, would give them again.
// first_number, when not null, gets the index of the first word formed as a
// number (a dash split off one included), or the word count when none is.
bool PathToWords(const int32_t* path, const AtomSpans& atoms, const WordLattice& source,
                 CandidateResult& result, std::vector<LatticeEdge>& words,
                 int* first_number = nullptr);
// PathToWords over the lattice that AddEdges (chain) makes, for a path that
// is that chain itself (PathFinder::FindChainPath), and a result that holds
// the words the chain was made from, one per edge: a first pass's words,
// with first_number as that pass gave it. Segment k is the edge chain[k], no
// lattice is built, and the words before first_number are left as they are,
// as are their edges (words gets the edges of the words written).
void RewordChain(const int32_t* path, const AtomSpans& atoms, std::span<const LatticeEdge> chain,
                 int first_number, CandidateResult& result, std::vector<LatticeEdge>& words);

}  // namespace quillet

#endif  // QUILLET_LEXORA_PATH_TO_WORDS_H_
