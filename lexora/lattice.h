// The lattice of one piece: vertices are the positions between atoms, edges
// are candidate words with a cost and a tag. Serves both the atom lattice
// (atoms and dictionary words) and the word lattice of the second pass.
#ifndef QUILLET_LEXORA_LATTICE_H_
#define QUILLET_LEXORA_LATTICE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "lexora/atoms.h"
#include "lexora/word_item.h"

namespace quillet {

// Vertices a lattice can hold: 0 .. kMaxAtoms.
inline constexpr uint32_t kLatticeVertices = kMaxAtoms + 1;
// Cost and tag that GetEdge reports for an absent edge.
inline constexpr double kNoEdgeCost = 10000.0;

// An edge as the path finder sees it, filed under its end vertex.
struct InEdge {
  uint16_t start;       // below kLatticeVertices
  uint16_t tag;         // PosTag value; 0: no tag
  int32_t entry_ref;  // the word's first dictionary entry (PrefixLookup::entry_ref), or kNoEntry
  double cost;
};
static_assert(kLatticeVertices <= 0xFFFF);

// An edge as AddEdge takes it, listed to be added later (or never).
struct LatticeEdge {
  uint32_t start;
  uint32_t end;
  double cost;
  int32_t tag;
  int32_t entry_ref;
};

// Edges kept in ascending order of end vertex and, for one end, of start
// vertex; at most one edge per (start, end). Storage is one small array per
// end vertex that keeps its capacity across Clear, so a rebuilt lattice
// allocates nothing once warm. Not thread-safe.
class WordLattice {
 public:
  WordLattice();

  // Raises the maxima; replaces the cost, tag and entry of an existing edge
  // or inserts a new one. Edges whose end is not below kLatticeVertices, or
  // whose start is not below their end, cannot be held and are ignored. The
  // tag is a PosTag value or 0.
  void AddEdge(uint32_t start, uint32_t end, double cost, int32_t tag,
               int32_t entry_ref = kNoEntry) {
    if (end >= kLatticeVertices || start >= end) return;
    if (end > max_end_) max_end_ = end;
    if (start > max_start_) max_start_ = start;
    if (end >= used_) used_ = end + 1;
    std::vector<InEdge>& list = in_[end];
    const InEdge edge{static_cast<uint16_t>(start), static_cast<uint16_t>(tag), entry_ref, cost};
    if (list.empty() || list.back().start < start) {
      list.push_back(edge);
      return;
    }
    // A word of one atom replaces the atom's own edge, the last of its list.
    if (list.back().start == start) {
      list.back() = edge;
      return;
    }
    PlaceEdge(list, edge);
  }
  // AddEdge for each edge, in order.
  void AddEdges(std::span<const LatticeEdge> edges) {
    for (const LatticeEdge& e : edges) AddEdge(e.start, e.end, e.cost, e.tag, e.entry_ref);
  }
  // RETURNS: true and the edge's cost, tag and entry, or false with
  // kNoEdgeCost, 0 and kNoEntry. entry_ref may be null.
  bool GetEdge(uint32_t start, uint32_t end, double* cost, int32_t* tag,
               int32_t* entry_ref = nullptr) const;
  void Clear();
  void CopyFrom(const WordLattice& other);

  // Edges ending at v in ascending start order; empty outside the lattice.
  std::span<const InEdge> EdgesInto(uint32_t v) const {
    if (v >= kLatticeVertices) return {};
    return in_[v];
  }
  uint32_t max_end() const { return max_end_; }
  uint32_t max_start() const { return max_start_; }

 private:
  // AddEdge for an edge that does not go after the last of its list.
  static void PlaceEdge(std::vector<InEdge>& list, const InEdge& edge);

  std::vector<std::vector<InEdge>> in_;  // by end vertex
  uint32_t max_end_ = 0;
  uint32_t max_start_ = 0;
  uint32_t used_ = 0;  // vertices 0 .. used_ - 1 may hold edges
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_LATTICE_H_
