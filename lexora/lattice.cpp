#include "lexora/lattice.h"

#include <algorithm>

namespace quillet {

WordLattice::WordLattice() : in_(kLatticeVertices) {}

void WordLattice::PlaceEdge(std::vector<InEdge>& list, uint32_t start, double cost, int32_t tag) {
  // Starts mostly arrive in ascending order: search from the back.
  size_t i = list.size();
  while (i > 0 && list[i - 1].start > start) --i;
  if (i > 0 && list[i - 1].start == start) {
    list[i - 1].cost = cost;
    list[i - 1].tag = tag;
    return;
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), InEdge{start, tag, cost});
}

bool WordLattice::GetEdge(uint32_t start, uint32_t end, double* cost, int32_t* tag) const {
  if (end < kLatticeVertices) {
    const std::vector<InEdge>& list = in_[end];
    auto it = std::lower_bound(list.begin(), list.end(), start,
                               [](const InEdge& e, uint32_t s) { return e.start < s; });
    if (it != list.end() && it->start == start) {
      *cost = it->cost;
      *tag = it->tag;
      return true;
    }
  }
  *cost = kNoEdgeCost;
  *tag = 0;
  return false;
}

void WordLattice::Clear() {
  for (uint32_t v = 0; v < used_; ++v) in_[v].clear();
  used_ = 0;
  max_end_ = 0;
  max_start_ = 0;
}

void WordLattice::CopyFrom(const WordLattice& other) {
  if (&other == this) return;
  Clear();
  for (uint32_t v = 0; v < other.used_; ++v) in_[v].assign(other.in_[v].begin(), other.in_[v].end());
  used_ = other.used_;
  max_end_ = other.max_end_;
  max_start_ = other.max_start_;
}

}  // namespace quillet
