// The exported C interface as a host sees it: every function found by name
// in libtarvo.so, each given null handles, answering its guard value without
// touching anything (exceptions to the rule included).
#include "remote/Tarvo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Defined in the file compiled as C; it returns the entry count of a TARVO_ArgType table written
// with C initializers, which the last test checks.
extern "C" int tarvoCTableEntries(void);

namespace {

// The handle is opened once, on first use, and shared by every test. RTLD_NOW resolves all symbols
// at load, so an unresolved dependency makes dlopen fail here rather than in a later call. If
// loading fails, the handle stays null for the whole run.
void* library()
{
    static void* handle = dlopen(QK_TARVO_LIB, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// A missing export is recorded as a non-fatal failure and comes back as a null pointer. The test
// keeps running, so one run reports every missing name.
template <typename F> F symbol(const char* name)
{
    void* p = dlsym(library(), name);
    if (!p)
        ADD_FAILURE() << name << " is not exported";
    return reinterpret_cast<F>(p);
}

// One guard check: the name for the failure message, a deferred call, and the value the call must
// answer.
struct Row {
    const char* name;
    std::function<intptr_t()> call;
    intptr_t expected;
};

// A call through the exported symbol, its result as an integer (void: 0).
template <typename F, typename... Args> intptr_t invoke(const char* name, Args... args)
{
    // -1 stands for "not exported". No row expects -1, so a missing symbol also fails its own row.
    F f = symbol<F>(name);
    if (!f)
        return -1;
    // The return type comes from calling F with the deduced argument types. `if constexpr` keeps
    // the cast branch from being instantiated for void functions.
    if constexpr (std::is_void_v<std::invoke_result_t<F, Args...>>) {
        f(args...);
        return 0;
    } else {
        // Pointer and integer results share one column. A null pointer returned by a guard
        // compares as 0.
        return (intptr_t)f(args...);
    }
}

// Expands to two initializers: the stringized name and a lambda. decltype(&fn) takes the prototype
// from the header, so nullptr and string literals convert to the declared parameter types at the
// call. [&] captures the test's locals by reference, so the rows are only valid while those locals
// live.
#define CALL(fn, ...) #fn, [&] { return invoke<decltype(&fn)>(#fn, __VA_ARGS__); }

} // namespace

TEST(CApi, EveryFunctionGuardsItsHandles)
{
    // Every row goes through this handle, so the test stops here, printing the loader's message,
    // when the library did not load.
    ASSERT_NE(library(), nullptr) << dlerror();
    // A well-formed UIK, so calls that are given it can only refuse because of their null handle.
    UIK uik{0, 0, 0, 0, 1};
    XInterfaceIfc out{};
    XFactoryIfc factory{};
    // A reference whose object is `out`, used for the one createContext row that has a non-null
    // interface.
    TARVO_Ifc ifc{&out, nullptr};
    int value = 1;
    void* args[] = {&value};
    // One LONG argument in both directions. With `args` it lets marshal, unmarshal and request
    // reach `value` if they went past their null request.
    const TARVO_ArgType table[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr}};
    const OTarvoString noName = nullptr;
    // An id assumed to name no context, so destroy and get must refuse it.
    const uint32_t unknownId = 0xFFFFFFF0u;

    // TARVO_destroy and TARVO_isNull answer 1 for null; every other row answers 0 or a null
    // pointer. The calls run in list order, and a guard that blocked would stall the whole loop.
    const std::vector<Row> rows = {
        // runtime and listener
        {CALL(TARVO_destroy, nullptr), 1},
        {CALL(TARVO_authenticate, nullptr, "user", "password"), 0},
        {CALL(TARVO_createBroker, nullptr, "tarvo://:8125", 0), 0},
        {CALL(TARVO_waitForRequest, nullptr, nullptr, 0), 0},
        {CALL(TARVO_destroyBroker, nullptr, nullptr), 0},
        // servers
        {CALL(TARVO_registerServer, nullptr, "tarvo://localhost:8125"), 0},
        {CALL(TARVO_registerSelfAsServer, nullptr), 0},
        {CALL(TARVO_deregisterServer, nullptr, nullptr), 0},
        {CALL(TARVO_registerServerMapping, nullptr, "name", nullptr), 0},
        {CALL(TARVO_hasAnyConnection, nullptr), 0},
        {CALL(TARVO_getLocalHostName, nullptr), 0},
        {CALL(TARVO_getSocket, nullptr), 0},
        // dispatch: wait 1 must not block on a null environment
        {CALL(TARVO_dispatch, nullptr, 1), 0},
        {CALL(TARVO_isRequestPending, nullptr), 0},
        {CALL(TARVO_waitForPendingRequest, nullptr, 1), 0},
        // factories and objects
        {CALL(TARVO_registerFactory, nullptr, "name", &factory, nullptr), 0},
        {CALL(TARVO_deregisterFactory, nullptr, "name", nullptr), 0},
        {CALL(TARVO_createObject, nullptr, nullptr, "name", &uik, &out), 0},
        // interface table
        {CALL(TARVO_registerInterface, nullptr, &structXInterfaceVmt, nullptr), 0},
        {CALL(TARVO_getVmt, nullptr), 0},
        {CALL(TARVO_getDispatch, nullptr), 0},
        {CALL(TARVO_isequalUIK, nullptr, &uik), 0},
        {CALL(TARVO_isequalUIK, nullptr, nullptr), 0},
        {CALL(TARVO_isNull, nullptr), 1},
        // contexts
        {CALL(TARVO_createContext, &ifc, nullptr, nullptr), 0},
        {CALL(TARVO_createContext, nullptr, nullptr, nullptr), 0},
        {CALL(TARVO_destroyContext, unknownId, nullptr), 0},
        {CALL(TARVO_getContext, unknownId), 0},
        {CALL(TARVO_createVirtualContext, 5, nullptr), 0},
        {CALL(TARVO_createRemoteContext, 5, nullptr), 0},
        // requests
        {CALL(TARVO_newRequest, nullptr, 1, 0), 0},
        {CALL(TARVO_marshal, nullptr, args, table, 1), 0},
        {CALL(TARVO_unmarshal, nullptr, args, table, 1), 0},
        {CALL(TARVO_executeRequest, nullptr), 0},
        {CALL(TARVO_deleteRequest, nullptr), 0},
        {CALL(TARVO_request, nullptr, 1, 0, args, table, 1), 0},
        // block mode
        {CALL(TARVO_enterBlockMode, nullptr, nullptr, 0), 0},
        {CALL(TARVO_leaveBlockMode, nullptr, nullptr), 0},
        {CALL(TARVO_flushBlock, nullptr, nullptr), 0},
        // strings
        {CALL(TARVO_duplicateString, nullptr), 0},
        {CALL(TARVO_deleteString, nullptr), 0},
        {CALL(TARVO_getString, nullptr), 0},
        {CALL(TARVO_setString, nullptr, "text"), 0},
        {CALL(TARVO_setConstString, nullptr, "text"), 0},
        {CALL(TARVO_initFunctionOTarvoString, nullptr, nullptr, 1), 0},
        // sequences
        {CALL(TARVO_duplicateSeq, nullptr), 0},
        {CALL(TARVO_deleteSeq, nullptr), 0},
        {CALL(TARVO_getTypeSeq, nullptr), 0},
        {CALL(TARVO_getEntrySizeSeq, nullptr), 0},
        {CALL(TARVO_getLengthSeq, nullptr), 0},
        {CALL(TARVO_getPointerSeq, nullptr), 0},
        {CALL(TARVO_setLengthSeq, nullptr, 3), 0},
        {CALL(TARVO_setSeq, nullptr, &value, 4, 1), 0},
        {CALL(TARVO_setConstSeq, nullptr, &value, 4, 1), 0},
        // built-in stubs
        {CALL(TARVO_marshalFunction_UIK, &uik, nullptr, 1), 0},
        {CALL(TARVO_marshalFunction_UIK, nullptr, nullptr, 0), 0},
        {CALL(TARVO_marshalFunctionXDynInterface, &value, nullptr, 1), 0},
        {CALL(TARVO_marshalFunctionXInterface, &out, nullptr, 1), 0},
        {CALL(TARVO_marshalFunctionXFactory, &factory, nullptr, 0), 0},
        {CALL(TARVO_marshalMethod_XInterface_queryInterface, nullptr, &uik, &out), 0},
        {CALL(TARVO_marshalMethod_XInterface_acquire, nullptr), 0},
        {CALL(TARVO_marshalMethod_XInterface_release, nullptr), 0},
        {CALL(TARVO_marshalMethod_XFactory_instancedObject, nullptr, &noName, nullptr, &uik, &out),
         0},
        {CALL(TARVO_unmarshalMethod_XInterface_queryInterface, nullptr, nullptr), 0},
        {CALL(TARVO_unmarshalMethod_XInterface_acquire, nullptr, nullptr), 0},
        {CALL(TARVO_unmarshalMethod_XInterface_release, nullptr, nullptr), 0},
        {CALL(TARVO_unmarshalMethod_XFactory_instancedObject, nullptr, nullptr), 0},
        {CALL(TARVO_Dispatch_XInterface, nullptr, 1, nullptr), 0},
        {CALL(TARVO_Dispatch_XFactory, nullptr, 4, nullptr), 0},
        {CALL(_XInterface_queryInterface, nullptr, &uik, &out), 0},
        {CALL(_XInterface_acquire, nullptr), 0},
        {CALL(_XInterface_release, nullptr), 0},
        {CALL(_XFactory_instancedObject, nullptr, &noName, nullptr, &uik, &out), 0},
    };
    // EXPECT rather than ASSERT, so one wrong guard still lets the remaining rows run.
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.name;
    // Nothing was written through the out pointers.
    EXPECT_EQ(out.object, nullptr);
    // `value` was handed to marshal, unmarshal and request as an in/out LONG, and to setSeq as a
    // source. Still 1 means none of them wrote through it.
    EXPECT_EQ(value, 1);
}

// Guards that depend on argument values or process state rather than on a null handle.
TEST(CApi, GuardsThatAreNotAboutNullHandles)
{
    // isequalUIK of a UIK with itself is 1, of the two built-in UIKs 0.
    const UIK a{7, 7, 7, 7, 7};
    // The same UIK compared with itself, through the same pointer, answers 1.
    EXPECT_EQ(symbol<decltype(&TARVO_isequalUIK)>("TARVO_isequalUIK")(&a, &a), 1);
    EXPECT_EQ(
        symbol<decltype(&TARVO_isequalUIK)>("TARVO_isequalUIK")(&UIK_XInterface, &UIK_XFactory), 0);
    // The exported data is there, with the built-in UIKs {0,0,0,0,1} and {...,2}.
    const auto* interfaceUik = static_cast<const UIK*>(dlsym(library(), "UIK_XInterface"));
    const auto* factoryUik = static_cast<const UIK*>(dlsym(library(), "UIK_XFactory"));
    // ASSERT, because the checks below dereference these pointers.
    ASSERT_NE(interfaceUik, nullptr);
    ASSERT_NE(factoryUik, nullptr);
    EXPECT_EQ(interfaceUik->data5, 1u);
    EXPECT_EQ(factoryUik->data5, 2u);
    // Each of the four vmt tables must be exported as data, not only declared in the header.
    for (const char* name : {"structXInterfaceVmt", "structXInterfaceMarshalVmt",
                             "structXFactoryVmt", "structXFactoryMarshalVmt"})
        EXPECT_NE(dlsym(library(), name), nullptr) << name;
    // The reply time-out is a process setting, not a handle's.
    EXPECT_EQ(symbol<decltype(&TARVO_setReplyTimeout)>("TARVO_setReplyTimeout")(60000), 1);
    // Registered while the library loaded: the table answers before any
    // other call made it.
    auto getVmt = symbol<decltype(&TARVO_getVmt)>("TARVO_getVmt");
    // No registerInterface call comes first in this test. The marshal vmt is nonetheless found for
    // the factory UIK, so the table was filled when the library loaded.
    EXPECT_EQ(static_cast<const void*>(getVmt(factoryUik)),
              dlsym(library(), "structXFactoryMarshalVmt"));
}

// Uses a live environment, so each result comes from the environment's state rather than from a
// null guard.
TEST(CApi, EnvironmentResultsThatAreNotSuccessOrFailure)
{
    auto initialize = symbol<decltype(&TARVO_initialize)>("TARVO_initialize");
    auto destroy = symbol<decltype(&TARVO_destroy)>("TARVO_destroy");
    auto selfServer = symbol<decltype(&TARVO_registerSelfAsServer)>("TARVO_registerSelfAsServer");
    auto getSocket = symbol<decltype(&TARVO_getSocket)>("TARVO_getSocket");
    auto registerServer = symbol<decltype(&TARVO_registerServer)>("TARVO_registerServer");
    auto mapping = symbol<decltype(&TARVO_registerServerMapping)>("TARVO_registerServerMapping");
    auto dispatch = symbol<decltype(&TARVO_dispatch)>("TARVO_dispatch");
    auto connected = symbol<decltype(&TARVO_hasAnyConnection)>("TARVO_hasAnyConnection");
    OEnvironment* env = initialize(0);
    ASSERT_NE(env, nullptr);
    // Without a self server there is no socket to give, and nothing is marked.
    EXPECT_EQ(getSocket(env), nullptr);
    // The first request creates the self server.
    OTarvoServer* self = selfServer(env);
    EXPECT_NE(self, nullptr);
    // A second request on the same environment answers null instead of a new server.
    EXPECT_EQ(selfServer(env), nullptr); // one self server per environment
    // Mapping a name to the self server answers 0 here.
    EXPECT_EQ(mapping(env, "name", self), 0);
    // Unknown protocols and modules never yield a server.
    EXPECT_EQ(registerServer(env, "ftp://host:1"), nullptr);
    EXPECT_EQ(registerServer(env, "dll://module"), nullptr);
    // Nothing connected: dispatch answers 0 at once, even when asked to wait.
    EXPECT_EQ(connected(env), 0);
    // With no connection, wait 1 still returns 0 without blocking.
    EXPECT_EQ(dispatch(env, 1), 0);
    // Destroying a live environment answers 1, the same value the null-handle row expects.
    EXPECT_EQ(destroy(env), 1);
}

TEST(CApi, HeaderCompilesAsC)
{
    // Two entries in the C table show that the header's initializers, including a marshal function
    // pointer, compile as C.
    EXPECT_EQ(tarvoCTableEntries(), 2);
}
