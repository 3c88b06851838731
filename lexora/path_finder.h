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
  static constexpr uint32_t kNoLink = UINT32_MAX;
  // RelaxEdges' last_ of a vertex reached by an edge from vertex 0, the one
  // edge it takes.
  static constexpr uint32_t kPinned = UINT32_MAX - 1;
  // One tied predecessor of a vertex; a vertex's list runs from its first
  // link in ascending start order (the cost queue's order where costs have
  // NaN).
  struct Link {
    uint32_t vertex;
    uint32_t next;  // kNoLink after the last
  };
  struct Choice {
    uint32_t vertex;
    uint32_t link;  // the predecessor taken, kNoLink when there is none
  };

  // Least costs and tied predecessors of vertices 0 .. n-1, each edge
  // relaxed in the lattice's order: the edges into a vertex all come before
  // the edges out of it. RETURNS false, leaving the work undone, at a cost
  // with NaN, which only the cost queue orders.
  bool RelaxEdges(const WordLattice& lattice, uint32_t n);
  // The same by the cost queue, vertex by vertex over the edges into each.
  void QueuedLeastCosts(const WordLattice& lattice, uint32_t n);
  // Appends a link to vertex u at the end of the list whose last link is last.
  uint32_t Append(uint32_t u, uint32_t last);
  // Pushes first predecessors from the stack's top down to vertex 0.
  bool WalkDown();
  void Record(int32_t* path) const;

  std::vector<double> best_;
  std::vector<uint32_t> first_;   // per vertex, into links_
  std::vector<uint32_t> last_;    // per vertex, into links_ (or kPinned)
  std::vector<Link> links_;
  std::vector<LatticeEdge> by_end_;  // QueuedLeastCosts: the edges in order of end
  std::vector<uint32_t> end_begin_;
  CostQueue queue_;
  std::vector<Choice> stack_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_PATH_FINDER_H_
