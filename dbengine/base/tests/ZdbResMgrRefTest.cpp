// The engine's texts: one manager shared by every reference, made again
// after the last one went.
#include "dbengine/base/ZdbResMgrRef.h"
#include "dbengine/base/ZdbResId.h"

#include <gtest/gtest.h>

using namespace qk;

TEST(ZdbResMgrRef, OneManagerWhileAnyReferenceLives)
{
    {
        ZdbResMgrRef first;
        ASSERT_NE(first.Get(), nullptr) << "res/zdb364en.json not installed";
        const ZdbResMgrRef copy(first);
        const ZdbResMgrRef other;
        EXPECT_EQ(copy.Get(), first.Get());
        EXPECT_EQ(other.Get(), first.Get());
        EXPECT_EQ(other.GetText(10012), ZdbResId(10012).ToString());
        EXPECT_FALSE(other.GetText(10012).empty());
        EXPECT_TRUE(other.GetText(1).empty());
    }
    // The last reference closed the manager; a lookup opens it again.
    EXPECT_FALSE(ZdbResId(10016).ToString().empty());
    const ZdbResMgrRef again;
    EXPECT_NE(again.Get(), nullptr);
}
