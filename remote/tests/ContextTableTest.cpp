// The interface table and the context table.
#include "LoopbackBroker.h"
#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"
#include "remote/Tarvo.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace qk::remote;

namespace {

int dispatchNothing(void*, uint16_t, void*)
{
    return 0;
}

int noQuery(void*, const UIK*, XInterfaceIfc*)
{
    return 0;
}

int noCount(void*)
{
    return 0;
}

// Same content but distinct addresses, so the test can tell by pointer which table was kept.
const XInterfaceVmt FIRST_VMT = {noQuery, noCount, noCount};
const XInterfaceVmt SECOND_VMT = {noQuery, noCount, noCount};

} // namespace

TEST(InterfaceTable, BuiltinsPairTheProxyVmtWithTheDispatchFunction)
{
    // The built-ins are present without registering: XInterface maps to its marshal VMT, and
    // XFactory to the base of its VMT.
    EXPECT_EQ(TARVO_getVmt(&UIK_XInterface), &structXInterfaceMarshalVmt);
    EXPECT_EQ(TARVO_getDispatch(&UIK_XInterface), &TARVO_Dispatch_XInterface);
    EXPECT_EQ(TARVO_getVmt(&UIK_XFactory), &structXFactoryMarshalVmt.base);
    EXPECT_EQ(TARVO_getDispatch(&UIK_XFactory), &TARVO_Dispatch_XFactory);
    EXPECT_EQ(TARVO_isequalUIK(&UIK_XInterface, &UIK_XFactory), 0);
    EXPECT_EQ(TARVO_isequalUIK(&UIK_XFactory, &UIK_XFactory), 1);
    // Dispatching an unknown method answers 0 and touches nothing.
    EXPECT_EQ(TARVO_Dispatch_XFactory(nullptr, 5, nullptr), 0);
    EXPECT_EQ(TARVO_Dispatch_XInterface(nullptr, 4, nullptr), 0);
}

TEST(InterfaceTable, SecondRegistrationOnlyFillsEmptySlots)
{
    const UIK uik{0x10, 1, 2, 3, 0x77};
    EXPECT_EQ(TARVO_getVmt(&uik), nullptr);
    // 1 means a new entry. The second call answers 0 and keeps FIRST_VMT, but still fills the
    // still-empty dispatch slot.
    EXPECT_EQ(TARVO_registerInterface(&uik, &FIRST_VMT, nullptr), 1);
    EXPECT_EQ(TARVO_registerInterface(&uik, &SECOND_VMT, dispatchNothing), 0);
    EXPECT_EQ(TARVO_getVmt(&uik), &FIRST_VMT);
    EXPECT_EQ(TARVO_getDispatch(&uik), &dispatchNothing);
    // UIKs whose XOR buckets collide stay apart.
    const UIK twin{0x77, 1, 2, 3, 0x10};
    EXPECT_EQ(TARVO_getVmt(&twin), nullptr);
}

TEST(ContextTable, IdsGrowAndAreNeverReused)
{
    int objects[3];
    std::set<uint32_t> seen;
    OContextTable& table = OContextTable::instance();
    // The table is a process-wide singleton shared with other tests, so counts are taken relative
    // to this value.
    const size_t before = table.contextCount();
    for (int& object : objects) {
        const uint32_t id =
            table.createContext(TARVO_Ifc{&object, nullptr}, dispatchNothing, nullptr);
        // 0 is never handed out, since it names the environment context.
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(TARVO_getContext(id)->getInterface().object, &object);
    }
    EXPECT_EQ(table.contextCount(), before + 3);
    const uint32_t last = *seen.rbegin();
    EXPECT_EQ(TARVO_destroyContext(last, nullptr), 1);
    // A second destroy of the same id finds nothing and answers 0.
    EXPECT_EQ(TARVO_destroyContext(last, nullptr), 0);
    EXPECT_EQ(TARVO_getContext(last), nullptr);
    const uint32_t next = table.createContext(TARVO_Ifc{&objects[0], nullptr}, nullptr, nullptr);
    // The freed id is not handed out again; the next id is larger.
    EXPECT_GT(next, last);
    // By reference: the lowest id holding that object goes first.
    TARVO_Ifc byObject{&objects[0], nullptr};
    // With id 0 and an interface, the lowest id holding objects[0] (from the loop) is removed,
    // while next, which holds the same object, stays.
    EXPECT_EQ(TARVO_destroyContext(0, &byObject), 1);
    EXPECT_EQ(TARVO_getContext(*seen.begin()), nullptr);
    EXPECT_NE(TARVO_getContext(next), nullptr);
    // The second call removes next; a third finds no context for objects[0].
    EXPECT_EQ(TARVO_destroyContext(0, &byObject), 1);
    EXPECT_EQ(TARVO_destroyContext(0, &byObject), 0);
    EXPECT_EQ(TARVO_destroyContext(*std::next(seen.begin()), nullptr), 1);
    // Id 0 is the environment context: no context, nothing to destroy.
    EXPECT_EQ(TARVO_getContext(0), nullptr);
    EXPECT_EQ(TARVO_destroyContext(0, nullptr), 0);
    EXPECT_EQ(table.contextCount(), before);
}

