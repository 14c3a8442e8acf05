// Objects created and called across a loopback connection: the built-in
// XInterface and XFactory stubs and dispatch functions, a host-defined
// interface written against the C functions only, reference counting of
// contexts and proxies, and calls that fail.
#include "LoopbackBroker.h"

#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"
#include "remote/OTarvoStringImpl.h"
#include "remote/OwnedReference.h"
#include "remote/Tarvo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace qk::remote;
using namespace qk::remote::test;

namespace {

// ------------------------------------------------------------------------
// XCounter: a host interface, stubs written as a host would, with the C
// functions only. Methods 5 add(int32 in, int32 out) and 6 describe(string
// in, sequence of int32 in, string out, sequence of string out).
const UIK UIK_XCounter = {0x5EC0, 1, 2, 3, 4};

// Both vtables for UIK_XCounter use this layout: the proxy one, whose calls go to the remote side,
// and counterVmt, which calls the local Counter. The XInterface slots come first, so a pointer to
// `base` can be cast back to the whole table, as the tests do with `counter.vmt`.
struct XCounterVmt {
    XInterfaceVmt base;
    int (*add)(void* object, int32_t delta, int32_t* total);
    int (*describe)(void* object, OTarvoString label, OTarvoSeqImpl* numbers, OTarvoString text,
                    OTarvoSeqImpl* words);
};

// The caller's view of add: the delta is sent and the total comes back. dispatchCounter decodes
// the same call with these directions swapped.
const TARVO_ArgType ADD[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr},
                             {TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr}};
