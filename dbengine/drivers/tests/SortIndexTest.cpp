// ORDER BY: the sort index and its capacity.
#include "DriverTestSupport.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/drivers/file/ZdbFILESortIndex.h"
#include "dbengine/drivers/file/ZdbKeySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace qk {
namespace {

std::unique_ptr<ZdbFILEKeyValue> Entry(uint32_t record, double a, const char* b)
{
    auto e = std::make_unique<ZdbFILEKeyValue>();
    e->record = record;
    e->keys.resize(2);
    e->keys[0].number = a;
    e->keys[1].text = b;
    return e;
}

std::vector<uint32_t> Sorted(ZdbFILESortIndex& index)
{
    std::unique_ptr<ZdbKeySet> keys = index.CreateKeySet();
    EXPECT_TRUE(keys->IsComplete());
    std::vector<uint32_t> out;
    for (size_t i = 0; i < keys->Count(); ++i)
        out.push_back(keys->At(i));
    return out;
}

TEST(SortIndex, KeysDirectionsNullsAndCapacity)
{
    const std::array<uint8_t, ZDB_MAX_SORT_KEYS> dirs{1, 0};
    ZdbFILESortIndex index({ZDB_KEY_NUMBER, ZDB_KEY_TEXT}, dirs, 5, CHARSET_SYSTEM);
    const double nullNumber = std::numeric_limits<double>::lowest();
    const struct {
        uint32_t r;
        double a;
        const char* b;
    } rows[] = {{1, 2, "b"}, {2, 1, "a"}, {3, 2, "c"}, {4, nullNumber, ""}, {5, -1e308, "z"}};
    for (const auto& row : rows) {
        auto e = Entry(row.r, row.a, row.b);
        ASSERT_TRUE(index.AddKeyValue(e));
    }
    auto extra = Entry(6, 0, "");
    EXPECT_FALSE(index.AddKeyValue(extra));
    EXPECT_NE(extra, nullptr); // still the caller's
    EXPECT_EQ(index.Count(), 5u);
    EXPECT_EQ(Sorted(index), (std::vector<uint32_t>{4, 5, 2, 3, 1}));
    EXPECT_EQ(index.GetValue(1), 4u);

    ZdbFILESortIndex unsorted({ZDB_KEY_NONE}, dirs, 5, CHARSET_SYSTEM);
    for (uint32_t r : {9u, 3u, 7u}) {
        auto e = Entry(r, 0, "");
        unsorted.AddKeyValue(e);
    }
    EXPECT_EQ(unsorted.GetValue(2), 3u);
    EXPECT_EQ(Sorted(unsorted), (std::vector<uint32_t>{9, 3, 7}));
}

TEST(SortIndex, TextKeysSortByTheirBytesAroundTheirFirstEight)
{
    // Keys that part before, at and after byte 8, that end there, and
    // that hold 0 or high bytes: in byte order, ties in adding order.
    const std::string keys[] = {"abcdefgh",
                                "abcdefghi",
                                "abcdefgg\xff",
                                "abcdefg",
                                std::string("ab\0c", 4),
                                "ab",
                                "abcdefgh",
                                "\xff",
                                std::string("ab\0", 3),
                                "",
                                "abcdefghh",
                                "b",
                                "abcdefgha",
                                "abcdefgh\x01"};
    const std::array<uint8_t, ZDB_MAX_SORT_KEYS> up{1, 1};
    ZdbFILESortIndex index({ZDB_KEY_NUMBER, ZDB_KEY_TEXT}, up, 100, CHARSET_SYSTEM);
    std::vector<uint32_t> expected;
    for (uint32_t r = 0; r < std::size(keys); ++r) {
        ZdbFILEKeyValue e;
        e.record = r + 1;
        e.keys.resize(2);
        e.keys[1].text = keys[r];
        ASSERT_TRUE(index.AddKeyValue(e));
        expected.push_back(r + 1);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [&](uint32_t a, uint32_t b) { return keys[a - 1] < keys[b - 1]; });
    EXPECT_EQ(Sorted(index), expected);
}

// A key text with a 0 byte (a text taken as its own key when there is no
// collator) in a descending first key: the keys after it still count.
TEST(SortIndex, KeyTextsWithZeroBytesKeepTheKeysAfterThem)
{
    const std::array<uint8_t, ZDB_MAX_SORT_KEYS> dirs{0, 1};
    ZdbFILESortIndex index({ZDB_KEY_TEXT, ZDB_KEY_NUMBER}, dirs, 10, CHARSET_SYSTEM);
    const std::pair<std::string, double> rows[] = {
        {std::string("a\0b", 3), 2}, {std::string("a\0b", 3), 1}, {"a", 5}, {"b", 0}};
    for (uint32_t r = 0; r < std::size(rows); ++r) {
        ZdbFILEKeyValue e;
        e.record = r + 1;
        e.keys.resize(2);
        e.keys[0].text = rows[r].first;
        e.keys[0].ascii = index.TakesAsciiKeys(0);
        e.keys[1].number = rows[r].second;
        ASSERT_TRUE(index.AddKeyValue(e));
    }
    EXPECT_EQ(Sorted(index), (std::vector<uint32_t>{4, 2, 1, 3}));
}

// Two text key columns whose keys start as ASCII keys; a text with an
// accent in the second column (while the entry's first key is already
// stored), then ASCII texts again: the order is the collation's, as if
// every key had been a collation key.
TEST(SortIndex, AsciiKeysTurnIntoCollationKeysWhenOtherTextsCome)
{
    const test::EngineLanguage english(LANGUAGE_ENGLISH_US); // a collation with ASCII keys
    const std::array<uint8_t, ZDB_MAX_SORT_KEYS> up{1, 1};
    const std::pair<std::string, std::string> rows[] = {
        {"b", "Zoe"}, {"a", "zoe"},         {"a", "Zo\xc3\xa9"}, {"a", "zoe "}, {"a", "ZOE"},
        {"b", "abc"}, {"a", "Zo\xc3\xa9 "}, {"b", "Abc"},        {"", "x"},     {"a", "zo"}};
    ZdbFILESortIndex index({ZDB_KEY_TEXT, ZDB_KEY_TEXT}, up, 100, CHARSET_SYSTEM);
    bool sawAscii = false;
    for (uint32_t r = 0; r < std::size(rows); ++r) {
        ZdbFILEKeyValue e;
        e.record = r + 1;
        e.keys.resize(2);
        for (size_t k = 0; k < 2; ++k) {
            const std::string& text = k == 0 ? rows[r].first : rows[r].second;
            e.keys[k].ascii =
                index.TakesAsciiKeys(k) && ZdbCollator::AsciiSortKey(text, e.keys[k].text);
            sawAscii |= e.keys[k].ascii;
            if (!e.keys[k].ascii)
                ZdbCollator::SortKey(text, CHARSET_SYSTEM, e.keys[k].text);
        }
        ASSERT_TRUE(index.AddKeyValue(e));
    }
    EXPECT_TRUE(sawAscii);
    EXPECT_TRUE(index.TakesAsciiKeys(0));
    EXPECT_FALSE(index.TakesAsciiKeys(1));
    std::vector<uint32_t> expected;
    for (uint32_t r = 1; r <= std::size(rows); ++r)
        expected.push_back(r);
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
        const auto& x = rows[a - 1];
        const auto& y = rows[b - 1];
        const int c = ZdbCollator::Compare(x.first, y.first, CHARSET_SYSTEM, false);
        return c != 0 ? c < 0 : ZdbCollator::Compare(x.second, y.second, CHARSET_SYSTEM, false) < 0;
    });
    EXPECT_EQ(Sorted(index), expected);

    // Restarted, the same index sorts again from ASCII keys.
    index.Restart({ZDB_KEY_TEXT}, up, 100, CHARSET_SYSTEM);
    EXPECT_TRUE(index.TakesAsciiKeys(0));
    EXPECT_EQ(index.Count(), 0u);
}

