// TestService: a small interface the remote tests and the benchmark call
// across processes - its UIK, vmt, client stubs, dispatch function and a
// native implementation, written with the C interface as a host would.
#pragma once

#include "remote/Tarvo.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qk::remote::test {

// XTestService: XInterface plus
//   5 add(int32 in, int32 out)       the argument plus the object's base
//   6 echo(string in, string out)    the text back
//   7 post(int32 in), oneway         adds to the posted sum
//   8 posted(int32 out)              the posted sum
//   9 octets(sequence in, sequence out)  the octets back
//  10 info(uint32 out contexts, int32 out pid)
//  11 child(XInterface out)         a new object, handed over with its one
//                                   reference (TARVO_marshalFunctionXInterface)
//  12 alive(int32 out)              TestService objects alive in the process
inline constexpr UIK UIK_XTestService = {0x7e57, 0, 0, 0, 0x100};

struct XTestServiceVmt {
    XInterfaceVmt base;
    int (*add)(void* object, int32_t value, int32_t* out);
    int (*echo)(void* object, OTarvoString text, OTarvoString out);
    int (*post)(void* object, int32_t value);
    int (*posted)(void* object, int32_t* out);
    int (*octets)(void* object, OTarvoSeqImpl* in, OTarvoSeqImpl* out);
    int (*info)(void* object, uint32_t* contexts, int32_t* pid);
    int (*child)(void* object, XInterfaceIfc* out);
    int (*alive)(void* object, int32_t* out);
};

namespace service {

inline const TARVO_ArgType ADD[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr},
                                    {TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr}};
