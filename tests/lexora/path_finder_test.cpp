#include "lexora/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "lexora/lattice.h"

namespace quillet {
namespace {

struct Edge {
  uint32_t start, end;
  double cost;
};

using Path = std::vector<int32_t>;

// Paths 0 .. count - 1 of the set, without their end marks.
std::vector<Path> PathsOf(const PathSet& paths, int count) {
  std::vector<Path> out;
  for (int r = 0; r < count; ++r) {
    Path p;
    for (int k = 0; paths.path[r][k] != kPathEnd; ++k) p.push_back(paths.path[r][k]);
    out.push_back(p);
  }
  return out;
}

std::vector<Path> Found(const std::vector<Edge>& edges) {
  WordLattice lattice;
  for (const Edge& e : edges) lattice.AddEdge(e.start, e.end, e.cost, 0);
  PathFinder finder;
  auto paths = std::make_unique<PathSet>();
  const int count = finder.FindBestPaths(lattice, *paths);
  return PathsOf(*paths, count);
}

// Every path from 0 to the last vertex, where a vertex reached by an edge
// from 0 is reached by that edge only; the least-cost ones in the finder's
// order (reversed paths in ascending order), at most kMaxPaths.
std::vector<Path> BruteForce(const std::vector<Edge>& edges) {
  uint32_t last = 0;
  for (const Edge& e : edges) last = std::max({last, e.start, e.end});
  if (last == 0) return {{0, 1}};
  std::vector<std::vector<Edge>> into(last + 1);
  for (const Edge& e : edges) into[e.end].push_back(e);
  for (auto& list : into) {
    auto from_start = std::find_if(list.begin(), list.end(), [](const Edge& e) { return e.start == 0; });
    if (from_start != list.end()) list = {*from_start};
  }
  std::vector<std::pair<double, Path>> all;  // reversed paths
  std::vector<std::pair<uint32_t, Path>> stack = {{last, {static_cast<int32_t>(last)}}};
  while (!stack.empty()) {
    auto [v, rev] = stack.back();
    stack.pop_back();
    if (v == 0) {
      Path forward(rev.rbegin(), rev.rend());
      double cost = 0.0;  // summed from the start, as the finder does
      for (size_t i = 0; i + 1 < forward.size(); ++i) {
        for (const Edge& e : into[forward[i + 1]]) {
          if (e.start == static_cast<uint32_t>(forward[i])) cost += e.cost;
        }
      }
      all.emplace_back(cost, rev);
      continue;
    }
    for (const Edge& e : into[v]) {
      Path next = rev;
      next.push_back(static_cast<int32_t>(e.start));
      stack.emplace_back(e.start, next);
    }
  }
  if (all.empty()) return {};
  double best = all[0].first;
  for (auto& [cost, rev] : all) best = std::min(best, cost);
  if (!(best < kNoEdgeCost)) return {};
  std::vector<Path> tied;
  for (auto& [cost, rev] : all) {
    if (cost == best) tied.push_back(rev);
  }
  std::sort(tied.begin(), tied.end());
  if (tied.size() > static_cast<size_t>(kMaxPaths)) tied.resize(kMaxPaths);
  for (Path& p : tied) std::reverse(p.begin(), p.end());
  return tied;
}

TEST(PathFinderTest, TiedPathsInEnumerationOrder) {
  // Vertex 3 is reached at cost 2 from 1 and from 2, vertex 4 at cost 3 from
  // 2 and from 3: predecessors in ascending order, the choice nearest the
  // start varied first.
  const std::vector<Edge> edges = {{0, 1, 0}, {1, 2, 1}, {1, 3, 2}, {2, 3, 1}, {3, 4, 1}, {2, 4, 2}};
  EXPECT_EQ(Found(edges), std::vector<Path>({{0, 1, 2, 4}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}}));
  EXPECT_EQ(Found(edges), BruteForce(edges));
  // An edge from vertex 0 is the only one considered into its end, even
  // when another is cheaper.
  std::vector<Edge> from_start = edges;
  from_start.push_back({0, 3, 5});
  EXPECT_EQ(Found(from_start), std::vector<Path>({{0, 1, 2, 4}}));
  EXPECT_EQ(Found(from_start), BruteForce(from_start));
}

TEST(PathFinderTest, MatchesEveryPathOfSmallRandomLattices) {
  std::mt19937 random(20261215);
  for (int trial = 0; trial < 3000; ++trial) {
    const uint32_t last = 1 + random() % 7;
    std::vector<Edge> edges;
    for (uint32_t v = 1; v <= last; ++v) {
      for (uint32_t u = 0; u < v; ++u) {
        // Integer costs make many exact ties; some vertices stay unreached.
        if (random() % 3 != 0) edges.push_back({u, v, static_cast<double>(random() % 3)});
      }
    }
    std::shuffle(edges.begin(), edges.end(), random);
    SCOPED_TRACE(trial);
    ASSERT_EQ(Found(edges), BruteForce(edges));
  }
}

// The least costs as the cost queue ranks predecessors, with the finder's
// enumeration: the reference for costs the brute force cannot order (NaN,
// infinity, negative zero).
std::vector<Path> QueueRanked(const std::vector<Edge>& edges, std::vector<double>* best) {
  WordLattice lattice;
  for (const Edge& e : edges) lattice.AddEdge(e.start, e.end, e.cost, 0);
  const uint32_t n = 1 + std::max(lattice.max_end(), lattice.max_start());
  best->assign(n, 0.0);
  if (n < 2) return {{0, 1}};
  std::vector<std::vector<uint32_t>> preds(n);
  for (uint32_t v = 1; v < n; ++v) {
    CostQueue queue;
    for (const LatticeEdge& e : lattice.Edges()) {
      if (e.end != v) continue;
      queue.Push(e.start, e.start > 0 ? (*best)[e.start] + e.cost : e.cost);
      if (e.start == 0) break;
    }
    if (queue.empty()) {
      (*best)[v] = std::numeric_limits<double>::infinity();
      continue;
    }
    (*best)[v] = queue[0].cost;
    size_t taken = 1;
    while (taken < queue.size() && queue[taken].cost == (*best)[v]) ++taken;
    for (size_t t = taken; t-- > 0;) preds[v].push_back(queue[t].vertex);
  }
  if (!((*best)[n - 1] < kNoEdgeCost)) return {};
  std::vector<Path> out;
  bool stop = false;
  Path rev = {static_cast<int32_t>(n - 1)};
  std::function<void(uint32_t)> walk = [&](uint32_t v) {
    if (v == 0) {
      out.emplace_back(rev.rbegin(), rev.rend());
      stop = out.size() == static_cast<size_t>(kMaxPaths);
      return;
    }
    if (preds[v].empty()) stop = true;  // a dead end ends the enumeration
    for (size_t i = 0; i < preds[v].size() && !stop; ++i) {
      rev.push_back(static_cast<int32_t>(preds[v][i]));
      walk(preds[v][i]);
      rev.pop_back();
    }
  };
  walk(n - 1);
  return out;
}

TEST(PathFinderTest, MatchesTheCostQueueWithUnorderedCosts) {
  std::mt19937 random(1215);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double costs[] = {0.0, -0.0, 1.0, 2.0, inf, nan};
  for (int trial = 0; trial < 3000; ++trial) {
    const uint32_t last = 1 + random() % 7;
    std::vector<Edge> edges;
    for (uint32_t v = 1; v <= last; ++v) {
      for (uint32_t u = 0; u < v; ++u) {
        if (random() % 3 != 0) edges.push_back({u, v, costs[random() % (trial % 2 ? 6 : 4)]});
      }
    }
    SCOPED_TRACE(trial);
    std::vector<double> want_best;
    const std::vector<Path> want = QueueRanked(edges, &want_best);
    WordLattice lattice;
    for (const Edge& e : edges) lattice.AddEdge(e.start, e.end, e.cost, 0);
    PathFinder finder;
    auto paths = std::make_unique<PathSet>();
    const int count = finder.FindBestPaths(lattice, *paths);
    ASSERT_EQ(PathsOf(*paths, count), want);
    for (uint32_t v = 0; v < want_best.size() && count > 0; ++v) {
      // Bit for bit: the sign of a zero and NaN included.
      const double b = finder.best(v);
      ASSERT_EQ(std::memcmp(&b, &want_best[v], sizeof b), 0) << v;
    }
  }
}

TEST(PathFinderTest, LimitsAndEmptyLattice) {
  // An empty lattice has the one path [0, 1].
  EXPECT_EQ(Found({}), std::vector<Path>({{0, 1}}));
  // A least cost of 10000 or more is no path.
  EXPECT_TRUE(Found({{0, 1, 6000}, {1, 2, 4000}}).empty());
  EXPECT_EQ(Found({{0, 1, 6000}, {1, 2, 3999}}).size(), 1u);
  // Twelve tied paths: only the first ten are kept.
  std::vector<Edge> edges;
  for (uint32_t v = 1; v <= 12; ++v) edges.push_back({v - 1, v, 0});
  for (uint32_t v = 2; v <= 12; v += 2) edges.push_back({v - 2, v, 0});
  EXPECT_EQ(Found(edges).size(), static_cast<size_t>(kMaxPaths));
  EXPECT_EQ(Found(edges), BruteForce(edges));
  // A lattice whose paths would not fit a path list gives none.
  std::vector<Edge> chain;
  for (uint32_t v = 1; v < kMaxPathEntries; ++v) chain.push_back({v - 1, v, 0});
  EXPECT_TRUE(Found(chain).empty());
  chain.pop_back();
  EXPECT_EQ(Found(chain).size(), 1u);
}

// FindChainPath against FindBestPaths over the lattice of the same edges.
TEST(PathFinderTest, AChainIsItsOwnPath) {
  auto chain_paths = [](const std::vector<Edge>& edges) {
    std::vector<LatticeEdge> list;
    for (const Edge& e : edges) list.push_back({e.start, e.end, e.cost, 0, kNoEntry});
    PathFinder finder;
    auto paths = std::make_unique<PathSet>();
    const int count = finder.FindChainPath(list, *paths);
    return std::make_pair(count, PathsOf(*paths, count));
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Edge> long_chain;
  for (uint32_t v = 1; v < kMaxPathEntries; ++v) long_chain.push_back({v - 1, v, 0});
  std::vector<Edge> longest_chain = long_chain;
  longest_chain.pop_back();
  const std::vector<std::vector<Edge>> chains = {
      {{0, 1, 2.5}},
      {{0, 2, 1}, {2, 3, -4}, {3, 7, 8}},
      {{0, 1, 6000}, {1, 2, 4000}},  // costs 10000: no path
      {{0, 1, 6000}, {1, 2, 3999}},
      {{0, 1, nan}, {1, 2, 1}},
      {{0, 1, -0.0}, {1, 3, 0.0}},
      long_chain,
      longest_chain,
  };
  for (size_t c = 0; c < chains.size(); ++c) {
    const auto [count, paths] = chain_paths(chains[c]);
    EXPECT_EQ(paths, Found(chains[c])) << "chain " << c;
    EXPECT_GE(count, 0) << "chain " << c;
  }
  // Edges that are not one chain from 0 are left to FindBestPaths.
  const std::vector<std::vector<Edge>> others = {
      {},
      {{1, 2, 0}},
      {{0, 1, 0}, {2, 3, 0}},
      {{0, 2, 0}, {1, 3, 0}},
      {{0, 1, 0}, {1, 1, 0}},
      {{0, 1, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, kLatticeVertices, 0}},
  };
  for (size_t c = 0; c < others.size(); ++c) EXPECT_EQ(chain_paths(others[c]).first, -1) << "case " << c;
}

}  // namespace
}  // namespace quillet
