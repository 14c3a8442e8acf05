// The first context made in a process has id 1 (this program makes no other
// context before it).
#include "remote/OContextTable.h"

#include <gtest/gtest.h>

using namespace qk::remote;

TEST(ContextIds, FirstIsOne)
{
    int object = 0;
    OContextTable& table = OContextTable::instance();
    EXPECT_EQ(table.createContext(TARVO_Ifc{&object, nullptr}, nullptr, nullptr), 1u);
    EXPECT_EQ(table.createContext(TARVO_Ifc{&object, nullptr}, nullptr, nullptr), 2u);
    table.destroyContext(1);
    table.destroyContext(2);
}
