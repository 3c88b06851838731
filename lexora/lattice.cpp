#include "lexora/lattice.h"

#include <algorithm>

namespace quillet {

WordLattice::WordLattice() : in_(kLatticeVertices) {}

void WordLattice::PlaceEdge(std::vector<InEdge>& list, const InEdge& edge) {
  // Starts mostly arrive in ascending order: search from the back.
  size_t i = list.size();
  while (i > 0 && list[i - 1].start > edge.start) --i;
  if (i > 0 && list[i - 1].start == edge.start) {
    list[i - 1] = edge;
    return;
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), edge);
}

bool WordLattice::GetEdge(uint32_t start, uint32_t end, double* cost, int32_t* tag,
                          int32_t* entry_ref) const {
  if (end < kLatticeVertices) {
    const std::vector<InEdge>& list = in_[end];
    auto it = std::lower_bound(list.begin(), list.end(), start,
                               [](const InEdge& e, uint32_t s) { return e.start < s; });
    if (it != list.end() && it->start == start) {
      *cost = it->cost;
      *tag = it->tag;
      if (entry_ref != nullptr) *entry_ref = it->entry_ref;
      return true;
    }
  }
  *cost = kNoEdgeCost;
  *tag = 0;
  if (entry_ref != nullptr) *entry_ref = kNoEntry;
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
