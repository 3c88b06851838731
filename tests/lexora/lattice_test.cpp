/*
 * Checks the word lattice as an ordered set of edges with at most one edge for each pair of start
 * and end. The tests fill lattices through single adds, a batch and a copy, then read back the
 * edge list, single lookups and the largest start and end.
 */
#include "lexora/lattice.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet {
namespace {

// Keeps the order in which Edges() lists them, so comparing the result checks the sorting as well
// as the content.
std::vector<uint32_t> Starts(const WordLattice& lattice, uint32_t end) {
  std::vector<uint32_t> out;
  for (const LatticeEdge& e : lattice.Edges()) {
    if (e.end == end) out.push_back(e.start);
  }
  return out;
}

TEST(WordLatticeTest, OneEdgePerPairInStartOrder) {
  WordLattice lattice;
  lattice.AddEdge(2, 3, 1.5, 7);
  lattice.AddEdge(0, 3, 2.5, 8);
  lattice.AddEdge(1, 3, 3.5, 9);
  lattice.AddEdge(2, 3, 0.5, 6);  // replaces
  EXPECT_EQ(Starts(lattice, 3), std::vector<uint32_t>({0, 1, 2}));
  double cost;
  int32_t tag;
  EXPECT_TRUE(lattice.GetEdge(2, 3, &cost, &tag));
  EXPECT_EQ(cost, 0.5);
  EXPECT_EQ(tag, 6);
  // A failed lookup still overwrites both outputs, so values left from the lookup before can't be
  // mistaken for an edge.
  EXPECT_FALSE(lattice.GetEdge(0, 2, &cost, &tag));
  EXPECT_EQ(cost, kNoEdgeCost);
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(lattice.max_end(), 3u);
  EXPECT_EQ(lattice.max_start(), 2u);

  WordLattice copy;
  // This edge must vanish: CopyFrom replaces the old content and lowers max_end from 9 to 3.
  copy.AddEdge(5, 9, 1.0, 1);
  copy.CopyFrom(lattice);
  EXPECT_EQ(Starts(copy, 3), std::vector<uint32_t>({0, 1, 2}));
  EXPECT_TRUE(Starts(copy, 9).empty());
  EXPECT_EQ(copy.max_end(), 3u);

  lattice.Clear();
  EXPECT_TRUE(Starts(lattice, 3).empty());
  EXPECT_EQ(lattice.max_end(), 0u);
  EXPECT_EQ(lattice.max_start(), 0u);
  // Edges that a lattice cannot hold are ignored.
  lattice.AddEdge(4, 4, 1.0, 1);
  // An end must be below kLatticeVertices, and the edge above is refused because it spans nothing.
  lattice.AddEdge(0, kLatticeVertices, 1.0, 1);
  EXPECT_EQ(lattice.max_end(), 0u);
  EXPECT_TRUE(lattice.Edges().empty());
}

// Edges added in any order, one at a time or at once, stand in order of
// start and then of end, the last one added for each place.
TEST(WordLatticeTest, EdgesInAnyOrderComeOutInOrder) {
  const std::vector<LatticeEdge> edges = {
      {3, 5, 1.0, 1, 0}, {0, 1, 2.0, 2, 0}, {3, 4, 3.0, 3, 0}, {0, 1, 4.0, 4, 0},
      {1, 5, 5.0, 5, 0}, {3, 5, 6.0, 6, 0}, {2, 2, 7.0, 7, 0}, {0, 2, 8.0, 8, 0},
  };
  // Each row is start, end, tag. The pair 3, 5 comes with tag 1 and later 6, so 6 stays; 2, 2 is
  // dropped as empty.
  const std::vector<std::vector<int>> want = {{0, 1, 4}, {0, 2, 8}, {1, 5, 5}, {3, 4, 3}, {3, 5, 6}};
  auto listed = [](const WordLattice& lattice) {
    std::vector<std::vector<int>> out;
    for (const LatticeEdge& e : lattice.Edges()) {
      out.push_back({static_cast<int>(e.start), static_cast<int>(e.end), e.tag});
    }
    return out;
  };
  WordLattice one_by_one;
  for (const LatticeEdge& e : edges) one_by_one.AddEdge(e.start, e.end, e.cost, e.tag);
  EXPECT_EQ(listed(one_by_one), want);
  WordLattice at_once;
  // Already present with tag 9, so the batch has to replace an older edge as well as settle its
  // own duplicates.
  at_once.AddEdge(3, 5, 9.0, 9);
  at_once.AddEdges(edges);
  EXPECT_EQ(listed(at_once), want);
  EXPECT_EQ(at_once.max_end(), 5u);
  EXPECT_EQ(at_once.max_start(), 3u);
}

}  // namespace
}  // namespace quillet
