// Items, pools and item sets: every item type through its stream form and
// its macro text; pool defaults, secondary pools and frozen id ranges; sets
// with ranges, ids beyond the pool, states and copies.
#include "platform/framework/QkxColorItem.h"
#include "platform/framework/QkxColorTableItem.h"
#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemPool.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qk {
namespace {

// One item of each type with edge values: the extremes of the 16- and 32-bit ranges, a string with
// non-ASCII text, ';' and quotes, a zoom item with a value set, opaque and transparent colours, a
// line colour and a colour table item. Each call builds fresh items.
std::vector<std::unique_ptr<ZfxPoolItem>> OneOfEach()
{
    std::vector<std::unique_ptr<ZfxPoolItem>> v;
    v.push_back(std::make_unique<ZfxVoidItem>(1));
    v.push_back(std::make_unique<ZfxBoolItem>(2, true));
    v.push_back(std::make_unique<ZfxAllEnumItem>(3, 65535));
    v.push_back(std::make_unique<ZfxInt16Item>(4, -32768));
    v.push_back(std::make_unique<ZfxUInt16Item>(5, 65535));
    v.push_back(std::make_unique<ZfxInt32Item>(6, -2147483647 - 1));
    v.push_back(std::make_unique<ZfxUInt32Item>(7, 4294967295u));
    v.push_back(std::make_unique<ZfxStringItem>(8, String("Grüße; \"x\"")));
    auto zoom = std::make_unique<QkxZoomItem>(QkxZoomType::WHOLEPAGE, 250, 9);
    zoom->SetValueSet(0x201F);
    v.push_back(std::move(zoom));
    v.push_back(std::make_unique<QkxColorItem>(10, Color(0x0000B8FF)));
    v.push_back(std::make_unique<QkxColorItem>(11, Color::Transparent()));
    v.push_back(std::make_unique<XLineColorItem>(String("Sky"), Color(0x87CEEB)));
    auto table = std::make_shared<QkxColorTable>();
    v.push_back(std::make_unique<QkxColorTableItem>(table));
    return v;
}

TEST(ZfxItems, StreamFormRoundTripsEveryType)
{
    for (const auto& item : OneOfEach()) {
        QkMemoryStream stream;
        // Strings are encoded through the stream's character set, so the cut stream below gets the
        // same setting.
        stream.SetCharSet(CHARSET_SYSTEM);
        item->Store(stream, 0);
        ASSERT_EQ(stream.GetError(), ERRCODE_NONE) << item->Type().pName;
        stream.Seek(0);
        // Create on an existing item reads a new item of its type from the stream.
        std::unique_ptr<ZfxPoolItem> back = item->Create(stream, 0);
        ASSERT_NE(back, nullptr) << item->Type().pName;
        EXPECT_EQ(back->Which(), item->Which());
        // Colour table items are compared by their table contents (count and entry 3) rather than
        // by operator==.
        if (item->IsA(QkxColorTableItem::StaticType())) {
            const auto& a = *ZfxItemCast<QkxColorTableItem>(item.get())->GetColorTable();
            const auto& b = *ZfxItemCast<QkxColorTableItem>(back.get())->GetColorTable();
            ASSERT_EQ(a.Count(), b.Count());
            EXPECT_EQ(a.Get(3)->name, b.Get(3)->name);
            EXPECT_EQ(a.Get(3)->color, b.Get(3)->color);
        } else {
            EXPECT_TRUE(*back == *item) << item->Type().pName;
        }
        // A short record gives no item and a stream error.
        const std::vector<uint8_t> bytes = stream.Bytes();
        // A record with no bytes cannot be shortened, so such items skip this check.
        if (bytes.empty())
            continue;
        // Dropping the last byte must make Create fail with null.
        QkMemoryStream cut(bytes.data(), bytes.size() - 1);
        cut.SetCharSet(CHARSET_SYSTEM);
        EXPECT_EQ(item->Create(cut, 0), nullptr) << item->Type().pName;
    }
}

TEST(ZfxItems, MacroTextRoundTripsAndRefusesBadValues)
{
    for (const auto& item : OneOfEach()) {
        if (item->IsA(QkxColorTableItem::StaticType()))
            continue;
        // pCreate makes a fresh item of the same type for the same id. Putting the original's text
        // into it must succeed and give identical text back.
        std::unique_ptr<ZfxPoolItem> copy = item->Type().pCreate(item->Which());
        ASSERT_TRUE(copy->PutValueText(item->GetValueText())) << item->GetValueText();
        EXPECT_EQ(copy->GetValueText(), item->GetValueText());
    }
    struct Bad {
        std::function<std::unique_ptr<ZfxPoolItem>()> make;
        const char* text;
    };
    // Each text must be refused and leave the item's text as it was. They include one past the
    // int16 maximum, a negative unsigned value, an embedded space, an empty string, an unaccepted
    // boolean word, a non-hex digit and a colour without '#'.
    const Bad bad[] = {
        {[] { return std::make_unique<ZfxInt16Item>(); }, "32768"},
        {[] { return std::make_unique<ZfxUInt16Item>(); }, "-1"},
        {[] { return std::make_unique<ZfxInt32Item>(); }, "12 3"},
        {[] { return std::make_unique<ZfxUInt32Item>(); }, ""},
        {[] { return std::make_unique<ZfxBoolItem>(); }, "yes"},
        {[] { return std::make_unique<QkxColorItem>(); }, "#12345G"},
        {[] { return std::make_unique<QkxColorItem>(); }, "123456"},
        {[] { return std::make_unique<QkxZoomItem>(); }, "100:9"},
        {[] { return std::make_unique<ZfxVoidItem>(); }, "x"},
    };
    for (const Bad& b : bad) {
        std::unique_ptr<ZfxPoolItem> item = b.make();
        const String before = item->GetValueText();
        EXPECT_FALSE(item->PutValueText(b.text)) << b.text;
        EXPECT_EQ(item->GetValueText(), before);
    }
    // Index 4 is the UInt16 item; casting to Int16 fails although both are 16-bit.
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(OneOfEach()[4].get()), nullptr) << "UInt16 is no Int16";
    XLineColorItem line;
    // XLineColorItem derives from QkxColorItem, so the cast succeeds.
    EXPECT_NE(ZfxItemCast<QkxColorItem>(&line), nullptr) << "a line colour is a colour";
}