TEST(ContextTable, ReferenceCountsAndBrokerRemoval)
{
    int object = 0;
    OContextTable& table = OContextTable::instance();
    const uint32_t id = table.createContext(TARVO_Ifc{&object, nullptr}, nullptr, nullptr);
    // A new context starts with a count of 1. Releasing to 0 destroys it, after which acquire
    // answers 0.
    EXPECT_EQ(table.acquireContext(id), 2);
    EXPECT_EQ(table.releaseContext(id), 1);
    EXPECT_EQ(table.releaseContext(id), 0);
    EXPECT_EQ(TARVO_getContext(id), nullptr);
    EXPECT_EQ(table.acquireContext(id), 0);

    // A connection that goes takes its contexts along, and only those.
    test::LoopbackBroker connection;
    ORequestBroker* broker = &connection;
    const uint32_t mine = table.createContext(TARVO_Ifc{&object, nullptr}, nullptr, broker);
    const uint32_t other = table.createContext(TARVO_Ifc{&object, nullptr}, nullptr, nullptr);
    // Only the context bound to this broker is removed, and the count removed is returned.
    EXPECT_EQ(table.destroyBrokerContexts(broker), 1u);
    EXPECT_EQ(TARVO_getContext(mine), nullptr);
    EXPECT_NE(TARVO_getContext(other), nullptr);
    table.destroyContext(other);
}

// 8 threads each create 500 contexts concurrently; each thread writes only its own made[t], so the
// vectors need no lock.
TEST(ContextTable, ThreadsMakeDistinctIds)
{
    constexpr int THREADS = 8, EACH = 500;
    std::vector<std::vector<uint32_t>> made(THREADS);
    std::vector<std::thread> threads;
    int object = 0;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < EACH; ++i)
                made[t].push_back(OContextTable::instance().createContext(
                    TARVO_Ifc{&object, nullptr}, nullptr, nullptr));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> all;
    for (const auto& ids : made) {
        for (uint32_t id : ids) {
            EXPECT_TRUE(all.insert(id).second);
            // Every id is destroyed exactly once, leaving the table as it was.
            EXPECT_EQ(TARVO_destroyContext(id, nullptr), 1);
        }
    }
    EXPECT_EQ(all.size(), size_t(THREADS * EACH));
}

TEST(ContextTable, CreateContextBindsTheRequestsOwnConnection)
{
    // The request addresses remote context 1; a local context 1 (of another
    // connection) must not lend its broker to the new context.
    int object = 0;
    test::LoopbackBroker connection;
    ORequestBroker* other = &connection;
    OContextTable& table = OContextTable::instance();
    uint32_t local = table.createContext(TARVO_Ifc{&object, nullptr}, nullptr, other);
    // Built only to carry the id local and a null broker into the request.
    OContext proxy(local, nullptr); // a remote context with the same number
    ORequest request(proxy, 3, 0);
    TARVO_Ifc ifc{&object, nullptr};
    // The new context takes the request's own broker, null here, and not the broker of local
    // context local.
    const uint32_t id = TARVO_createContext(&ifc, nullptr, &request);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(TARVO_getContext(id)->getBroker(), nullptr);
    // Without a request, no context is made and 0 is returned.
    EXPECT_EQ(TARVO_createContext(&ifc, nullptr, nullptr), 0u);
    table.destroyContext(id);
    table.destroyContext(local);
}
