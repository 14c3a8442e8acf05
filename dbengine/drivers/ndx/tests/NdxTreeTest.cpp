// The NDX B-tree on its own: page layout examples, splits, bulk load shape,
// merges and redistribution, a model test against std::multimap with the
// structural check after every step, and damaged files.
#include "dbengine/drivers/ndx/ZdbNDXTree.h"
#include "platform/tools/ByteOrder.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

namespace qk::test {
namespace {

std::string NumKey(double d)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    std::string s(8, '\0');
    Put64(s.data(), bits);
    return s;
}

double KeyNum(const std::string& s)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | uint8_t(s[size_t(i)]);
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
}

ZdbNDXNode Num(double d, uint32_t record)
{
    return ZdbNDXNode{record, NumKey(d), 0};
}

// A number tree with `perPage` entries per page (entry size 16).
ZdbNDXHeader NumberHeader(bool unique, uint16_t perPage = 0)
{
    ZdbNDXHeader h;
    EXPECT_TRUE(h.Init(ZdbNDXHeader::KEY_NUMBER, 8, unique, "K"));
    if (perPage)
        h.maxEntries = perPage;
    return h;
}

std::vector<double> Leaves(ZdbNDXTree& tree, std::vector<size_t>* sizes = nullptr)
{
    std::vector<ZdbNDXNode> all;
    EXPECT_EQ(tree.Check(&all, true), "");
    std::vector<double> out;
    for (const auto& e : all)
        out.push_back(KeyNum(e.key));
    if (sizes) {
        ZdbNDXTree::Cursor c;
        tree.First(c);
        uint32_t leaf = 0;
        while (const ZdbNDXNode* e = tree.Next(c)) {
            (void)e;
            if (c.leaf != leaf)
                sizes->push_back(0);
            leaf = c.leaf;
            ++sizes->back();
        }
    }
    return out;
}

TEST(NdxTree, HeaderSizesAndEmptyFile)
{
    TempDir dir;
    ZdbNDXHeader h;
    ASSERT_TRUE(h.Init(ZdbNDXHeader::KEY_TEXT, 10, false, "NAME"));
    EXPECT_EQ(h.entrySize, 20); // 10 + 8 rounded up to 4, the stride readers step by
    EXPECT_EQ(h.maxEntries, 25);
    ASSERT_TRUE(h.Init(ZdbNDXHeader::KEY_NUMBER, 0, true, "N"));
    EXPECT_EQ(h.keyLength, 8);
    EXPECT_EQ(h.entrySize, 16);
    EXPECT_EQ(h.maxEntries, 31);
    EXPECT_FALSE(h.Init(ZdbNDXHeader::KEY_TEXT, 245, false, "X")); // one entry per page

    const std::string path = dir.Path() + "/e.ndx";
    ZdbNDXTree tree(CHARSET_IBMPC_437);
    ASSERT_TRUE(tree.Create(path, h));
    ASSERT_TRUE(tree.Close());
    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(bytes[0], 1); // root page 1
    EXPECT_EQ(bytes[4], 2); // next free page 2
    EXPECT_EQ(bytes.substr(24, 2), std::string("N\0", 2));
}

TEST(NdxTree, SplitsAndBulkLoadShape)
{
    TempDir dir;
    ZdbNDXTree tree(CHARSET_IBMPC_437);
    // Four entries per page, 1..5 one by one: root 3 over [1 2] and [3 4 5].
    ASSERT_TRUE(tree.Create(dir.Path() + "/a.ndx", NumberHeader(true, 4)));
    for (int k = 1; k <= 5; ++k)
        ASSERT_TRUE(tree.Insert(Num(k, uint32_t(k))));
    EXPECT_EQ(tree.Header().root, 3u);
    EXPECT_EQ(tree.Header().nextFree, 4u);
    std::vector<size_t> sizes;
    EXPECT_EQ(Leaves(tree, &sizes), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 3}));

    // Bulk load of 1..100 with 31 a page: 31, 31, 16, 22 (the third leaf
    // split in halves once fewer than half a page of rows remained).
    ASSERT_TRUE(tree.Create(dir.Path() + "/b.ndx", NumberHeader(true)));
    std::vector<ZdbNDXNode> rows;
    for (int k = 1; k <= 100; ++k)
        rows.push_back(Num(k, uint32_t(k)));
    ASSERT_TRUE(tree.BulkLoad(rows));
    sizes.clear();
    EXPECT_EQ(Leaves(tree, &sizes).size(), 100u);
    EXPECT_EQ(sizes, (std::vector<size_t>{31, 31, 16, 22}));
}