// A pool over 100..103 with one static default per id.
struct PoolFixture {
    // Item i has id 100+i and value 100+i, so `defaults` lines up with the pool's ids.
    PoolFixture()
    {
        for (uint16_t w = 100; w <= 103; ++w)
            items.push_back(std::make_unique<ZfxInt16Item>(w, int16_t(w)));
        for (auto& i : items)
            defaults.push_back(i.get());
    }
    // `items` owns the defaults; `defaults` holds non-owning pointers handed to the pool.
    std::vector<std::unique_ptr<ZfxPoolItem>> items;
    std::vector<ZfxPoolItem*> defaults;
};

TEST(ZfxItemPools, DefaultsSecondaryPoolsAndFrozenRanges)
{
    PoolFixture f;
    // One info per id 100..103. Only 101 has a slot, 5300, so GetWhich(5300) is 101, while 102
    // without a slot answers its own id.
    const ZfxItemInfo infos[] = {{0, 0}, {5300, 0}, {0, 0}, {0, 0}};
    ZfxItemPool pool(String("Main"), 100, 103, infos, &f.defaults);
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(pool.GetDefaultItem(101))->GetValue(), 101);
    // A pool default overrides the static default until ResetPoolDefaultItem, and the static
    // default stays 101 throughout.
    pool.SetPoolDefaultItem(ZfxInt16Item(101, -5));
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(pool.GetDefaultItem(101))->GetValue(), -5);
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(pool.GetStaticDefaultItem(101))->GetValue(), 101);
    pool.ResetPoolDefaultItem(101);
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(pool.GetDefaultItem(101))->GetValue(), 101);
    EXPECT_EQ(pool.GetWhich(5300), 101);
    EXPECT_EQ(pool.GetSlotId(101), 5300);
    EXPECT_EQ(pool.GetSlotId(102), 102);

    // Refused defaults: wrong length, misplaced item.
    std::vector<ZfxPoolItem*> shortList(f.defaults.begin(), f.defaults.end() - 1);
    // Three defaults for four ids are refused.
    EXPECT_FALSE(pool.SetDefaults(&shortList));
    std::vector<ZfxPoolItem*> swapped = f.defaults;
    std::swap(swapped[0], swapped[1]);
    // Defaults in the wrong id order are refused, and the previous defaults remain.
    EXPECT_FALSE(pool.SetDefaults(&swapped));
    EXPECT_NE(pool.GetDefaultItem(100), nullptr) << "the old defaults stay";

    ZfxItemPool draw(String("Draw"), 1000, 1005);
    // Shares id 103 with the main pool, so SetSecondaryPool refuses it.
    ZfxItemPool overlapping(String("Bad"), 103, 110);
    EXPECT_FALSE(pool.SetSecondaryPool(&overlapping));
    ASSERT_TRUE(pool.SetSecondaryPool(&draw));
    EXPECT_EQ(draw.GetMasterPool(), &pool);
    EXPECT_TRUE(pool.IsInChain(1003));
    // The main pool accepts a default for XATTR_LINECOLOR, and the test expects the chain to
    // answer that id with an XLineColorItem.
    EXPECT_TRUE(pool.SetPoolDefaultItem(XLineColorItem(String("line"), COL_BLUE)));
    EXPECT_NE(ZfxItemCast<XLineColorItem>(pool.GetDefaultItem(XATTR_LINECOLOR)), nullptr);
    // 5000 lies in no pool of the chain, so there is no default.
    EXPECT_EQ(pool.GetDefaultItem(5000), nullptr);

    // Freezing the main pool also freezes its secondary, and afterwards the chain can no longer be
    // changed.
    pool.FreezeIdRanges();
    EXPECT_TRUE(draw.IsFrozen());
    EXPECT_FALSE(pool.SetSecondaryPool(nullptr)) << "frozen ranges stay";
    const std::vector<ZfxItemPool::Range> ranges = pool.GetIdRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1], (ZfxItemPool::Range{1000, 1005}));
    ZfxItemSet all(pool);
    // A set over the whole chain covers 100..103 and 1000..1005, which is 4 + 6 ids.
    EXPECT_EQ(all.GetWhichIds().size(), 4u + 6u);
}

