// Least-cost paths through a lattice: every vertex keeps its least cost and
// the list of its tied predecessors, and up to kMaxPaths tied best paths are
// enumerated from them, varying first the choice nearest the start.
#ifndef QUILLET_LEXORA_PATH_FINDER_H_
#define QUILLET_LEXORA_PATH_FINDER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "lexora/cost_queue.h"
#include "lexora/lattice.h"

namespace quillet {

// Tied best paths kept for one pass.
inline constexpr int kMaxPaths = 10;
// Entries of one path: its vertices from 0 up, then the end mark -1.
inline constexpr int kMaxPathEntries = 1000;
inline constexpr int32_t kPathEnd = -1;

struct PathSet {
  int32_t path[kMaxPaths][kMaxPathEntries];
};

// Scratch space is sized once and reused; not thread-safe.
class PathFinder {
 public:
  PathFinder();

  // Fills paths.path[0 .. count-1], each ascending from 0 to the lattice's
  // last vertex and ended by kPathEnd, and RETURNS count (0 to kMaxPaths).
  // An empty lattice gives the one path [0, 1]; a least cost of kNoEdgeCost
  // or more gives none. A lattice whose paths could not fit kMaxPathEntries
  // (more than kMaxPathEntries - 2 atoms) gives none as well.
  int FindBestPaths(const WordLattice& lattice, PathSet& paths);
  // FindBestPaths for the lattice that AddEdges (edges) makes, when the edges
  // form one chain from vertex 0, each starting where the one before it ends:
  // that lattice's one path is the chain itself. RETURNS -1, filling nothing,
  // for edges that are not such a chain.
  int FindChainPath(std::span<const LatticeEdge> edges, PathSet& paths) const;

  // Least cost of vertex v after the last FindBestPaths (for tests).
  double best(uint32_t v) const { return best_[v]; }

 private:
  struct Choice {
    uint32_t vertex;
    uint32_t next;  // index into the vertex's predecessor list
  };

  void LeastCosts(const WordLattice& lattice, uint32_t n);
  // LeastCosts for vertex v through the cost queue (for costs with NaN).
  void QueuedLeastCost(std::span<const InEdge> edges, uint32_t v);
  // Pushes first predecessors from the stack's top down to vertex 0.
  bool WalkDown();
  void Record(int32_t* path) const;

  std::vector<double> best_;
  std::vector<uint32_t> pred_begin_;  // per vertex, into preds_
  std::vector<uint32_t> pred_count_;
  std::vector<uint32_t> preds_;       // ascending start within a vertex
  CostQueue queue_;
  std::vector<Choice> stack_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_PATH_FINDER_H_