TEST(NdxTree, EqualKeysByRecordAndUniqueFind)
{
    TempDir dir;
    ZdbNDXTree tree(CHARSET_IBMPC_437);
    ASSERT_TRUE(tree.Create(dir.Path() + "/d.ndx", NumberHeader(false)));
    for (uint32_t r : {12u, 4u, 9u})
        ASSERT_TRUE(tree.Insert(Num(7, r)));
    ZdbNDXTree::Cursor c;
    tree.First(c);
    std::vector<uint32_t> records;
    while (const ZdbNDXNode* e = tree.Next(c))
        records.push_back(e->record);
    EXPECT_EQ(records, (std::vector<uint32_t>{4, 9, 12}));
    bool found = false;
    ASSERT_TRUE(tree.Find(Num(7, 0), found)); // record 0 matches any
    EXPECT_TRUE(found);
    ASSERT_TRUE(tree.Find(Num(7, 5), found));
    EXPECT_FALSE(found);
    ASSERT_TRUE(tree.Delete(Num(7, 5), found));
    EXPECT_FALSE(found);
}

// Random inserts and deletes against a multimap, with the full check and a
// comparison of every entry after each step; reopened from the file at the
// end. Small pages make splits, merges and redistributions frequent; three
// keys make each key span many leaves, inserted with record numbers in no
// order.
TEST(NdxTree, ModelTest)
{
    TempDir dir;
    struct Case {
        uint16_t perPage;
        uint32_t keys;
    };
    for (const bool unique : {false, true}) {
        for (const Case c : {Case{4, 120}, Case{5, 120}, Case{31, 120}, Case{4, 3}, Case{5, 3}}) {
            if (unique && c.keys < 120)
                continue;
            const uint16_t perPage = c.perPage;
            SCOPED_TRACE(std::to_string(perPage) + " " + std::to_string(c.keys) +
                         (unique ? " unique" : ""));
            const std::string path = dir.Path() + "/m.ndx";
            auto tree = std::make_unique<ZdbNDXTree>(CHARSET_IBMPC_437);
            ASSERT_TRUE(tree->Create(path, NumberHeader(unique, perPage)));
            std::multimap<double, uint32_t> model;
            std::mt19937 rng(perPage * 7 + c.keys + unique);
            uint32_t nextRecord = 1;
            // Start from a bulk load so its thin right edge meets the rest.
            std::vector<ZdbNDXNode> rows;
            for (int k = 0; k < 60; ++k) {
                rows.push_back(Num(unique ? k : k / 3, nextRecord));
                model.emplace(unique ? k : k / 3, nextRecord++);
            }
            ASSERT_TRUE(tree->BulkLoad(rows));
            for (int step = 0; step < 1500; ++step) {
                const bool insert = model.empty() || rng() % 100 < (step < 700 ? 60 : 35);
                if (insert) {
                    const double key = double(rng() % c.keys);
                    if (unique && model.count(key))
                        continue;
                    // A permutation of the numbers above those of the bulk load.
                    const auto record = uint32_t(1000 + uint64_t(nextRecord++) * 7919 % 100003);
                    ASSERT_TRUE(tree->Insert(Num(key, record)));
                    model.emplace(key, record);
                } else {
                    auto it = model.begin();
                    std::advance(it, long(rng() % model.size()));
                    bool found = false;
                    ASSERT_TRUE(tree->Delete(Num(it->first, it->second), found));
                    ASSERT_TRUE(found);
                    model.erase(it);
                }
                std::vector<ZdbNDXNode> all;
                ASSERT_EQ(tree->Check(&all, true), "") << "step " << step;
                ASSERT_EQ(all.size(), model.size());
                std::vector<std::pair<double, uint32_t>> want(model.begin(), model.end());
                std::sort(want.begin(), want.end());
                for (size_t i = 0; i < all.size(); ++i)
                    ASSERT_EQ(std::make_pair(KeyNum(all[i].key), all[i].record), want[i]);
            }
            ASSERT_TRUE(tree->Close());
            tree = std::make_unique<ZdbNDXTree>(CHARSET_IBMPC_437);
            ASSERT_TRUE(tree->Open(path, true));
            std::vector<ZdbNDXNode> all;
            ASSERT_EQ(tree->Check(&all, true), "");
            EXPECT_EQ(all.size(), model.size());
        }
    }
}

