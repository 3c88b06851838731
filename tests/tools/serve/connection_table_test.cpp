// Who gets a connection: per-address and total caps, the longest-waiting
// connection giving way, busy connections never.
#include "tools/quillet/serve/connection_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quillet::serve::ConnectionTable;
using Id = ConnectionTable::Id;

ConnectionTable::Clock::time_point At(int second) {
  return ConnectionTable::Clock::time_point(std::chrono::seconds(second));
}

TEST(ConnectionTableTest, AnAddressAtItsCapReplacesItsLongestWaiting) {
  ConnectionTable table(2, 100);
  std::vector<Id> replaced;
  const Id a = *table.Add("10.0.0.1", At(1), &replaced);
  const Id b = *table.Add("10.0.0.1", At(2), &replaced);
  table.SetWaiting(a, false, At(3));  // a is busy with a request
  table.SetWaiting(a, true, At(4));   // and waits again, now after b
  const std::optional<Id> c = table.Add("10.0.0.1", At(5), &replaced);
  ASSERT_TRUE(c);
  EXPECT_EQ(replaced, std::vector<Id>{b});
  EXPECT_EQ(table.CountFor("10.0.0.1"), 2u);
  // Another address is not affected by this one's cap.
  ASSERT_TRUE(table.Add("10.0.0.2", At(6), &replaced));
  EXPECT_TRUE(replaced.empty());
  EXPECT_EQ(table.size(), 3u);
}

TEST(ConnectionTableTest, BusyConnectionsAreNeverReplaced) {
  ConnectionTable table(2, 100);
  std::vector<Id> replaced;
  const Id a = *table.Add("10.0.0.1", At(1), &replaced);
  const Id b = *table.Add("10.0.0.1", At(2), &replaced);
  table.SetWaiting(a, false, At(3));
  table.SetWaiting(b, false, At(3));
  EXPECT_FALSE(table.Add("10.0.0.1", At(4), &replaced));
  EXPECT_TRUE(replaced.empty());
  EXPECT_EQ(table.size(), 2u);
  table.Remove(a);
  EXPECT_TRUE(table.Add("10.0.0.1", At(5), &replaced));
}

TEST(ConnectionTableTest, TheTotalCapReplacesTheLongestWaitingOfAnyAddress) {
  ConnectionTable table(10, 3);
  std::vector<Id> replaced;
  const Id a = *table.Add("10.0.0.1", At(1), &replaced);
  const Id b = *table.Add("10.0.0.2", At(2), &replaced);
  const Id c = *table.Add("10.0.0.3", At(3), &replaced);
  table.SetWaiting(a, false, At(4));
  ASSERT_TRUE(table.Add("10.0.0.4", At(5), &replaced));
  EXPECT_EQ(replaced, std::vector<Id>{b});
  EXPECT_EQ(table.CountFor("10.0.0.2"), 0u);
  table.SetWaiting(c, false, At(6));
  table.SetWaiting(a, false, At(6));
  replaced.clear();
  const std::optional<Id> d = table.Add("10.0.0.5", At(7), &replaced);  // the one from 10.0.0.4 waits
  ASSERT_TRUE(d);
  EXPECT_EQ(replaced.size(), 1u);
  table.SetWaiting(*d, false, At(8));
  EXPECT_FALSE(table.Add("10.0.0.6", At(9), &replaced));  // all busy
  table.Remove(b);  // already gone: no effect
  EXPECT_EQ(table.size(), 3u);
}

}  // namespace
