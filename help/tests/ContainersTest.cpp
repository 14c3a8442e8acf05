// Topic table, URL index, keyword list, sorted sets, history.
#include "help/TopicHistory.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/SortedStrings.h"
#include "help/base/SortedULongs.h"

#include <gtest/gtest.h>

#include <random>

namespace qk {
namespace {

// Fills a table with topics 1..n at the given URLs (through the URL index).
void fill(TopicTable& t, const std::vector<const char*>& urls)
{
    uint32_t id = 1;
    for (const char* u : urls) {
        auto* topic = new Topic(String(u), id, 1);
        ASSERT_TRUE(t.Insert(id, topic));
        t.AddToURLIndex(topic);
        ++id;
    }
}

TEST(TopicTable, URLIndexAndFreshIds)
{
    TopicTable t(true);
    uint16_t pos = 7;
    EXPECT_EQ(t.FindURLIndex(String("x"), pos), TopicTable::NOT_FOUND);
    EXPECT_EQ(pos, 0);

    fill(t, {"u/c", "u/a", "u/b"});
    EXPECT_TRUE(t.IsURLIndexValid());
    EXPECT_EQ(t.FindURLIndex(String("u/b"), pos), 1);
    EXPECT_EQ(t.FindURLIndex(String("u/bb"), pos), TopicTable::NOT_FOUND);
    EXPECT_EQ(pos, 2);

    // Fresh ids skip ids present (topics 1..3 loaded: the first fresh is 4
    // or above, from a counter shared by every table).
    const uint32_t fresh = t.FindURLTopic(String("u/new"));
    EXPECT_GE(fresh, 4u);
    EXPECT_EQ(t.Get(fresh)->nFromFile, 0);
    EXPECT_EQ(t.FindURLTopic(String("u/new")), fresh);
    EXPECT_NE(t.FindURLTopic(String("u/NEW")), fresh); // case matters
    EXPECT_EQ(t.FindURLTopic(String("u/a")), 2u);
    EXPECT_TRUE(t.IsURLIndexValid());

    // A copy shares the topics and has no index; lookups by URL answer 0.
    TopicTable copy(t);
    EXPECT_FALSE(copy.HasURLIndex());
    EXPECT_EQ(copy.Get(2), t.Get(2));
    EXPECT_EQ(copy.FindURLTopic(String("u/zzz")), 0u);

    t.Remove(t.Get(1));
    EXPECT_TRUE(t.IsURLIndexValid());
    Topic* removed = copy.Get(1);
    delete removed;
    t.Reset();
    EXPECT_FALSE(t.HasURLIndex());
    EXPECT_EQ(t.Count(), 0u);
}

TEST(TopicTable, RandomInsertsKeepIndexSorted)
{
    std::mt19937 rng(42);
    TopicTable t(true);
    for (uint32_t id = 1; id <= 500; ++id) {
        auto* topic = new Topic(String(std::string("p").append(std::to_string(rng() % 97))), id, 1);
        t.Insert(id, topic);
        t.AddToURLIndex(topic);
    }
    EXPECT_TRUE(t.IsURLIndexValid());
    // A shuffled index is detected and rebuilt to the same order of URLs.
    auto values = t.GetURLIndex()->Values();
    std::shuffle(values.begin(), values.end(), rng);
    auto bad = std::make_unique<IDs>(0, 128);
    bad->TakeOver(values);
    t.SetURLIndex(std::move(bad));
    EXPECT_FALSE(t.IsURLIndexValid());
    t.RebuildURLIndex();
    EXPECT_TRUE(t.IsURLIndexValid());
    t.Reset();
}

TEST(HelpKeywordList, MergesTrimsAndSorts)
{
    HelpKeywordList list(1031);
    list.AddKeyword(String("Print"), 0); // id 0: nothing
    list.AddKeyword(String(" [ ] "), 5); // trims to nothing
    EXPECT_EQ(list.Count(), 0u);

    list.AddKeyword(String(" [Print] "), 5);
    list.AddKeyword(String("PRINT"), 5);
    list.AddKeyword(String("print"), 6);
    list.AddKeyword(String("Äpfel"), 1);
    list.AddKeyword(String("Zebra"), 2);
    list.AddKeyword(String("Apfel"), 3);
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list[0].aText, "Apfel");
    EXPECT_EQ(list[1].aText, "Äpfel"); // German collation: Ä right after A
    EXPECT_EQ(list[2].aText, "Print");
    EXPECT_EQ(list[2].aIds, (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(list[3].aText, "Zebra");
    EXPECT_NE(list.FindKeyword(String("pRiNt")), nullptr);
    EXPECT_EQ(list.FindKeyword(String(" [Print] ")), nullptr); // lookups are not trimmed
    uint16_t pos = 0;
    EXPECT_FALSE(list.SeekEntry(String("Q"), &pos));
    EXPECT_EQ(pos, 3);
}

// Many keywords at once give the list that adding them one by one gives.
TEST(HelpKeywordList, BulkAddMatchesOneByOne)
{
    const std::vector<std::pair<String, uint32_t>> pairs = {
        {String("Zebra"), 2}, {String(" print "), 5}, {String("Apfel"), 0}, {String("PRINT"), 6},
        {String("Äpfel"), 1}, {String("Print"), 5},   {String(" "), 9},     {String("apfel"), 3},
        {String("Mango"), 4}, {String("zebra"), 7},   {String("Mango"), 4}};
    HelpKeywordList one(1031), bulk(1031);
    for (HelpKeywordList* l : {&one, &bulk}) {
        l->AddKeyword(String("Mango"), 8); // entries already there take part
        l->AddKeyword(String("Birne"), 1);
    }
    for (const auto& [text, id] : pairs)
        one.AddKeyword(text, id);
    bulk.AddKeywords(pairs);
    ASSERT_EQ(bulk.Count(), one.Count());
    for (size_t i = 0; i < one.Count(); ++i) {
        EXPECT_EQ(bulk[i].aText, one[i].aText) << i;
        EXPECT_EQ(bulk[i].aIds, one[i].aIds) << i;
    }
}

TEST(SortedContainers, StringsAndULongs)
{
    SortedStrings s;
    EXPECT_FALSE(s.InsertString(String("")));
    EXPECT_FALSE(s.InsertString(String("   ")));
    EXPECT_TRUE(s.InsertString(String(" beta ")));
    EXPECT_TRUE(s.InsertString(String("Alpha")));
    EXPECT_FALSE(s.InsertString(String("ALPHA")));
    ASSERT_EQ(s.Count(), 2u);
    EXPECT_EQ(s[0], "Alpha");
    EXPECT_EQ(s[1], "beta");

    SortedULongs a;
    const uint32_t vals[] = {9, 3, 3, 0xFFFFFFF0u, 1};
    a.Insert(vals, 5);
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a[3], 0xFFFFFFF0u); // unsigned order
    SortedULongs b;
    b.Insert(uint32_t(2));
    b.Insert(a, 0); // 1 at the front, then 3 lands at the end: the rest follows in one block
    ASSERT_EQ(b.Count(), 5);
    EXPECT_EQ(b[0], 1u);
    EXPECT_EQ(b[4], 0xFFFFFFF0u);
    b.RemoveValue(3, 2);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(b[2], 0xFFFFFFF0u);
}

TEST(TopicHistory, InsertBackForwardDelete)
{
    TopicHistory h;
    EXPECT_FALSE(h.CanGoBack());
    for (uint32_t id = 1; id <= 5; ++id)
        h.Insert(std::make_unique<TopicHistoryInfo>(id, 0));
    EXPECT_EQ(h.GetCurrentPos(), 5);
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.GoBack()->nTopicId, 4u);
    EXPECT_EQ(h.GoBack()->nTopicId, 3u);
    EXPECT_EQ(h.GoForward()->nTopicId, 4u);
    h.GoBack();
    // Insert after two back steps: three entries plus the new one, current.
    h.Insert(std::make_unique<TopicHistoryInfo>(9, 0));
    EXPECT_EQ(h.Count(), 4u);
    EXPECT_EQ(h.GetCurrentPos(), 4);
    EXPECT_EQ(h.GetCurrent()->nTopicId, 9u);

    h.GoBack(); // position 3 of 4
    h.DeleteFromCurrent(true);
    EXPECT_EQ(h.Count(), 2u);
    EXPECT_EQ(h.GetCurrentPos(), 2);
    h.GoBack();
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_EQ(h.GoBack(), nullptr);
    h.DeleteFromCurrent(true); // at position 1: empties the history
    EXPECT_EQ(h.Count(), 0u);
    EXPECT_EQ(h.GetCurrentPos(), 0);
}

} // namespace
} // namespace qk