TEST(NdxTree, TextKeysNullsFirstAndCollation)
{
    TempDir dir;
    ZdbNDXHeader h;
    ASSERT_TRUE(h.Init(ZdbNDXHeader::KEY_TEXT, 5, false, "T"));
    ZdbNDXTree tree(CHARSET_IBMPC_437);
    ASSERT_TRUE(tree.Create(dir.Path() + "/t.ndx", h));
    const char* keys[] = {"b    ", "     ", "A    ", "a    ", "B    "};
    uint32_t r = 1;
    for (const char* k : keys)
        ASSERT_TRUE(tree.Insert(ZdbNDXNode{r++, k, 0}));
    ZdbNDXTree::Cursor c;
    tree.First(c);
    std::string order;
    while (const ZdbNDXNode* e = tree.Next(c))
        order += e->key[0];
    EXPECT_EQ(order[0], ' ');          // NULL first
    EXPECT_EQ(tolower(order[1]), 'a'); // letters by the collation,
    EXPECT_EQ(tolower(order[2]), 'a'); // case only between equals
    EXPECT_EQ(tolower(order[3]), 'b');
}

TEST(NdxTree, DamagedFilesFailCleanly)
{
    TempDir dir;
    const std::string path = dir.Path() + "/x.ndx";
    {
        ZdbNDXTree tree(CHARSET_IBMPC_437);
        ASSERT_TRUE(tree.Create(path, NumberHeader(true, 4)));
        for (int k = 1; k <= 40; ++k)
            ASSERT_TRUE(tree.Insert(Num(k, uint32_t(k))));
    }
    const std::string good = ReadFile(path);
    struct Case {
        const char* what;
        size_t offset;
        std::string bytes;
    };
    const Case cases[] = {
        {"entry count above capacity", 512 + 0, std::string("\x20\0", 2)},
        {"child page beyond the file", 1024 + 4, std::string("\xff\xff\0\0", 4)},
        {"child page pointing at itself", 512 * 3 + 4, std::string("\x03\0\0\0", 4)},
        {"key length too long", 12, std::string("\xff\0", 2)},
        {"no entries fit a page", 14, std::string("\x01\0", 2)},
        {"root page 0", 0, std::string("\0\0\0\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        bad.replace(c.offset, c.bytes.size(), c.bytes);
        WriteFile(path, bad);
        ZdbNDXTree tree(CHARSET_IBMPC_437);
        if (!tree.Open(path, true)) {
            EXPECT_TRUE(tree.Damaged());
            continue;
        }
        // Every operation ends, with damage reported or a sound answer.
        bool found = false;
        tree.Find(Num(17, 0), found);
        ZdbNDXTree::Cursor cur;
        tree.First(cur);
        size_t n = 0;
        while (tree.Next(cur) && n < 1000)
            ++n;
        EXPECT_LT(n, 1000u);
        EXPECT_NE(tree.Check(nullptr, true), "");
    }
    // Header fields the file cannot back are refused before any page is
    // read, allocated or written.
    const Case header[] = {
        {"entry size 0", 18, std::string("\0\0", 2)},
        {"entry size between the strides", 18, std::string("\x11\0", 2)},
        {"next free page far past the end", 4, std::string("\xf0\xff\xff\x7f", 4)},
        {"next free page one past the end", 4, std::string(1, char(good.size() / 512 + 1))},
    };
    for (const Case& c : header) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        bad.replace(c.offset, c.bytes.size(), c.bytes);
        WriteFile(path, bad);
        ZdbNDXTree tree(CHARSET_IBMPC_437);
        EXPECT_FALSE(tree.Open(path, false));
        EXPECT_TRUE(tree.Damaged());
        EXPECT_EQ(ReadFile(path), bad);
    }
    // The file's own next free page number is sound.
    WriteFile(path, good);
    ZdbNDXTree tree(CHARSET_IBMPC_437);
    EXPECT_TRUE(tree.Open(path, false));
}

} // namespace
} // namespace qk::test
