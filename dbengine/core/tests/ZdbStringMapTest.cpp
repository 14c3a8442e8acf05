// Tests of the name maps for hosts: plain and reference-holding.
#include "dbengine/core/ZdbStringMap.h"
#include "dbengine/core/ZdbStringRefMap.h"

#include <gtest/gtest.h>

#include <set>

using namespace qk;

namespace {

// A counted object that records its deletion.
struct Tracked : QkRefBase {
    explicit Tracked(std::set<const Tracked*>& gone) : gone(gone) {}
    ~Tracked() override { gone.insert(this); }
    std::set<const Tracked*>& gone;
};

} // namespace

TEST(ZdbStringMap, StoresFindsAndRemoves)
{
    int one = 1, two = 2, three = 3;
    ZdbStringMap map(4);
    EXPECT_EQ(map.SetAt("one", &one), &one);
    EXPECT_EQ(map.SetAt("two", &two), &two);
    EXPECT_EQ(map.SetAt("one", &three), nullptr); // taken: the first stays
    EXPECT_EQ(map.SetAt("none", nullptr), nullptr);
    EXPECT_EQ(map.SetAt("ONE", &three), &three); // names compare exactly
    EXPECT_EQ(map.Count(), 3u);

    EXPECT_EQ(map.Lookup("one"), &one);
    EXPECT_EQ(map.Lookup("missing"), nullptr);
    EXPECT_EQ(map.GetKey(&two), "two");
    EXPECT_EQ(map.GetKey(&map), "");
    ASSERT_NE(map.Find(&three), nullptr);
    EXPECT_EQ(map.Find(&three)->name, "ONE");
    EXPECT_EQ(map.Find(nullptr), nullptr);

    EXPECT_TRUE(map.RemoveAt("one"));
    EXPECT_FALSE(map.RemoveAt("one"));
    EXPECT_EQ(map.Remove(&two), &two);
    EXPECT_EQ(map.Remove(&two), nullptr);
    EXPECT_EQ(map.Count(), 1u);
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Lookup("ONE"), nullptr);
}

TEST(ZdbStringRefMap, HoldsOneReferencePerEntry)
{
    std::set<const Tracked*> gone;
    auto* a = new Tracked(gone);
    auto* b = new Tracked(gone);
    QkRef<Tracked> held(new Tracked(gone)); // the host keeps its own reference
    {
        ZdbStringRefMap map;
        EXPECT_EQ(map.SetAt("a", a), a);
        EXPECT_EQ(a->GetRefCount(), 1u);
        EXPECT_EQ(map.SetAt("a", b), nullptr); // taken: no reference on b
        EXPECT_EQ(b->GetRefCount(), 0u);
        EXPECT_EQ(map.SetAt("b", b), b);
        EXPECT_EQ(map.SetAt("b2", b), b); // two names, two references
        EXPECT_EQ(b->GetRefCount(), 2u);
        EXPECT_EQ(map.SetAt("held", held.get()), held.get());
        EXPECT_EQ(held->GetRefCount(), 2u);

        // An untyped object cannot be held.
        int plain = 0;
        ZdbStringMap& base = map;
        EXPECT_EQ(base.SetAt("plain", &plain), nullptr);
        EXPECT_EQ(map.Lookup("plain"), nullptr);

        EXPECT_EQ(map.Lookup("b"), b);
        EXPECT_TRUE(map.RemoveAt("b"));
        EXPECT_EQ(b->GetRefCount(), 1u);
        EXPECT_TRUE(map.Remove(b)); // the last reference: deleted
        EXPECT_TRUE(gone.count(b));
        EXPECT_FALSE(map.Remove(b));
        EXPECT_EQ(map.GetKey(a), "a");
        EXPECT_EQ(map.Count(), 2u);
    } // the map goes: a is deleted, the host's object stays
    EXPECT_TRUE(gone.count(a));
    EXPECT_FALSE(gone.count(held.get()));
    EXPECT_EQ(held->GetRefCount(), 1u);

    ZdbStringRefMap map;
    map.SetAt("x", held.get());
    map.Clear();
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(held->GetRefCount(), 1u);
}