// Entries made key by key from row values (as a sorted scan makes them):
// a descending text key meeting accented texts after ASCII ones (its keys
// are remade while entries hold keys after it), numbers with signs and
// fractions, texts equal in their first 16 key bytes and texts that are
// the start of others, and rows equal in every key, which keep their
// adding order. The reference is a stable sort by the collation and by
// number.
TEST(SortIndex, EntriesFromValuesSortAsTheCollationAndNumbers)
{
    const test::EngineLanguage english(LANGUAGE_ENGLISH_US); // a collation with ASCII keys
    struct Row {
        std::string a; // descending
        double n;      // ascending
        std::string b; // descending
    };
    const double null = std::numeric_limits<double>::lowest();
    const std::string longA = "abcdefghijklmnopqrstuvwxyz";
    const Row rows[] = {
        {"b", 1.5, "x"},       {"b", -1.5, "x"},       {longA + "b", 0, "x"},
        {longA + "a", 0, "x"}, {longA, 0, "x"},        {"B", 2, "y"},
        {"b", 1.5, "x"},       {"", 3, "z"},           {"b", -0.0, "x"},
        {"b", 0.0, "w"},       {"b", 0.25, "x"},       {"Zo\xc3\xa9", 1, "x"},
        {"zoe", 1, "x"},       {"b", null, ""},        {"b", -1e300, "x"},
        {"b", 1e300, "X"},     {longA + "a", 0, "xy"}, {"\xc3\xa9t\xc3\xa9", 1, "x"},
        {"b", 1.5, "x"},       {"b", -2, "x"},
    };
    const std::array<uint8_t, ZDB_MAX_SORT_KEYS> dirs{0, 1, 0};
    ZdbFILESortIndex index({ZDB_KEY_TEXT, ZDB_KEY_NUMBER, ZDB_KEY_TEXT}, dirs, 100, CHARSET_SYSTEM);
    for (uint32_t r = 0; r < std::size(rows); ++r) {
        ASSERT_TRUE(index.StartEntry(r + 1));
        index.AddText(rows[r].a);
        index.AddNumber(rows[r].n);
        index.AddText(rows[r].b);
        index.FinishEntry();
    }
    EXPECT_FALSE(index.TakesAsciiKeys(0));
    EXPECT_TRUE(index.TakesAsciiKeys(2));
    std::vector<uint32_t> expected;
    for (uint32_t r = 1; r <= std::size(rows); ++r)
        expected.push_back(r);
    const auto text = [](const std::string& x, const std::string& y) {
        return ZdbCollator::Compare(x, y, CHARSET_SYSTEM, false);
    };
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t p, uint32_t q) {
        const Row& x = rows[p - 1];
        const Row& y = rows[q - 1];
        if (const int c = text(x.a, y.a))
            return c > 0;
        if (x.n != y.n)
            return x.n < y.n;
        return text(x.b, y.b) > 0;
    });
    EXPECT_EQ(Sorted(index), expected);
    // The entries in sorted order, as the kept rows are handed out.
    std::vector<uint32_t> entries;
    for (uint32_t e : index.SortedEntries())
        entries.push_back(e + 1);
    EXPECT_EQ(entries, expected);
}

