// What the process knows of NDX files: kept while a file is unchanged,
// through a rename, and forgotten when another writer changes it, even
// between the moment it was looked at and the moment it is remembered.
#include "dbengine/drivers/ndx/ZdbNDXFileMemo.h"
#include "platform/tools/FileIdentity.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace qk::test {
namespace {

// A coarse file-system clock gives two writes within one tick the same
// time; the memo does not tell those apart (its documented limit).
void NextClockTick()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

ZdbNDXHeader Header(uint32_t root)
{
    ZdbNDXHeader h;
    EXPECT_TRUE(h.Init(ZdbNDXHeader::KEY_TEXT, 10, false, "NAME"));
    h.root = root;
    return h;
}

TEST(NdxFileMemo, KnownOnlyWhileTheFileIsUnchanged)
{
    TempDir dir;
    const std::string path = dir.File("a.ndx");
    WriteFile(path, std::string(1024, 'a'));
    const auto seen = FileIdentity::Of(path);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(ZdbNDXFileMemo::Recall(path));
    ZdbNDXFileMemo::RememberHeader(path, *seen, Header(7));
    ZdbNDXFileMemo::RememberOrder(path, *seen, "9/1033", true);
    auto known = ZdbNDXFileMemo::Recall(path);
    ASSERT_TRUE(known && known->header);
    EXPECT_EQ(known->header->root, 7u);
    EXPECT_EQ(known->header->keyExpression, "NAME");
    EXPECT_EQ(ZdbNDXFileMemo::InOrder(path, "9/1033"), std::optional<bool>(true));
    // Another order's answer is not this one.
    EXPECT_EQ(ZdbNDXFileMemo::InOrder(path, "9/code points"), std::nullopt);

    // Renamed: the same file, still known.
    const std::string moved = dir.File("b.ndx");
    ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    EXPECT_EQ(ZdbNDXFileMemo::InOrder(moved, "9/1033"), std::optional<bool>(true));

    // Rewritten in place with the same size, or replaced by another file:
    // unknown.
    NextClockTick();
    WriteFile(moved, std::string(1024, 'b'));
    EXPECT_FALSE(ZdbNDXFileMemo::Recall(moved));
    const auto again = FileIdentity::Of(moved);
    ASSERT_TRUE(again);
    ZdbNDXFileMemo::RememberOrder(moved, *again, "9/1033", false);
    EXPECT_EQ(ZdbNDXFileMemo::InOrder(moved, "9/1033"), std::optional<bool>(false));
    const std::string other = dir.File("c.ndx");
    WriteFile(other, std::string(1024, 'b'));
    ASSERT_EQ(std::rename(other.c_str(), moved.c_str()), 0);
    EXPECT_FALSE(ZdbNDXFileMemo::Recall(moved));
}

TEST(NdxFileMemo, ChangedBeforeItIsRememberedIsNotKept)
{
    TempDir dir;
    const std::string path = dir.File("a.ndx");
    WriteFile(path, std::string(512, 'a'));
    const auto seen = FileIdentity::Of(path);
    ASSERT_TRUE(seen);
    // Another writer between reading the file and remembering what was read.
    NextClockTick();
    WriteFile(path, std::string(512, 'b'));
    ZdbNDXFileMemo::RememberHeader(path, *seen, Header(3));
    ZdbNDXFileMemo::RememberOrder(path, *seen, "9/1033", true);
    EXPECT_FALSE(ZdbNDXFileMemo::Recall(path));
    // Nothing is known of what is not a regular file.
    EXPECT_FALSE(FileIdentity::Of(dir.Path()));
    EXPECT_FALSE(ZdbNDXFileMemo::Recall(dir.File("missing.ndx")));
}

TEST(NdxFileMemo, OwnWritesKeepTheOrderOnlyWhenItWasKnown)
{
    TempDir dir;
    const std::string path = dir.File("a.ndx");
    WriteFile(path, std::string(512, 'a'));
    ZdbNDXFileMemo::KeepAfterWrite(path, Header(5), "9/1033", true);
    EXPECT_EQ(ZdbNDXFileMemo::InOrder(path, "9/1033"), std::optional<bool>(true));
    EXPECT_EQ(ZdbNDXFileMemo::Recall(path)->header->root, 5u);
    NextClockTick();
    WriteFile(path, std::string(1024, 'a'));
    ZdbNDXFileMemo::KeepAfterWrite(path, Header(6), "9/1033", false);
    const auto known = ZdbNDXFileMemo::Recall(path);
    ASSERT_TRUE(known && known->header);
    EXPECT_EQ(known->header->root, 6u);
    EXPECT_EQ(ZdbNDXFileMemo::InOrder(path, "9/1033"), std::nullopt);
}

} // namespace
} // namespace qk::test
