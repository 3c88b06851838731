/*
 * Checks the bounded stack of format kinds: pushes beyond its capacity, removal by kind from the
 * top, and snapshots. Entries are read from index 0 at the bottom up to TopIndex().
 */
#include "summarizer/reading/format_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet {
namespace {

std::vector<int32_t> Entries(const CFormatStack& stack) {
  std::vector<int32_t> entries;
  int32_t kind = 0;
  // Get returns false at the first index past the top, which ends the loop.
  for (int32_t i = 0; stack.Get(i, &kind); ++i) entries.push_back(kind);
  return entries;
}

TEST(FormatStack, FullStackIgnoresPushes) {
  CFormatStack stack(20);
  // Makes 21 pushes into 20 places: kind 20 is dropped and 19 stays on top.
  for (int32_t k = 0; k < 21; ++k) stack.Push(k);
  EXPECT_EQ(stack.Count(), 20);
  int32_t top = -1;
  ASSERT_TRUE(stack.Get(stack.TopIndex(), &top));
  EXPECT_EQ(top, 19);
  EXPECT_FALSE(stack.Get(20, &top));
  EXPECT_FALSE(stack.Get(-1, &top));
}

TEST(FormatStack, PopIfTakesOnlyTheTopKind) {
  CFormatStack stack(20);
  for (int32_t kind : {17, 8, 9}) stack.Push(kind);
  stack.PopIf(8);  // below the top: nothing
  EXPECT_EQ(Entries(stack), (std::vector<int32_t>{17, 8, 9}));
  stack.PopIf(9);
  // The same call did nothing above; it works now because removing 9 has brought 8 to the top.
  stack.PopIf(8);
  EXPECT_EQ(Entries(stack), (std::vector<int32_t>{17}));
  stack.SetCount(0);
  stack.PopIf(17);  // empty: nothing
  EXPECT_EQ(stack.Count(), 0);
}

TEST(FormatStack, CloneIsAnIndependentSnapshot) {
  CFormatStack stack(20);
  for (int32_t kind : {17, 15}) stack.Push(kind);
  auto snapshot = stack.Clone();
  stack.Push(8);
  stack.SetCount(1);
  EXPECT_EQ(Entries(*snapshot), (std::vector<int32_t>{17, 15}));
  // One more than the two entries copied, not the 20 of the source stack.
  EXPECT_EQ(snapshot->Capacity(), 3);
}

}  // namespace
}  // namespace quillet