// Thousands of entries go through the byte-wise sort: texts sharing their
// first 8 and 16 key bytes (long runs of them), differing only past them or
// in case, short texts, numbers with ties; each text key ascending and
// descending. The reference is a stable sort by the collation and number.
TEST(SortIndex, LargeSortsAgreeWithAStableSort)
{
    const char* const texts[] = {"package-library-tools",
                                 "package-library-toolz",
                                 "package-library",
                                 "Package-library-tools",
                                 "package-lib",
                                 "package-",
                                 "package-library-tools-extra",
                                 "a",
                                 "B",
                                 "package-Library"};
    struct Row {
        std::string a;
        double n;
    };
    std::vector<Row> rows;
    uint32_t seed = 7;
    for (int r = 0; r < 3000; ++r) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t x = seed >> 8;
        rows.push_back({texts[x % std::size(texts)], double(int(x / 16 % 7) - 3) / 4});
    }
    for (const uint8_t textUp : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(textUp ? "ascending" : "descending");
        const std::array<uint8_t, ZDB_MAX_SORT_KEYS> dirs{textUp, 0};
        ZdbFILESortIndex index({ZDB_KEY_TEXT, ZDB_KEY_NUMBER}, dirs, 5000, CHARSET_SYSTEM);
        for (uint32_t r = 0; r < rows.size(); ++r) {
            ASSERT_TRUE(index.StartEntry(r + 1));
            index.AddText(rows[r].a);
            index.AddNumber(rows[r].n);
            index.FinishEntry();
        }
        std::vector<uint32_t> expected;
        for (uint32_t r = 1; r <= rows.size(); ++r)
            expected.push_back(r);
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t p, uint32_t q) {
            const Row& x = rows[p - 1];
            const Row& y = rows[q - 1];
            if (const int c = ZdbCollator::Compare(x.a, y.a, CHARSET_SYSTEM, false))
                return textUp ? c < 0 : c > 0;
            return x.n > y.n;
        });
        EXPECT_EQ(Sorted(index), expected);
    }
}

