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

// An edge from vertex start to vertex end.
struct LatticeEdge {
  uint32_t start;
  uint32_t end;
  double cost;
  int32_t tag;        // PosTag value (kept as 16 bits); 0: no tag
  int32_t entry_ref;  // the word's first dictionary entry (PrefixLookup::entry_ref), or kNoEntry
};

// Edges kept in one array in ascending order of start vertex and, for one
// start, of end vertex; at most one edge per (start, end). The array keeps
// its capacity across Clear, so a rebuilt lattice allocates nothing once
// warm. Not thread-safe.
class WordLattice {
 public:
  WordLattice();

  // Raises the maxima; replaces the cost, tag and entry of an existing edge
  // or inserts a new one. Edges whose end is not below kLatticeVertices, or
  // whose start is not below their end, cannot be held and are ignored. The
  // tag is a PosTag value or 0. Edges added in ascending order are appended.
  void AddEdge(uint32_t start, uint32_t end, double cost, int32_t tag,
               int32_t entry_ref = kNoEntry) {
    if (end >= kLatticeVertices || start >= end) return;
    if (end > max_end_) max_end_ = end;
    if (start > max_start_) max_start_ = start;
    const LatticeEdge edge{start, end, cost, static_cast<uint16_t>(tag), entry_ref};
    if (!edges_.empty()) {
      const LatticeEdge& last = edges_.back();
      if (last.start == start && last.end == end) {
        edges_.back() = edge;
        return;
      }
      if (last.start > start || (last.start == start && last.end > end)) {
        PlaceEdge(edge);
        return;
      }
      if (last.start != start) first_of_[start] = static_cast<uint32_t>(edges_.size());
    } else {
      first_of_[start] = 0;
    }
    edges_.push_back(edge);
  }
  // AddEdge for an edge that goes after every edge of the lattice, in the
  // order of start and end, and that the lattice can hold.
  void AppendEdge(uint32_t start, uint32_t end, double cost, int32_t tag, int32_t entry_ref) {
    if (end > max_end_) max_end_ = end;
    if (start > max_start_) max_start_ = start;
    if (edges_.empty() || edges_.back().start != start) first_of_[start] = static_cast<uint32_t>(edges_.size());
    edges_.push_back(LatticeEdge{start, end, cost, static_cast<uint16_t>(tag), entry_ref});
  }
  // AddEdge for each edge, in order (in time n log n for edges in any order).
  void AddEdges(std::span<const LatticeEdge> edges);
  // RETURNS: true and the edge's cost, tag and entry, or false with
  // kNoEdgeCost, 0 and kNoEntry. entry_ref may be null.
  bool GetEdge(uint32_t start, uint32_t end, double* cost, int32_t* tag,
               int32_t* entry_ref = nullptr) const {
    if (start < kLatticeVertices) {
      for (size_t i = first_of_[start]; i < edges_.size() && edges_[i].start == start; ++i) {
        if (edges_[i].end != end) continue;
        *cost = edges_[i].cost;
        *tag = edges_[i].tag;
        if (entry_ref != nullptr) *entry_ref = edges_[i].entry_ref;
        return true;
      }
    }
    *cost = kNoEdgeCost;
    *tag = 0;
    if (entry_ref != nullptr) *entry_ref = kNoEntry;
    return false;
  }
  void Clear();
  void CopyFrom(const WordLattice& other);

  // Every edge, in ascending start order and, for one start, ascending end.
  std::span<const LatticeEdge> Edges() const { return edges_; }
  uint32_t max_end() const { return max_end_; }
  uint32_t max_start() const { return max_start_; }

 private:
  // AddEdge for an edge that does not go after the last one.
  void PlaceEdge(const LatticeEdge& edge);
  // Sets first_of_ for every start anew.
  void IndexStarts();

  std::vector<LatticeEdge> edges_;
  // By start vertex: the place in edges_ of its first edge. Current for the
  // starts that have edges; any other entry may be stale, and is known by
  // the edge it names having another start (or by naming none).
  std::vector<uint32_t> first_of_;
  uint32_t max_end_ = 0;
  uint32_t max_start_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_LATTICE_H_
