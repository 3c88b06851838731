#include "lexora/lattice.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet {
namespace {

std::vector<uint32_t> Starts(const WordLattice& lattice, uint32_t end) {
  std::vector<uint32_t> out;
  for (const InEdge& e : lattice.EdgesInto(end)) out.push_back(e.start);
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
  EXPECT_FALSE(lattice.GetEdge(0, 2, &cost, &tag));
  EXPECT_EQ(cost, kNoEdgeCost);
  EXPECT_EQ(tag, 0);
  EXPECT_EQ(lattice.max_end(), 3u);
  EXPECT_EQ(lattice.max_start(), 2u);

  WordLattice copy;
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
  lattice.AddEdge(0, kLatticeVertices, 1.0, 1);
  EXPECT_EQ(lattice.max_end(), 0u);
  EXPECT_TRUE(lattice.EdgesInto(kLatticeVertices).empty());
}

}  // namespace
}  // namespace quillet