// A sorted read of a text table of more rows than the comparison sort
// takes: a descending text key meeting accented texts part-way through,
// then a number key with signs, fractions, -0 and empty (NULL) fields;
// rows equal in both keep the file's order.
TEST(SortIndex, SortedTextTableFollowsTheCollationAndKeepsTies)
{
    const char* const names[] = {"abc",
                                 "Zoe",
                                 "zoe",
                                 "Zo\xc3\xa9",
                                 "\xc3\xa9t\xc3\xa9",
                                 "Abc",
                                 "abd",
                                 "ab",
                                 "",
                                 "package-library-tools",
                                 "package-library-toolz"};
    const char* const scores[] = {"-1.5", "-0", "0", "0.25", "2", "-10", "", "10.5"};
    struct Row {
        std::string name;
        double score;
    };
    std::vector<Row> rows;
    std::string content = "id;name;score\n";
    uint32_t seed = 11;
    for (int id = 1; id <= 1000; ++id) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t x = seed >> 8;
        // The first rows set the column types; accents come after 300 rows.
        size_t n = id == 1 ? 0 : x % std::size(names);
        if (id < 300 && (n == 3 || n == 4))
            n = 1;
        const char* score = id == 1 ? "0.5" : scores[x / 16 % std::size(scores)];
        content += std::to_string(id) + ";" + names[n] + ";" + score + "\n";
        rows.push_back(
            {names[n], *score ? std::stod(score) : std::numeric_limits<double>::lowest()});
    }
    test::TempDir dir;
    dir.Write("t.txt", content);
    test::Connection c("TYP=TXT;HDR=1;DECDEL=.;DSN=" + dir.Path());
    const test::QueryResult sorted =
        test::RunQuery(*c.Get(), "SELECT id FROM t ORDER BY name DESC, score");
    ASSERT_EQ(sorted.code, ZDB_SUCCESS) << sorted.message;
    std::vector<size_t> expected(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](size_t p, size_t q) {
        if (const int c = ZdbCollator::Compare(rows[p].name, rows[q].name, CHARSET_SYSTEM, false))
            return c > 0;
        return rows[p].score < rows[q].score;
    });
    test::Rows want;
    for (size_t i : expected)
        want.push_back({std::to_string(i + 1)});
    EXPECT_EQ(sorted.rows, want);
}

TEST(SortIndex, SortedReadBeyondCapacityFails)
{
    test::TempDir dir;
    std::string content = "n\n";
    content.reserve(ZDB_SORT_CAPACITY * 2 + 8);
    for (uint32_t i = 0; i <= ZDB_SORT_CAPACITY; ++i)
        content += "1\n";
    dir.Write("big.txt", content);
    test::Connection c("TYP=TXT;HDR=1;DSN=" + dir.Path());
    const test::QueryResult sorted = test::RunQuery(*c.Get(), "SELECT n FROM big ORDER BY n");
    EXPECT_EQ(sorted.code, ZDB_ERROR);
    EXPECT_EQ(sorted.sqlState, "S1C00");
    // One row fewer fits.
    const test::QueryResult fits = test::RunQuery(*c.Get(), "SELECT COUNT(*) FROM big WHERE n = 1");
    EXPECT_EQ(fits.rows, (test::Rows{{std::to_string(ZDB_SORT_CAPACITY + 1)}}));
}

} // namespace
} // namespace qk
