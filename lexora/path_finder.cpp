#include "lexora/path_finder.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {
// Least cost of a vertex that no edge reaches.
constexpr double kUnreached = std::numeric_limits<double>::infinity();
}  // namespace

PathFinder::PathFinder()
    : best_(kLatticeVertices),
      first_(kLatticeVertices),
      last_(kLatticeVertices),
      end_begin_(kLatticeVertices + 1) {
  links_.reserve(4 * kLatticeVertices);
  stack_.reserve(kLatticeVertices);
}

uint32_t PathFinder::Append(uint32_t u, uint32_t last) {
  const auto link = static_cast<uint32_t>(links_.size());
  links_.push_back(Link{u, kNoLink});
  if (last != kNoLink) links_[last].next = link;
  return link;
}

bool PathFinder::RelaxEdges(const WordLattice& lattice, uint32_t n) {
  links_.clear();
  best_[0] = 0.0;
  first_[0] = kNoLink;
  for (uint32_t v = 1; v < n; ++v) {
    best_[v] = kUnreached;
    first_[v] = kNoLink;
    last_[v] = kNoLink;
  }
  // Without NaN a vertex's least cost is the last of the least costs met in
  // ascending start order, and its predecessors are the edges that give it,
  // in that order.
  for (const LatticeEdge& edge : lattice.Edges()) {
    const uint32_t v = edge.end;
    if (edge.start == 0) {
      // An edge from the start is the first one into v, and the only one taken.
      if (edge.cost != edge.cost) return false;
      best_[v] = edge.cost;
      first_[v] = Append(0, kNoLink);
      last_[v] = kPinned;
      continue;
    }
    if (last_[v] == kPinned) continue;
    const double cost = best_[edge.start] + edge.cost;
    if (cost < best_[v]) {
      best_[v] = cost;
      first_[v] = last_[v] = Append(edge.start, kNoLink);
    } else if (cost == best_[v]) {
      best_[v] = cost;
      last_[v] = Append(edge.start, last_[v]);
      if (first_[v] == kNoLink) first_[v] = last_[v];
    } else if (cost != cost) {
      return false;
    }
  }
  return true;
}

void PathFinder::QueuedLeastCosts(const WordLattice& lattice, uint32_t n) {
  // The edges by end, those of one end in ascending start order.
  const std::span<const LatticeEdge> edges = lattice.Edges();
  std::fill(end_begin_.begin(), end_begin_.begin() + n + 1, 0u);
  for (const LatticeEdge& edge : edges) ++end_begin_[edge.end + 1];
  for (uint32_t v = 0; v < n; ++v) end_begin_[v + 1] += end_begin_[v];
  by_end_.resize(edges.size());
  std::copy(end_begin_.begin(), end_begin_.begin() + n, last_.begin());  // the next place of each end
  for (const LatticeEdge& edge : edges) by_end_[last_[edge.end]++] = edge;

  links_.clear();
  best_[0] = 0.0;
  first_[0] = kNoLink;
  auto cost_of = [this](const LatticeEdge& edge) {
    return edge.start > 0 ? best_[edge.start] + edge.cost : edge.cost;
  };
  for (uint32_t v = 1; v < n; ++v) {
    std::span<const LatticeEdge> into(by_end_.data() + end_begin_[v], end_begin_[v + 1] - end_begin_[v]);
    // An edge from the start is the first one visited, and the only one taken.
    if (!into.empty() && into[0].start == 0) into = into.first(1);
    first_[v] = kNoLink;
    uint32_t last = kNoLink;
    auto take = [&](uint32_t u) {
      last = Append(u, last);
      if (first_[v] == kNoLink) first_[v] = last;
    };
    if (into.empty()) {
      best_[v] = kUnreached;
      continue;
    }
    double best = cost_of(into[0]);
    bool ordered = best == best;
    for (size_t e = 1; e < into.size(); ++e) {
      const double cost = cost_of(into[e]);
      ordered = ordered && cost == cost;
      if (!(best < cost)) best = cost;
    }
    if (ordered) {
      best_[v] = best;
      for (const LatticeEdge& edge : into) {
        if (cost_of(edge) == best) take(edge.start);
      }
      continue;
    }
    // The cost queue ranks the predecessors: ascending cost, a new entry
    // before the entries of equal cost; the front entry's cost is the least,
    // and the entries equal to it are taken, the taking order reversed.
    queue_.Clear();
    for (const LatticeEdge& edge : into) queue_.Push(edge.start, cost_of(edge));
    best_[v] = queue_[0].cost;
    size_t taken = 1;
    while (taken < queue_.size() && queue_[taken].cost == best_[v]) ++taken;
    for (size_t t = taken; t-- > 0;) take(queue_[t].vertex);
  }
}

int PathFinder::FindChainPath(std::span<const LatticeEdge> edges, PathSet& paths) const {
  if (edges.empty()) return -1;
  // The least cost of each vertex on the chain, added up as RelaxEdges adds it.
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
    if (top.link == kNoLink) return false;
    const uint32_t u = links_[top.link].vertex;
    if (u == 0) return true;
    stack_.push_back(Choice{u, first_[u]});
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
  if (!RelaxEdges(lattice, n)) QueuedLeastCosts(lattice, n);
  if (!(best_[n - 1] < kNoEdgeCost)) return 0;

  stack_.clear();
  stack_.push_back(Choice{n - 1, first_[n - 1]});
  if (!WalkDown()) return 0;
  Record(paths.path[0]);
  int count = 1;
  while (count < kMaxPaths) {
    while (!stack_.empty() &&
           (stack_.back().link == kNoLink || links_[stack_.back().link].next == kNoLink)) {
      stack_.pop_back();
    }
    if (stack_.empty()) break;
    Choice& top = stack_.back();
    top.link = links_[top.link].next;
    const uint32_t u = links_[top.link].vertex;
    if (u != 0) {
      stack_.push_back(Choice{u, first_[u]});
      if (!WalkDown()) break;
    }
    Record(paths.path[count++]);
  }
  return count;
}

}  // namespace quillet