TEST(ZfxItemPools, ASecondaryKeepsClearOfEveryPoolAboveIt)
{
    ZfxItemPool top(String("Top"), 100, 110);
    ZfxItemPool mid(String("Mid"), 200, 210);
    ZfxItemPool clash(String("Clash"), 105, 106);
    ZfxItemPool below(String("Below"), 300, 301);
    ASSERT_TRUE(top.SetSecondaryPool(&mid));
    // 105..106 misses mid's range but lies inside top's 100..110. The attach fails and clash stays
    // unattached.
    EXPECT_FALSE(mid.SetSecondaryPool(&clash)) << "its ids would be the top pool's";
    EXPECT_EQ(clash.GetMasterPool(), nullptr);
    ASSERT_TRUE(mid.SetSecondaryPool(&below));
    EXPECT_EQ(top.GetIdRanges().size(), 3u);

    // A replacement needs to keep clear only of the pools that stay.
    ZfxItemPool other(String("Other"), 205, 206);
    // 205..206 overlaps mid, but mid is being replaced, so it is accepted. Mid is detached and
    // `below` leaves with it, which leaves two ranges.
    ASSERT_TRUE(top.SetSecondaryPool(&other));
    EXPECT_EQ(mid.GetMasterPool(), nullptr);
    EXPECT_EQ(top.GetIdRanges(), (std::vector<ZfxItemPool::Range>{{100, 110}, {205, 206}}));
}

TEST(ZfxItemSets, RangesStatesDefaultsAndCopies)
{
    PoolFixture f;
    // A pool without item infos, so no slot mapping.
    ZfxItemPool pool(String("Main"), 100, 103, nullptr, &f.defaults);
    // Slot ids beyond the pool may be part of a set's ranges.
    ZfxItemSet set(&pool, {{101, 102}, {10179, 10179}});
    EXPECT_NE(set.Put(ZfxInt16Item(101, 7)), nullptr);
    EXPECT_NE(set.Put(ZfxBoolItem(10179, true)), nullptr);
    // 100 is in the pool but not in this set's ranges, so Put gives null.
    EXPECT_EQ(set.Put(ZfxInt16Item(100, 1)), nullptr) << "outside the ranges";
    EXPECT_EQ(set.Put(ZfxInt16Item(7, 1), 0), nullptr) << "id 0 is never an id";
    set.DisableItem(102);

    const ZfxPoolItem* item = nullptr;
    EXPECT_EQ(set.GetItemState(101, &item), ZFX_ITEM_SET);
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(item)->GetValue(), 7);
    EXPECT_EQ(set.GetItemState(102, &item), ZFX_ITEM_DISABLED);
    EXPECT_EQ(item, nullptr);
    // An id outside the set's ranges is unknown, not disabled.
    EXPECT_EQ(set.GetItemState(100), ZFX_ITEM_UNKNOWN);
    // Only 101 and 10179 hold items; the disabled 102 is not counted.
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetItem<ZfxBoolItem>(10179)->GetValue(), true);
    EXPECT_EQ(set.GetItem<ZfxInt16Item>(10179), nullptr) << "wrong type";
    // Get falls back to the pool's default, then to an empty item.
    set.ClearItem(102);
    // With 102 cleared, Get falls back to the pool default, value 102. For 4000, which neither the
    // set nor the pool knows, it gives a void item.
    EXPECT_EQ(ZfxItemCast<ZfxInt16Item>(&set.Get(102))->GetValue(), 102);
    EXPECT_NE(ZfxItemCast<ZfxVoidItem>(&set.Get(4000)), nullptr);

    ZfxItemSet copy(set);
    set.ClearItem();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(copy.GetItem<ZfxInt16Item>(101)->GetValue(), 7) << "copies own their items";
    // Invalidating turns the state to don't-care rather than removing the id from the set.
    copy.InvalidateItem(101);
    EXPECT_EQ(copy.GetItemState(101), ZFX_ITEM_DONTCARE);

    // An open set with no pool accepts any id.
    ZfxItemSet open = ZfxItemSet::Open(nullptr);
    EXPECT_NE(open.Put(ZfxStringItem(5590, String("x"))), nullptr);
    // Putting a whole set merges its items. The used ids come back sorted, and 101 is included
    // though it was invalidated in `copy`.
    open.Put(copy);
    EXPECT_EQ(open.GetUsedWhichIds(), (std::vector<uint16_t>{101, 5590, 10179}));
}

} // namespace
} // namespace qk