// The caller's view of describe: the label and numbers are sent, and the text and words come back
// into the caller's own handles.
const TARVO_ArgType DESCRIBE[] = {{TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
                                  {TARVO_TYPE_SEQUENCE, TARVO_DIR_IN, nullptr},
                                  {TARVO_TYPE_STRING, TARVO_DIR_OUT, nullptr},
                                  {TARVO_TYPE_SEQUENCE, TARVO_DIR_OUT, nullptr}};

// `object` is the OContext proxy that create makes. The args are in the order of the ADD entries.
// With the connection lost, this returns 0 and zeroes `*total`.
int proxyAdd(void* object, int32_t delta, int32_t* total)
{
    // A LONG travels through a pointer: the address of the local `delta` copy, and the caller's
    // `total` for the reply to fill.
    void* args[] = {&delta, total};
    return TARVO_request(static_cast<OContext*>(object), 5, 0, args, ADD, 2);
}

int proxyDescribe(void* object, OTarvoString label, OTarvoSeqImpl* numbers, OTarvoString text,
                  OTarvoSeqImpl* words)
{
    // Strings and sequences travel as their handles, not as the addresses of the handles.
    void* args[] = {label, numbers, text, words};
    return TARVO_request(static_cast<OContext*>(object), 6, 0, args, DESCRIBE, 4);
}

// The XInterface slots are the library's marshalling methods, so queryInterface, acquire and
// release on a proxy become remote calls too. The table is registered in SetUp with no dispatch
// function.
const XCounterVmt PROXY_COUNTER_VMT = {{TARVO_marshalMethod_XInterface_queryInterface,
                                        TARVO_marshalMethod_XInterface_acquire,
                                        TARVO_marshalMethod_XInterface_release},
                                       proxyAdd,
                                       proxyDescribe};

// Server side: decode the in-values, call the object, encode the out-values,
// send the reply.
int dispatchCounter(void* ifc, uint16_t method, void* requestHandle)
{
    // The interface being served. Its vmt is cast to the XCounter layout, because counters are
    // only handed out with counterVmt.
    auto* reference = static_cast<TARVO_Ifc*>(ifc);
    auto* request = static_cast<ORequest*>(requestHandle);
    const auto* vmt = static_cast<const XCounterVmt*>(reference->vmt);
    if (method == 5) {
        // The server side runs the client's table with the directions mirrored.
        const TARVO_ArgType mirrored[] = {{TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr},
                                          {TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};
        int32_t delta = 0, total = 0;
        void* args[] = {&delta, &total};
        // If decoding fails, the call gets no reply and the dispatch answers 0.
        if (!TARVO_unmarshal(request, args, mirrored, 2))
            return 0;
        vmt->add(reference->object, delta, &total);
        // The same mirrored table encodes the reply, so the new total goes back; a total of 8
        // after 5 and 3 shows in the reply bytes. `&&` stops the send when encoding fails.
        return TARVO_marshal(request, args, mirrored, 2) && TARVO_executeRequest(request);
    }
    if (method == 6) {
        // Empty server-side handles for decoding into. `words` gets the string init function so
        // each element it grows is a valid string handle.
        OTarvoString label = TARVO_newEmptyString();
        OTarvoSeqImpl* numbers = TARVO_newEmptySeq(4, TARVO_TYPE_LONG, nullptr);
        OTarvoString text = TARVO_newEmptyString();
        OTarvoSeqImpl* words = TARVO_newEmptySeq(sizeof(OTarvoString), TARVO_TYPE_STRING,
                                                 TARVO_initFunctionOTarvoString);
        void* args[] = {label, numbers, text, words};
        const TARVO_ArgType mirrored[] = {{TARVO_TYPE_STRING, TARVO_DIR_OUT, nullptr},
                                          {TARVO_TYPE_SEQUENCE, TARVO_DIR_OUT, nullptr},
                                          {TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
                                          {TARVO_TYPE_SEQUENCE, TARVO_DIR_IN, nullptr}};
        // The result is kept in `ok` rather than returned early, so all four handles are freed on
        // every path.
        int ok = TARVO_unmarshal(request, args, mirrored, 4);
        if (ok) {
            vmt->describe(reference->object, label, numbers, text, words);
            ok = TARVO_marshal(request, args, mirrored, 4) && TARVO_executeRequest(request);
        }
        TARVO_deleteString(label);
        TARVO_deleteSeq(numbers);
        TARVO_deleteString(text);
        TARVO_deleteSeq(words);
        return ok;
    }
    // Any method other than 5 and 6 goes to the built-in XInterface dispatch.
    return TARVO_Dispatch_XInterface(ifc, method, request);
}

// ------------------------------------------------------------------------
// The counter object, written in C style: a struct and a vmt of functions.
struct Counter {
    // Starts at 1 for the test's own hold. Releases never free anything, so a count back at 1
    // means every remote reference was returned.
    int refs = 1;
    int32_t total = 0;
};

// Declared ahead because counterQuery hands out this table before its definition.
const XCounterVmt& counterVmt();

// Both UIK_XCounter and UIK_XInterface are answered with counterVmt, and each adds a reference.
// Any other UIK returns 0 and leaves `*out` untouched.
int counterQuery(void* object, const UIK* uik, XInterfaceIfc* out)
{
    if (!TARVO_isequalUIK(uik, &UIK_XCounter) && !TARVO_isequalUIK(uik, &UIK_XInterface))
        return 0;
    ++static_cast<Counter*>(object)->refs;
    *out = {object, &counterVmt().base};
    return 1;
}

int counterAcquire(void* object)
{
    return ++static_cast<Counter*>(object)->refs;
}

int counterRelease(void* object)
{
    return --static_cast<Counter*>(object)->refs; // the test owns the memory
}

// Stores the running total in both the object and `*total`: adding 5, then 3, gives 8.
int counterAdd(void* object, int32_t delta, int32_t* total)
{
    *total = static_cast<Counter*>(object)->total += delta;
    return 1;
}

// Sums the numbers and writes "label=sum" into `text`, so "sum" with {1, 2, 3} gives "sum=6". It
// also fills `words` with two fixed entries.
int counterDescribe(void*, OTarvoString label, OTarvoSeqImpl* numbers, OTarvoString text,
                    OTarvoSeqImpl* words)
{
    int32_t sum = 0;
    const auto* values = static_cast<const int32_t*>(TARVO_getPointerSeq(numbers));
    for (uint32_t i = 0; i < TARVO_getLengthSeq(numbers); ++i)
        sum += values[i];
    const std::string result = std::string(TARVO_getString(label)) + "=" + std::to_string(sum);
    TARVO_setString(text, result.c_str());
    // The length is set first, so that the init function has made both string slots before they
    // are written.
    TARVO_setLengthSeq(words, 2);
    auto* slots = static_cast<OTarvoString*>(TARVO_getPointerSeq(words));
    TARVO_setString(slots[0], "sum");
    TARVO_setConstString(slots[1], "done");
    return 1;
}

// A function-local static, built on first use and shared by counterQuery and SetUp.
const XCounterVmt& counterVmt()
{
    static const XCounterVmt vmt = {
        {counterQuery, counterAcquire, counterRelease}, counterAdd, counterDescribe};
    return vmt;
}

// ------------------------------------------------------------------------
// A factory written in C style: makes counters under the name "counter".
struct CounterFactory {
    int refs = 1;
    Counter made;
    int madeCount = 0;
};

// The factory answers no interface query, so a remote queryInterface on it gets 0.
int factoryQuery(void*, const UIK*, XInterfaceIfc*)
{
    return 0;
}

int factoryAcquire(void* object)
{
    return ++static_cast<CounterFactory*>(object)->refs;
}

int factoryRelease(void* object)
{
    return --static_cast<CounterFactory*>(object)->refs;
}

// A null string text is treated as empty. Only "counter" makes anything. The reference passed in
// is ignored, and each make adds a reference to the same embedded counter.
int factoryMake(void* object, const OTarvoString* name, XInterfaceIfc* /*referenceIn*/,
                const UIK* uik, XInterfaceIfc* out)
{
    auto* factory = static_cast<CounterFactory*>(object);
    if (std::string(TARVO_getString(*name) ? TARVO_getString(*name) : "") != "counter")
        return 0;
    ++factory->madeCount;
    return counterQuery(&factory->made, uik, out);
}

const XFactoryVmt FACTORY_VMT = {{factoryQuery, factoryAcquire, factoryRelease}, factoryMake};

// ------------------------------------------------------------------------
// A native C++ object served through structXInterfaceVmt.
class Native final : public XInterfaceObject {
public:
    // Starts at 1 for the stack owner. queryInterface returns acquire's new count, so the first
    // query answers 2.
    int refs = 1;
    int queryInterface(const UIK* uik, XInterfaceIfc* out) override
    {
        if (!TARVO_isequalUIK(uik, &UIK_XInterface))
            return 0;
        *out = {static_cast<XInterfaceObject*>(this), &structXInterfaceVmt};
        return acquire();
    }
    int acquire() override { return ++refs; }
    int release() override { return --refs; }
};

class Loopback : public testing::Test {
protected:
    void SetUp() override
    {
        // The same UIK gets the proxy table with no dispatch, and the local table with
        // dispatchCounter to serve calls on counters.
        TARVO_registerInterface(&UIK_XCounter, &PROXY_COUNTER_VMT.base, nullptr);
        TARVO_registerInterface(&UIK_XCounter, &counterVmt().base, dispatchCounter);
        LoopbackBroker::join(client, server);
        // The server answers creation requests through the C-style factory. The return code is 0
        // when something is made and 1 when nothing is; another test returns 2 for a hand-over.
        server.creator = [this](const char* name, const UIK& uik, XInterfaceIfc& out) {
            OTarvoString handle = TARVO_newString(name);
            XInterfaceIfc none{};
            const int made = FACTORY_VMT.instancedObject(&factory, &handle, &none, &uik, &out);
            TARVO_deleteString(handle);
            return made ? 0 : 1;
        };
        // A snapshot taken so the tests compare context counts relative to it, whatever earlier
        // tests left behind.
        contextsBefore = OContextTable::instance().contextCount();
    }

    void TearDown() override
    {
        // Clears both brokers' contexts from the shared table, so the next test starts from the
        // same count.
        OContextTable::instance().destroyBrokerContexts(&server);
        OContextTable::instance().destroyBrokerContexts(&client);
    }

    // The client half of the environment's creation service: context 0,
    // method 1, {string in, UIK in, interface id out, boolean out}.
    int create(const char* name, const UIK& uik, XInterfaceIfc& out)
    {
        // Static, because the table is constant across calls. The UIK travels as a struct through
        // its marshal function, and the id comes back through the dynamic-interface function.
        static const TARVO_ArgType table[] = {
            {TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
            {TARVO_TYPE_STRUCT, TARVO_DIR_IN, TARVO_marshalFunction_UIK},
            {TARVO_TYPE_INTERFACE, TARVO_DIR_OUT, TARVO_marshalFunctionXDynInterface},
            {TARVO_TYPE_BOOLEAN, TARVO_DIR_OUT, nullptr}};
        OTarvoStringImpl nameHandle;
        nameHandle.setCopy(name);
        UIK asked = uik;
        uint32_t id = TARVO_NULL_CONTEXT;
        int result = 0;
        void* args[] = {&nameHandle, &asked, &id, &result};
        // Context 0, method 1, as the comment above says.
        ORequest request(&client, 1, 0);
        // Any failure, or a false result, returns 0 with `out` untouched and no context made.
        if (!request.marshalArgs(args, table, 4, TARVO_DIR_IN) || !request.execute() ||
            !request.unmarshalArgs(args, table, 4, TARVO_DIR_OUT) || !result)
            return 0;
        // The proxy is a new OContext for the returned id, with the vmt registered for the asked
        // UIK, so an XCounter request yields PROXY_COUNTER_VMT.
        out = {new OContext(id, &client), TARVO_getVmt(&uik)};
        return 1;
    }

    // The flags word of a sent request (offset 14 of its header).
    static uint32_t flagsOf(const std::string& payload)
    {
        // Reads big-endian: the reply bytes 40 00 00 00 expected later read as 0x40000000.
        const auto* p = reinterpret_cast<const unsigned char*>(payload.data()) + 14;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    LoopbackBroker client, server;
    CounterFactory factory;
    size_t contextsBefore = 0;
};

} // namespace

TEST_F(Loopback, CallsThroughAProxyOfAHostInterface)
{
    XInterfaceIfc counter{};
    ASSERT_EQ(create("counter", UIK_XCounter, counter), 1);
    EXPECT_EQ(counter.vmt, &PROXY_COUNTER_VMT.base);
    EXPECT_EQ(OContextTable::instance().contextCount(), contextsBefore + 1);
    const auto* vmt = reinterpret_cast<const XCounterVmt*>(counter.vmt);
    int32_t total = 0;
    EXPECT_EQ(vmt->add(counter.object, 5, &total), 1);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(vmt->add(counter.object, 3, &total), 1);
    EXPECT_EQ(total, 8);
    // The server's counter saw the same adds, so the calls reached it.
    EXPECT_EQ(factory.made.total, 8);

    // Request ids of a broker count from 0: the creation was 0, the adds 1, 2.
    ASSERT_EQ(client.sent.size(), 3u);
    EXPECT_EQ(hex(client.sent[0].substr(0, 18)),
              "05 00 00 00 00 05 00 00 00 00 04 00 01 05 00 00 00 00");
    // The context id is written big-endian, at offsets 6 to 9 of the header.
    const uint32_t id = static_cast<OContext*>(counter.object)->getId();
    const std::string contextBytes =
        hex(std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)});
    // Request id 2 sits at offset 4, and the delta 3 ends the body after the 18-byte header.
    EXPECT_EQ(hex(client.sent[2]),
              "05 00 00 00 02 05 " + contextBytes + " 04 00 05 05 00 00 00 00 02 00 00 00 03");
    // The reply reuses the id and carries the total.
    EXPECT_EQ(hex(server.sent.back()),
              "05 00 00 00 02 05 " + contextBytes + " 04 00 05 05 40 00 00 00 02 00 00 00 08");

    // Strings and sequences both ways.
    const int32_t numbers[] = {1, 2, 3};
    // `text` starts as "stale" to show the reply overwrites it. `words` starts empty and is grown
    // by the reply.
    OTarvoString label = TARVO_newConstString("sum");
    OTarvoSeqImpl* in = TARVO_newConstSeq(numbers, 4, TARVO_TYPE_LONG, 3, nullptr);
    OTarvoString text = TARVO_newString("stale");
    OTarvoSeqImpl* words =
        TARVO_newEmptySeq(sizeof(OTarvoString), TARVO_TYPE_STRING, TARVO_initFunctionOTarvoString);
    ASSERT_EQ(vmt->describe(counter.object, label, in, text, words), 1);
    EXPECT_STREQ(TARVO_getString(text), "sum=6");
    ASSERT_EQ(TARVO_getLengthSeq(words), 2u);
    auto* slots = static_cast<OTarvoString*>(TARVO_getPointerSeq(words));
    EXPECT_STREQ(TARVO_getString(slots[0]), "sum");
    EXPECT_STREQ(TARVO_getString(slots[1]), "done");
    TARVO_deleteString(label);
    TARVO_deleteSeq(in);
    TARVO_deleteString(text);
    TARVO_deleteSeq(words);

    // The last proxy reference: the proxy's context goes, and the server's count drops back to 1.
    counter.vmt->release(counter.object);
    EXPECT_EQ(factory.made.refs, 1);
    EXPECT_EQ(OContextTable::instance().contextCount(), contextsBefore);
}

TEST_F(Loopback, AcquireAndReleaseKeepBothCountsInStep)
{
    XInterfaceIfc counter{};
    ASSERT_EQ(create("counter", UIK_XCounter, counter), 1);
    auto* proxy = static_cast<OContext*>(counter.object);
    const uint32_t remoteId = proxy->getId();
    // 2 = the test's own hold plus the reference counterQuery added for the proxy.
    EXPECT_EQ(factory.made.refs, 2);

    // acquire reports the object's count and raises the remote context's.
    EXPECT_EQ(counter.vmt->acquire(counter.object), 3);
    EXPECT_EQ(OContextTable::instance().findContext(remoteId)->getRefCount(), 2);

    // release is oneway: nothing comes back, the remote count drops.
    const size_t repliesBefore = server.sent.size();
    // A oneway call has no reply to carry a count, so it answers 0.
    EXPECT_EQ(counter.vmt->release(counter.object), 0);
    EXPECT_EQ(flagsOf(client.sent.back()), TARVO_FLAG_ONEWAY);
    EXPECT_EQ(server.sent.size(), repliesBefore);
    EXPECT_EQ(OContextTable::instance().findContext(remoteId)->getRefCount(), 1);
    // The object keeps its count: only the remote context's count dropped.
    EXPECT_EQ(factory.made.refs, 2);
    // The proxy lives on for its second reference; the last release ends both.
    EXPECT_EQ(proxy->getRefCount(), 1);
    EXPECT_EQ(counter.vmt->release(counter.object), 0);
    EXPECT_EQ(TARVO_getContext(remoteId), nullptr);
    EXPECT_EQ(factory.made.refs, 1);
    EXPECT_EQ(factory.madeCount, 1);
}

TEST_F(Loopback, QueryInterfaceThroughAProxy)
{
    XInterfaceIfc counter{};
    ASSERT_EQ(create("counter", UIK_XCounter, counter), 1);
    XInterfaceIfc plain{};
    // The queried interface comes back as a second proxy with its own context, and the server
    // object gains a third reference.
    ASSERT_EQ(counter.vmt->queryInterface(counter.object, &UIK_XInterface, &plain), 1);
    EXPECT_EQ(plain.vmt, &structXInterfaceMarshalVmt);
    EXPECT_NE(plain.object, counter.object);
    EXPECT_EQ(factory.made.refs, 3);
    // The request carried the UIK as a 24-byte struct.
    EXPECT_EQ(hex(client.sent.back().substr(18)),
              "0C 00 10 05 00 00 00 00 04 00 00 04 00 00 05 00 00 00 00 05 00 00 00 01");
    // An interface the object does not have: 0, out untouched.
    const UIK unknown{9, 9, 9, 9, 9};
    XInterfaceIfc none{};
    EXPECT_EQ(counter.vmt->queryInterface(counter.object, &unknown, &none), 0);
    // TARVO_isNull confirms that `none` stayed empty after the failed query.
    EXPECT_EQ(TARVO_isNull(&none), 1);

    plain.vmt->release(plain.object);
    counter.vmt->release(counter.object);
    EXPECT_EQ(factory.made.refs, 1);
    EXPECT_EQ(OContextTable::instance().contextCount(), contextsBefore);
}

TEST_F(Loopback, FactoryCallWithAReferenceIn)
{
    // The server hands out its factory itself; the client asks it for a
    // counter and passes a native object of its own along.
    server.creator = [this](const char*, const UIK&, XInterfaceIfc& out) {
        // One more reference for the one handed out, given back when the client's proxy is
        // released.
        ++factory.refs;
        out = {&factory, &FACTORY_VMT.base};
        return 0;
    };
    XInterfaceIfc remoteFactory{};
    ASSERT_EQ(create("factory", UIK_XFactory, remoteFactory), 1);
    EXPECT_EQ(remoteFactory.vmt, &structXFactoryMarshalVmt.base);

    Native mine;
    // A local object wrapped with structXInterfaceVmt, passed as the reference argument of the
    // factory call.
    XInterfaceIfc passed{static_cast<XInterfaceObject*>(&mine), &structXInterfaceVmt};
    OTarvoString name = TARVO_newConstString("counter");
    XInterfaceIfc counter{};
    const auto* vmt = reinterpret_cast<const XFactoryVmt*>(remoteFactory.vmt);
    ASSERT_EQ(vmt->instancedObject(remoteFactory.object, &name, &passed, &UIK_XCounter, &counter),
              1);
    EXPECT_EQ(counter.vmt, &PROXY_COUNTER_VMT.base);
    // The passed object got a context of its own with its own reference; the
    // callee's stub released its proxy after the call, which gave both back.
    EXPECT_EQ(mine.refs, 1);
    EXPECT_EQ(OContextTable::instance().contextCount(), contextsBefore + 2);

    // A null reference in travels as FF FF FF FF.
    XInterfaceIfc second{};
    // A null pointer as the reference argument, whose encoding is checked in the bytes sent.
    ASSERT_EQ(vmt->instancedObject(remoteFactory.object, &name, nullptr, &UIK_XCounter, &second),
              1);
    EXPECT_NE(hex(client.sent.back()).find("0C 00 13 0C 00 14 05 FF FF FF FF"), std::string::npos);
    // An unknown name: no object, no reference.
    OTarvoString wrong = TARVO_newConstString("nothing");
    XInterfaceIfc none{};
    // factoryMake refuses the name, so the call answers 0.
    EXPECT_EQ(vmt->instancedObject(remoteFactory.object, &wrong, nullptr, &UIK_XCounter, &none), 0);
    EXPECT_EQ(TARVO_isNull(&none), 1);

    second.vmt->release(second.object);
    counter.vmt->release(counter.object);
    remoteFactory.vmt->release(remoteFactory.object);
    TARVO_deleteString(name);
    TARVO_deleteString(wrong);
    // Every reference handed out over the connection has come back.
    EXPECT_EQ(factory.refs, 1);
    EXPECT_EQ(factory.made.refs, 1);
    EXPECT_EQ(OContextTable::instance().contextCount(), contextsBefore);
}

TEST_F(Loopback, CreationServiceAnswers)
{
    XInterfaceIfc out{};
    // Not available here: result 0, nothing made.
    EXPECT_EQ(create("nothing", UIK_XCounter, out), 0);
    // Made, but for an interface this side cannot dispatch: released again.
    const UIK undispatchable{1, 1, 1, 1, 1};
    server.creator = [this](const char*, const UIK&, XInterfaceIfc& made) {
        made = {&factory.made, &counterVmt().base};
        ++factory.made.refs;
        return 0;
    };
    EXPECT_EQ(create("counter", undispatchable, out), 0);
    // Back at 1: the reference the creator added was released on the serving side.
    EXPECT_EQ(factory.made.refs, 1);
    // Handed over to a started server: the reply asks for a retry.
    server.creator = [](const char*, const UIK&, XInterfaceIfc&) { return 2; };
    // A return of 2 from the creator makes the reply carry the retry flag, and create answers 0.
    EXPECT_EQ(create("counter", UIK_XCounter, out), 0);
    EXPECT_EQ(flagsOf(server.sent.back()), TARVO_FLAG_REPLY | TARVO_FLAG_RETRY);
    // The environment context knows method 1 only; unknown contexts nothing.
    ORequest other(&client, 2, 0);
    // Method 2 on the environment context fails.
    EXPECT_EQ(other.execute(), 0);
    OContext gone(0x7FFFFFF0, &client);
    int32_t total = 0;
    // A context whose id has no entry: the call fails with 0.
    EXPECT_EQ(PROXY_COUNTER_VMT.add(&gone, 1, &total), 0);
    EXPECT_EQ(OContextTable::instance().contextCount(), contextsBefore);
}

TEST_F(Loopback, ALostConnectionFailsTheCallAndZeroesItsResults)
{
    XInterfaceIfc counter{};
    ASSERT_EQ(create("counter", UIK_XCounter, counter), 1);
    const auto* vmt = reinterpret_cast<const XCounterVmt*>(counter.vmt);
    // From here every call on the client broker fails as if the connection were lost.
    client.disconnected = true;
    int32_t total = 1234;
    EXPECT_EQ(vmt->add(counter.object, 1, &total), 0);
    // A failed call zeroes its LONG result instead of leaving the caller's old value.
    EXPECT_EQ(total, 0);
    OTarvoString text = TARVO_newString("stale");
    OTarvoSeqImpl* words =
        TARVO_newEmptySeq(sizeof(OTarvoString), TARVO_TYPE_STRING, TARVO_initFunctionOTarvoString);
    TARVO_setLengthSeq(words, 2);
    // The out-values are still cleared: the text is null and the sequence emptied.
    EXPECT_EQ(vmt->describe(counter.object, nullptr, nullptr, text, words), 0);
    EXPECT_EQ(TARVO_getString(text), nullptr);
    EXPECT_EQ(TARVO_getLengthSeq(words), 0u);
    EXPECT_EQ(counter.vmt->acquire(counter.object), 0);
    XInterfaceIfc plain{};
    EXPECT_EQ(counter.vmt->queryInterface(counter.object, &UIK_XInterface, &plain), 0);
    TARVO_deleteString(text);
    TARVO_deleteSeq(words);
    // The proxy still goes away on release.
    EXPECT_EQ(counter.vmt->release(counter.object), 0);
    // Restored so that TearDown finds a working client broker.
    client.disconnected = false;
}

TEST(NativeObjects, ReferenceClassesReleaseWhatTheyHold)
{
    Native native;
    {
        XInterface held;
        // 2: the stack owner's reference plus the one `held` now owns.
        ASSERT_EQ(structXInterfaceVmt.queryInterface(static_cast<XInterfaceObject*>(&native),
                                                     &UIK_XInterface, &held),
                  2);
        EXPECT_TRUE(held.isSet());
        XInterface kept;
        structXInterfaceVmt.queryInterface(static_cast<XInterfaceObject*>(&native), &UIK_XInterface,
                                           &kept);
        // take() hands the reference over without releasing it, so it must be released by hand
        // below.
        XInterfaceIfc handedOver = kept.take();
        EXPECT_EQ(native.refs, 3);
        structXInterfaceVmt.release(handedOver.object);
    }
    // Back to 1 once `held` was released when its scope ended.
    EXPECT_EQ(native.refs, 1);
    CounterFactory factory;
    {
        XFactory holder;
        holder.object = &factory;
        holder.vmt = &FACTORY_VMT;
        // `holder` takes this reference over and releases it when it goes out of scope, so the
        // count returns to 1.
        ++factory.refs;
    }
    EXPECT_EQ(factory.refs, 1);
}

TEST(NativeObjects, StubsCallTheObjectsOperations)
{
    Native native;
    void* object = static_cast<XInterfaceObject*>(&native);
    XInterfaceIfc out{};
    EXPECT_EQ(structXInterfaceVmt.queryInterface(object, &UIK_XInterface, &out), 2);
    EXPECT_EQ(out.object, object);
    // The stubs return the object's own counts: 3 after one more acquire, 2 after a release.
    EXPECT_EQ(structXInterfaceVmt.acquire(object), 3);
    EXPECT_EQ(structXInterfaceVmt.release(object), 2);
    // Native answers UIK_XInterface only, so an XFactory query gets 0.
    EXPECT_EQ(structXInterfaceVmt.queryInterface(object, &UIK_XFactory, &out), 0);
    // A null object answers 0 rather than calling through.
    EXPECT_EQ(structXInterfaceVmt.acquire(nullptr), 0);

    // A factory whose operation throws answers 0: nothing crosses the stubs.
    class Throwing final : public XFactoryObject {
    public:
        int queryInterface(const UIK*, XInterfaceIfc*) override { return 0; }
        int acquire() override { return 1; }
        int release() override { return 0; }
        int instancedObject(const OTarvoString*, XInterfaceIfc*, const UIK*,
                            XInterfaceIfc*) override
        {
            throw std::runtime_error("host failure");
        }
    } throwing;
    // The stub turns the thrown exception into a 0 result, so it never reaches the caller.
    EXPECT_EQ(structXFactoryVmt.instancedObject(static_cast<XInterfaceObject*>(&throwing), nullptr,
                                                nullptr, &UIK_XInterface, &out),
              0);
}
