#include <gtest/gtest.h>

#include <set>

#include "kit/HandleTable.h"

namespace {

// One slot freed and taken again thousands of times: its generations run out, and still no
// handle is ever handed out twice or finds a later object.
TEST(HandleTable, AFreedHandleNeverFindsALaterObject) {
    HandleTable<int> table;
    std::set<int> seen;
    int previous = -1;
    for (int i = 0; i < 5000; ++i) {
        int handle = table.Add(i);
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(seen.insert(handle).second) << "handle " << handle << " handed out twice";
        EXPECT_EQ(table.Get(previous), nullptr);
        ASSERT_NE(table.Get(handle), nullptr);
        EXPECT_EQ(*table.Get(handle), i);
        EXPECT_TRUE(table.Remove(handle));
        EXPECT_FALSE(table.Remove(handle));
        previous = handle;
    }
    EXPECT_EQ(table.Get(-1), nullptr);
    EXPECT_EQ(table.Get(0), nullptr);
}

TEST(HandleTable, ClearKillsEveryHandle) {
    HandleTable<int> table;
    int a = table.Add(1), b = table.Add(2);
    table.Clear();
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(table.Get(b), nullptr);
    int c = table.Add(3);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(*table.Get(c), 3);
}

} // namespace
