#include "lexora/path_finder.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {
// Least cost of a vertex that no edge reaches.
constexpr double kUnreached = std::numeric_limits<double>::infinity();
}  // namespace

PathFinder::PathFinder()
    : best_(kLatticeVertices), pred_begin_(kLatticeVertices), pred_count_(kLatticeVertices) {
  preds_.reserve(4 * kLatticeVertices);
  stack_.reserve(kLatticeVertices);
}

// The predecessors of v as the cost queue ranks them: ascending cost, a new
// entry before the entries of equal cost; the front entry's cost is the
// least, and the entries equal to it are taken.
void PathFinder::QueuedLeastCost(std::span<const InEdge> edges, uint32_t v) {
  queue_.Clear();
  for (const InEdge& edge : edges) queue_.Push(edge.start, edge.start > 0 ? best_[edge.start] + edge.cost : edge.cost);
  best_[v] = queue_[0].cost;
  size_t taken = 1;
  while (taken < queue_.size() && queue_[taken].cost == best_[v]) ++taken;
  // Each taken entry goes to the front of the list: the list is the
  // taking order reversed.
  for (size_t t = taken; t-- > 0;) preds_.push_back(queue_[t].vertex);
  pred_count_[v] = static_cast<uint32_t>(taken);
}

void PathFinder::LeastCosts(const WordLattice& lattice, uint32_t n) {
  preds_.clear();
  best_[0] = 0.0;
  pred_begin_[0] = 0;
  pred_count_[0] = 0;
  for (uint32_t v = 1; v < n; ++v) {
    std::span<const InEdge> edges = lattice.EdgesInto(v);
    // An edge from the start is the first one visited, and the only one taken.
    if (!edges.empty() && edges[0].start == 0) edges = edges.first(1);
    pred_begin_[v] = static_cast<uint32_t>(preds_.size());
    if (edges.empty()) {
      best_[v] = kUnreached;
      pred_count_[v] = 0;
      continue;
    }
    auto cost_of = [this](const InEdge& edge) {
      return edge.start > 0 ? best_[edge.start] + edge.cost : edge.cost;
    };
    // Without NaN the queue is sorted: its front is the last of the least
    // costs pushed, and the entries taken are those equal to it, which the
    // list holds in visiting order.
    double best = cost_of(edges[0]);
    bool ordered = best == best;
    for (size_t e = 1; e < edges.size(); ++e) {
      const double cost = cost_of(edges[e]);
      ordered = ordered && cost == cost;
      if (!(best < cost)) best = cost;
    }
    if (!ordered) {
      QueuedLeastCost(edges, v);
      continue;
    }
    best_[v] = best;
    for (const InEdge& edge : edges) {
      if (cost_of(edge) == best) preds_.push_back(edge.start);
    }
    pred_count_[v] = static_cast<uint32_t>(preds_.size() - pred_begin_[v]);
  }
}

int PathFinder::FindChainPath(std::span<const LatticeEdge> edges, PathSet& paths) const {
  if (edges.empty()) return -1;
  // The least cost of each vertex on the chain, added up as LeastCosts adds it.
  double cost = 0.0;
  uint32_t at = 0;
  for (const LatticeEdge& edge : edges) {
    if (edge.start != at || edge.end <= edge.start || edge.end >= kLatticeVertices) return -1;
    cost = at > 0 ? cost + edge.cost : edge.cost;
    at = edge.end;
  }
  // at is the lattice's last vertex, so it has at + 1 vertices.
  if (at + 2 > static_cast<uint32_t>(kMaxPathEntries)) return 0;
  if (!(cost < kNoEdgeCost)) return 0;
  int32_t* path = paths.path[0];
  int k = 0;
  path[k++] = 0;
  for (const LatticeEdge& edge : edges) path[k++] = static_cast<int32_t>(edge.end);
  path[k] = kPathEnd;
  return 1;
}

bool PathFinder::WalkDown() {
  for (;;) {
    const Choice& top = stack_.back();
    if (pred_count_[top.vertex] == 0) return false;
    const uint32_t u = preds_[pred_begin_[top.vertex] + top.next];
    if (u == 0) return true;
    stack_.push_back(Choice{u, 0});
  }
}

void PathFinder::Record(int32_t* path) const {
  int k = 0;
  path[k++] = 0;
  for (size_t i = stack_.size(); i-- > 0;) path[k++] = static_cast<int32_t>(stack_[i].vertex);
  path[k] = kPathEnd;
}

int PathFinder::FindBestPaths(const WordLattice& lattice, PathSet& paths) {
  const uint32_t n = 1 + std::max(lattice.max_end(), lattice.max_start());
  if (n < 2) {
    paths.path[0][0] = 0;
    paths.path[0][1] = 1;
    paths.path[0][2] = kPathEnd;
    return 1;
  }
  // A path holds at most n vertices and the end mark.
  if (n + 1 > static_cast<uint32_t>(kMaxPathEntries) || n > kLatticeVertices) return 0;
  LeastCosts(lattice, n);
  if (!(best_[n - 1] < kNoEdgeCost)) return 0;

  stack_.clear();
  stack_.push_back(Choice{n - 1, 0});
  if (!WalkDown()) return 0;
  Record(paths.path[0]);
  int count = 1;
  while (count < kMaxPaths) {
    while (!stack_.empty() && stack_.back().next + 1 >= pred_count_[stack_.back().vertex]) {
      stack_.pop_back();
    }
    if (stack_.empty()) break;
    Choice& top = stack_.back();
    ++top.next;
    const uint32_t u = preds_[pred_begin_[top.vertex] + top.next];
    if (u != 0) {
      stack_.push_back(Choice{u, 0});
      if (!WalkDown()) break;
    }
    Record(paths.path[count++]);
  }
  return count;
}

}  // namespace quillet
