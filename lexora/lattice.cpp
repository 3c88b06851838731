/*
 * Keeps the edge array sorted by start, then end, with first_of_ giving the place of each start's
 * first edge. Edges that arrive in order are appended and indexed at once. A single late edge is
 * inserted in its place, while a batch with a late edge is sorted once at the end.
 */
#include "lexora/lattice.h"

#include <algorithm>

namespace quillet {

namespace {

bool Before(const LatticeEdge& a, const LatticeEdge& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

bool SamePlace(const LatticeEdge& a, const LatticeEdge& b) {
  return a.start == b.start && a.end == b.end;
}

}  // namespace

WordLattice::WordLattice() : first_of_(kLatticeVertices) {}

void WordLattice::IndexStarts() {
  // Going backwards, the lowest place of a start is written last and stands: edges (0,1), (0,2),
  // (1,2) give first_of_[0] = 0 and first_of_[1] = 2.
  for (size_t i = edges_.size(); i-- > 0;) first_of_[edges_[i].start] = static_cast<uint32_t>(i);
}

void WordLattice::PlaceEdge(const LatticeEdge& edge) {
  auto it = std::lower_bound(edges_.begin(), edges_.end(), edge, Before);
  if (it != edges_.end() && SamePlace(*it, edge)) {
    *it = edge;
    return;
  }
  edges_.insert(it, edge);
  IndexStarts();
}

void WordLattice::AddEdges(std::span<const LatticeEdge> edges) {
  bool ordered = true;
  for (const LatticeEdge& given : edges) {
    if (given.end >= kLatticeVertices || given.start >= given.end) continue;
    if (given.end > max_end_) max_end_ = given.end;
    if (given.start > max_start_) max_start_ = given.start;
    const LatticeEdge e{given.start, given.end, given.cost, static_cast<uint16_t>(given.tag), given.entry_ref};
    if (ordered && !edges_.empty()) {
      LatticeEdge& last = edges_.back();
      if (SamePlace(last, e)) {
        last = e;
        continue;
      }
      // Once false this stays false: the remaining edges are pushed without indexing, and the sort
      // below restores both order and index.
      ordered = Before(last, e);
      if (ordered && last.start != e.start) first_of_[e.start] = static_cast<uint32_t>(edges_.size());
    } else if (ordered) {
      first_of_[e.start] = 0;
    }
    edges_.push_back(e);
  }
  if (ordered) return;
  // A stable order keeps the edges of one place in the order they came, and
  // of those the last one added stands.
  std::stable_sort(edges_.begin(), edges_.end(), Before);
  size_t out = 0;
  for (size_t i = 0; i < edges_.size(); ++i) {
    if (i + 1 < edges_.size() && SamePlace(edges_[i], edges_[i + 1])) continue;
    edges_[out++] = edges_[i];
  }
  edges_.resize(out);
  IndexStarts();
}

void WordLattice::Clear() {
  // first_of_ keeps stale places, which GetEdge rejects by checking the edge count and the start
  // found there.
  edges_.clear();
  max_end_ = 0;
  max_start_ = 0;
}

void WordLattice::CopyFrom(const WordLattice& other) {
  if (&other == this) return;
  edges_.assign(other.edges_.begin(), other.edges_.end());
  IndexStarts();
  max_end_ = other.max_end_;
  max_start_ = other.max_start_;
}

}  // namespace quillet