inline const TARVO_ArgType ECHO[] = {{TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
                                     {TARVO_TYPE_STRING, TARVO_DIR_OUT, nullptr}};
inline const TARVO_ArgType POST[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};
inline const TARVO_ArgType POSTED[] = {{TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr}};
inline const TARVO_ArgType OCTETS[] = {{TARVO_TYPE_SEQUENCE, TARVO_DIR_IN, nullptr},
                                       {TARVO_TYPE_SEQUENCE, TARVO_DIR_OUT, nullptr}};
inline const TARVO_ArgType INFO[] = {{TARVO_TYPE_ULONG, TARVO_DIR_OUT, nullptr},
                                     {TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr}};
inline const TARVO_ArgType CHILD[] = {
    {TARVO_TYPE_INTERFACE, TARVO_DIR_OUT, TARVO_marshalFunctionXInterface}};
inline const TARVO_ArgType ALIVE[] = {{TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr}};

// ---- client side: the proxy vmt (object = proxy OContext*)
inline int proxyAdd(void* o, int32_t v, int32_t* out)
{
    void* args[] = {&v, out};
    return TARVO_request(static_cast<OContext*>(o), 5, 0, args, ADD, 2);
}
inline int proxyEcho(void* o, OTarvoString text, OTarvoString out)
{
    void* args[] = {text, out};
    return TARVO_request(static_cast<OContext*>(o), 6, 0, args, ECHO, 2);
}
inline int proxyPost(void* o, int32_t v)
{
    void* args[] = {&v};
    return TARVO_request(static_cast<OContext*>(o), 7, TARVO_FLAG_ONEWAY, args, POST, 1);
}
inline int proxyPosted(void* o, int32_t* out)
{
    void* args[] = {out};
    return TARVO_request(static_cast<OContext*>(o), 8, 0, args, POSTED, 1);
}
inline int proxyOctets(void* o, OTarvoSeqImpl* in, OTarvoSeqImpl* out)
{
    void* args[] = {in, out};
    return TARVO_request(static_cast<OContext*>(o), 9, 0, args, OCTETS, 2);
}
inline int proxyInfo(void* o, uint32_t* contexts, int32_t* pid)
{
    void* args[] = {contexts, pid};
    return TARVO_request(static_cast<OContext*>(o), 10, 0, args, INFO, 2);
}
inline int proxyChild(void* o, XInterfaceIfc* out)
{
    void* args[] = {out};
    return TARVO_request(static_cast<OContext*>(o), 11, 0, args, CHILD, 1);
}
inline int proxyAlive(void* o, int32_t* out)
{
    void* args[] = {out};
    return TARVO_request(static_cast<OContext*>(o), 12, 0, args, ALIVE, 1);
}

inline const XTestServiceVmt PROXY_VMT = {{TARVO_marshalMethod_XInterface_queryInterface,
                                           TARVO_marshalMethod_XInterface_acquire,
                                           TARVO_marshalMethod_XInterface_release},
                                          proxyAdd,
                                          proxyEcho,
                                          proxyPost,
                                          proxyPosted,
                                          proxyOctets,
                                          proxyInfo,
                                          proxyChild,
                                          proxyAlive};

// ---- server side: the same tables with the directions mirrored - what the
// client sends in is decoded (TARVO_unmarshal takes direction 2), what it
// receives is encoded (TARVO_marshal takes direction 1).
inline const TARVO_ArgType S_ADD[] = {{TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr},
                                      {TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};
inline const TARVO_ArgType S_ECHO[] = {{TARVO_TYPE_STRING, TARVO_DIR_OUT, nullptr},
                                       {TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr}};
inline const TARVO_ArgType S_POST[] = {{TARVO_TYPE_LONG, TARVO_DIR_OUT, nullptr}};
inline const TARVO_ArgType S_POSTED[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};
inline const TARVO_ArgType S_OCTETS[] = {{TARVO_TYPE_SEQUENCE, TARVO_DIR_OUT, nullptr},
                                         {TARVO_TYPE_SEQUENCE, TARVO_DIR_IN, nullptr}};
inline const TARVO_ArgType S_INFO[] = {{TARVO_TYPE_ULONG, TARVO_DIR_IN, nullptr},
                                       {TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};
inline const TARVO_ArgType S_CHILD[] = {
    {TARVO_TYPE_INTERFACE, TARVO_DIR_IN, TARVO_marshalFunctionXInterface}};
inline const TARVO_ArgType S_ALIVE[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};

// Decodes the call's arguments, runs `call`, encodes the results and sends
// the reply (none for a oneway call).
template <typename Call>
int serve(ORequest* request, void** args, const TARVO_ArgType* table, int count, bool oneway,
          Call&& call)
{
    if (!TARVO_unmarshal(request, args, table, count))
        return 0;
    call();
    if (oneway)
        return 1;
    return TARVO_marshal(request, args, table, count) && TARVO_executeRequest(request);
}

inline int dispatch(void* ifc, uint16_t method, void* requestHandle)
{
    auto* reference = static_cast<TARVO_Ifc*>(ifc);
    auto* request = static_cast<ORequest*>(requestHandle);
    const auto* vmt = static_cast<const XTestServiceVmt*>(reference->vmt);
    void* object = reference->object;
    switch (method) {
    case 5: {
        int32_t v = 0, out = 0;
        void* args[] = {&v, &out};
        return serve(request, args, S_ADD, 2, false, [&] { vmt->add(object, v, &out); });
    }
    case 6: {
        OTarvoString text = TARVO_newEmptyString(), out = TARVO_newEmptyString();
        void* args[] = {text, out};
        const int ok =
            serve(request, args, S_ECHO, 2, false, [&] { vmt->echo(object, text, out); });
        TARVO_deleteString(text);
        TARVO_deleteString(out);
        return ok;
    }
    case 7: {
        int32_t v = 0;
        void* args[] = {&v};
        return serve(request, args, S_POST, 1, true, [&] { vmt->post(object, v); });
    }
    case 8: {
        int32_t out = 0;
        void* args[] = {&out};
        return serve(request, args, S_POSTED, 1, false, [&] { vmt->posted(object, &out); });
    }
    case 9: {
        OTarvoSeqImpl* in = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
        OTarvoSeqImpl* out = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
        void* args[] = {in, out};
        const int ok =
            serve(request, args, S_OCTETS, 2, false, [&] { vmt->octets(object, in, out); });
        TARVO_deleteSeq(in);
        TARVO_deleteSeq(out);
        return ok;
    }
    case 10: {
        uint32_t contexts = 0;
        int32_t pid = 0;
        void* args[] = {&contexts, &pid};
        return serve(request, args, S_INFO, 2, false, [&] { vmt->info(object, &contexts, &pid); });
    }
    case 11: {
        // The reference the object hands out is the reply's to take over.
        XInterfaceIfc out{};
        void* args[] = {&out};
        return serve(request, args, S_CHILD, 1, false, [&] { vmt->child(object, &out); });
    }
    case 12: {
        int32_t out = 0;
        void* args[] = {&out};
        return serve(request, args, S_ALIVE, 1, false, [&] { vmt->alive(object, &out); });
    }
    default: return TARVO_Dispatch_XInterface(ifc, method, requestHandle);
    }
}

} // namespace service

// A native XTestService object: the object word of its reference is the
// TestService* itself. Reference counted; deleted by its last release.
class TestService {
public:
    explicit TestService(int32_t base = 0) : m_base(base) { ++s_alive; }
    virtual ~TestService() { --s_alive; }

    XInterfaceIfc reference() { return {this, &vmt().base}; }
    static const XTestServiceVmt& vmt()
    {
        static const XTestServiceVmt table = {{queryInterface, acquire, release},
                                              add,
                                              echo,
                                              post,
                                              posted,
                                              octets,
                                              info,
                                              child,
                                              alive};
        return table;
    }
    // Counts the contexts of this process, for info().
    static inline uint32_t (*contextCount)() = nullptr;

private:
    static TestService* self(void* o) { return static_cast<TestService*>(o); }
    static int queryInterface(void* o, const UIK* uik, XInterfaceIfc* out)
    {
        if (!TARVO_isequalUIK(uik, &UIK_XTestService) && !TARVO_isequalUIK(uik, &UIK_XInterface))
            return 0;
        self(o)->m_refs++;
        *out = self(o)->reference();
        return 1;
    }
    static int acquire(void* o) { return ++self(o)->m_refs; }
    static int release(void* o)
    {
        const int left = --self(o)->m_refs;
        if (left == 0)
            delete self(o);
        return left;
    }
    static int add(void* o, int32_t v, int32_t* out)
    {
        *out = v + self(o)->m_base;
        return 1;
    }
    static int echo(void*, OTarvoString text, OTarvoString out)
    {
        TARVO_setString(out, TARVO_getString(text));
        return 1;
    }
    static int post(void* o, int32_t v)
    {
        self(o)->m_posted += v;
        return 1;
    }
    static int posted(void* o, int32_t* out)
    {
        *out = self(o)->m_posted;
        return 1;
    }
    static int octets(void*, OTarvoSeqImpl* in, OTarvoSeqImpl* out)
    {
        // Borrowed: the dispatcher sends the reply while `in` still lives.
        TARVO_setConstSeq(out, TARVO_getPointerSeq(in), 1, TARVO_getLengthSeq(in));
        return 1;
    }
    static int info(void*, uint32_t* contexts, int32_t* pid)
    {
        *contexts = contextCount ? contextCount() : 0;
        *pid = int32_t(getpid());
        return 1;
    }

    static int child(void* o, XInterfaceIfc* out)
    {
        *out = (new TestService(self(o)->m_base))->reference(); // its one reference
        return 1;
    }
    static int alive(void*, int32_t* out)
    {
        *out = s_alive.load();
        return 1;
    }

    static inline std::atomic<int32_t> s_alive{0};
    std::atomic<int> m_refs{1};
    std::atomic<int32_t> m_posted{0};
    int32_t m_base;
};

// The factory the test server registers: every name makes a TestService.
class TestServiceFactory final : public XFactoryObject {
public:
    explicit TestServiceFactory(int32_t base = 0) : m_base(base) {}
    XFactoryIfc reference() { return {static_cast<XInterfaceObject*>(this), &structXFactoryVmt}; }

    int queryInterface(const UIK* uik, XInterfaceIfc* out) override
    {
        if (!TARVO_isequalUIK(uik, &UIK_XFactory) && !TARVO_isequalUIK(uik, &UIK_XInterface))
            return 0;
        acquire();
        *out = {static_cast<XInterfaceObject*>(this), &structXFactoryVmt.base};
        return 1;
    }
    int acquire() override { return ++m_refs; }
    int release() override { return --m_refs; } // lives as long as the program
    int instancedObject(const OTarvoString*, XInterfaceIfc*, const UIK* uik,
                        XInterfaceIfc* out) override
    {
        if (!TARVO_isequalUIK(uik, &UIK_XTestService) && !TARVO_isequalUIK(uik, &UIK_XInterface))
            return 0;
        *out = (new TestService(m_base))->reference();
        return 1;
    }

private:
    std::atomic<int> m_refs{1};
    int32_t m_base;
};

// A reference to a remote XTestService; released when it goes.
struct Service {
    XInterfaceIfc ref{};
    const XTestServiceVmt& vmt() const
    {
        return *reinterpret_cast<const XTestServiceVmt*>(ref.vmt);
    }
    int add(int32_t v)
    {
        int32_t out = -1;
        return vmt().add(ref.object, v, &out) ? out : -1;
    }
    uint32_t contexts()
    {
        uint32_t n = 0;
        int32_t pid = 0;
        vmt().info(ref.object, &n, &pid);
        return n;
    }
    pid_t pid()
    {
        uint32_t n = 0;
        int32_t pid = 0;
        vmt().info(ref.object, &n, &pid);
        return pid;
    }
    void release()
    {
        if (ref.object)
            ref.vmt->release(ref.object);
        ref = {};
    }
    ~Service() { release(); }
};

// Enters the interface in this process's table: proxy vmt, then the native
// vmt with the dispatch function.
inline void registerTestService()
{
    TARVO_registerInterface(&UIK_XTestService, &service::PROXY_VMT.base, nullptr);
    TARVO_registerInterface(&UIK_XTestService, &TestService::vmt().base, service::dispatch);
}

// Serves an accepted connection's calls on `dispatchers` threads until the
// connection ends, then destroys its environment.
inline void serveConnection(OEnvironment* environment, int dispatchers)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < dispatchers; ++i) {
        threads.emplace_back([environment] {
            while (TARVO_hasAnyConnection(environment))
                TARVO_dispatch(environment, 1);
        });
    }
    for (auto& t : threads)
        t.join();
    TARVO_destroy(environment);
}

} // namespace qk::remote::test
