// The cache of correct words on its own: buckets, language, reuse when full.
#include "lingu/SpellCache.h"

#include <gtest/gtest.h>

#include <string>

namespace qk {
namespace {

TEST(SpellCache, HitsOnlyInTheSameLanguage)
{
    SpellCache c;
    EXPECT_FALSE(c.CheckWord(String("Haus"), 1031));
    c.PutWord(String("Haus"), 1031);
    EXPECT_TRUE(c.CheckWord(String("Haus"), 1031));
    EXPECT_FALSE(c.CheckWord(String("Haus"), 1033));
    EXPECT_FALSE(c.CheckWord(String("haus"), 1031));
    c.Flush();
    EXPECT_FALSE(c.CheckWord(String("Haus"), 1031));
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(SpellCache, PutWithoutAPrecedingLookUpLandsInItsOwnBucket)
{
    SpellCache c;
    c.PutWord(String("a"), 1);
    ASSERT_NE(SpellCache::Bucket("a"), SpellCache::Bucket("zebra"));
    EXPECT_FALSE(c.CheckWord(String("a"), 2)); // remembers the bucket of "a"
    c.PutWord(String("zebra"), 1);             // no look-up of "zebra" before
    EXPECT_TRUE(c.CheckWord(String("zebra"), 1));
    EXPECT_TRUE(c.CheckWord(String("a"), 1));
}

TEST(SpellCache, FullCacheReusesTheLeastRecentlyUsedEntry)
{
    SpellCache c;
    auto word = [](int i) { return String(std::string("w").append(std::to_string(i))); };
    for (int i = 0; i < SpellCache::MAX_ENTRIES; ++i)
        c.PutWord(word(i), 1031);
    EXPECT_EQ(c.GetCount(), SpellCache::MAX_ENTRIES);
    // Use every word but w0 and w1 so those two are the least recently used.
    for (int i = 2; i < SpellCache::MAX_ENTRIES; ++i)
        ASSERT_TRUE(c.CheckWord(word(i), 1031)) << i;
    ASSERT_TRUE(c.CheckWord(word(1), 1031));
    c.PutWord(String("new"), 1031);
    EXPECT_EQ(c.GetCount(), SpellCache::MAX_ENTRIES);
    EXPECT_TRUE(c.CheckWord(String("new"), 1031));
    EXPECT_FALSE(c.CheckWord(word(0), 1031));
    for (int i = 1; i < SpellCache::MAX_ENTRIES; ++i)
        EXPECT_TRUE(c.CheckWord(word(i), 1031)) << i;
    // Many more words through a full cache keep every chain consistent.
    for (int i = 1000; i < 3000; ++i) {
        if (!c.CheckWord(word(i), 1031))
            c.PutWord(word(i), 1031);
        ASSERT_TRUE(c.CheckWord(word(i), 1031)) << i;
    }
    EXPECT_EQ(c.GetCount(), SpellCache::MAX_ENTRIES);
}

} // namespace
} // namespace qk
