// Calls between two processes on loopback, ours beside the limit (a raw TCP
// ping-pong or stream of the same sizes) and beside gRPC unary calls, all
// measured in the same run on the same machine.
//
//   round trip   p50 / p99 of an empty call (no arguments in, one number out)
//                and of a 100-byte string echoed, with 1, 4 and 16 caller
//                threads on one connection (raw TCP: one connection per
//                thread; gRPC: one channel); with several threads also ours
//                with a connection (environment) per thread, as raw TCP has
//                it ("connection each": one connection is read by one thread
//                at a time at each end, so threads sharing it queue)
//   oneway       calls/s of a one-number call without and with block mode
//                (raw: the same frames streamed)
//   payload      MB/s of octet sequences of 1 KiB - 16 MiB sent and echoed
//                (the median round; the peers take turns round by round)
//
// The program starts its own servers: itself with --serve-tarvo,
// --serve-raw or --serve-grpc. Ratios are ours/peer (latency: below 1 is
// faster; throughput: above 1 is faster).
#include "echo.grpc.pb.h"

#include "../../remote/tests/TestService.h"
#include "platform/os/OInetSocketAddr.h"
#include "platform/os/OProcess.h"
#include "platform/os/OStreamSocket.h"
#include "remote/OBroker.h"

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qk;
using namespace qk::remote;
using namespace qk::remote::test;
using Clock = std::chrono::steady_clock;

namespace {

std::string g_portFile;

void announce(int port)
{
    std::ofstream(g_portFile + ".part") << port;
    std::rename((g_portFile + ".part").c_str(), g_portFile.c_str());
}

// ------------------------------------------------------------------ servers

int serveTarvo()
{
    registerTestService();
    OEnvironment* listening = TARVO_initialize(1);
    OTarvoServer* self = TARVO_registerSelfAsServer(listening);
    static TestServiceFactory factory;
    XFactoryIfc ref = factory.reference();
    TARVO_registerFactory(listening, "bench", &ref, self);
    OBroker* broker = TARVO_createBroker(listening, "tarvo://127.0.0.1:0", 0);
    announce(broker->getPort());
    for (int accepted = 0; OEnvironment* env = TARVO_waitForRequest(nullptr, broker, 0);
         ++accepted) {
        // The first connection is shared by up to 16 caller threads and gets
        // one dispatcher per caller; each later one serves one caller thread
        // ("connection each") and gets one: more would only take turns with
        // it (a dispatcher descheduled after its reply finds the next call
        // handed to an idle one).
        const int dispatchers = accepted == 0 ? 16 : 1;
        std::thread([env, dispatchers] { serveConnection(env, dispatchers); }).detach();
    }
    return 0;
}

// Raw TCP: each message is a 4-byte length and that many bytes; a length
// with the top bit set is streamed (no answer) until a zero-length message,
// which is answered with the count seen.
int serveRaw()
{
    OStreamSocket listener(::socket(AF_INET, SOCK_STREAM, 0));
    const OSocketAddr any = OInetSocketAddr::loopback(0);
    ::bind(listener.fd(), any.get(), any.length());
    ::listen(listener.fd(), 64);
    announce(listener.getLocalAddr().getPort());
    for (;;) {
        const int fd = ::accept(listener.fd(), nullptr, nullptr);
        if (fd < 0)
            continue;
        std::thread([fd] {
            OStreamSocket s(fd);
            s.setTcpNoDelay(true);
            std::vector<char> buffer;
            uint32_t streamed = 0;
            for (;;) {
                uint32_t length;
                if (s.read(&length, 4) != 4)
                    return;
                const bool stream = length & 0x80000000u;
                length &= 0x7FFFFFFFu;
                buffer.resize(length);
                if (length && s.read(buffer.data(), length) != length)
                    return;
                if (stream) {
                    ++streamed;
                    continue;
                }
                if (length == 0) {
                    uint32_t answer[2] = {4, streamed};
                    streamed = 0;
                    s.write(answer, 8);
                    continue;
                }
                iovec v[2] = {{&length, 4}, {buffer.data(), length}};
                if (!s.writev(v, 2))
                    return;
            }
        }).detach();
    }
}

class EchoService final : public qkbench::Echo::Service {
    grpc::Status Call(grpc::ServerContext*, const qkbench::Msg* in, qkbench::Msg* out) override
    {
        *out = *in;
        return grpc::Status::OK;
    }
};

int serveGrpc()
{
    EchoService service;
    grpc::ServerBuilder builder;
    int port = 0;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.SetMaxReceiveMessageSize(64 << 20);
    builder.SetMaxSendMessageSize(64 << 20);
    builder.RegisterService(&service);
    auto server = builder.BuildAndStart();
    announce(port);
    server->Wait();
    return 0;
}

// -------------------------------------------------------------- the client

struct Server {
    std::unique_ptr<OProcess> process;
    int port = 0;
    Server(const char* mode, const std::string& dir)
    {
        const std::string file = dir + "/" + (mode + 8);
        process =
            std::make_unique<OProcess>("/proc/self/exe", std::vector<std::string>{mode, file});
        process->execute();
        for (int i = 0; i < 2000 && !port; ++i) {
            std::ifstream in(file);
            if (!(in >> port))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~Server()
    {
        ::kill(process->getPid(), SIGKILL);
        process->join();
    }
};

struct Latency {
    double p50 = 0, p99 = 0;
};

// Each of `threads` threads runs `call` `n` times; percentiles of all calls.
Latency measure(int threads, int n, const std::function<std::function<void()>(int)>& makeCall)
{
    std::vector<std::vector<double>> times(threads);
    std::vector<std::thread> pool;
    std::atomic<int> ready{0};
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            auto call = makeCall(t);
            for (int i = 0; i < n / 10; ++i)
                call(); // warm up
            ++ready;
            while (ready < threads) {
            }
            times[t].reserve(n);
            for (int i = 0; i < n; ++i) {
                const auto start = Clock::now();
                call();
                times[t].push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        });
    }
    for (auto& t : pool)
        t.join();
    std::vector<double> all;
    for (auto& v : times)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    return {all[all.size() / 2], all[all.size() * 99 / 100]};
}

double seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct RawClient {
    OStreamSocket s;
    std::vector<char> buffer;
    explicit RawClient(int port)
        : s(OStreamSocket::connect(OInetSocketAddr::loopback(uint16_t(port)),
                                   std::chrono::seconds(5)))
    {
        s.setTcpNoDelay(true);
    }
    void pingPong(const char* data, uint32_t n)
    {
        iovec v[2] = {{&n, 4}, {const_cast<char*>(data), n}};
        s.writev(v, 2);
        uint32_t length = 0;
        s.read(&length, 4);
        buffer.resize(length);
        s.read(buffer.data(), length);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3) {
        g_portFile = argv[2];
        const std::string mode = argv[1];
        if (mode == "--serve-tarvo")
            return serveTarvo();
        if (mode == "--serve-raw")
            return serveRaw();
        if (mode == "--serve-grpc")
            return serveGrpc();
        return 2;
    }
    char dirTemplate[] = "/tmp/tarvo-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    Server tarvoServer("--serve-tarvo", dir), rawServer("--serve-raw", dir),
        grpcServer("--serve-grpc", dir);
    if (!tarvoServer.port || !rawServer.port || !grpcServer.port) {
        std::fprintf(stderr, "tarvo_rpc_bench: a server did not start\n");
        return 1;
    }
    registerTestService();
    const std::string url = "tarvo://127.0.0.1:" + std::to_string(tarvoServer.port);
    OEnvironment* env = TARVO_initialize(0);
    if (!TARVO_registerServer(env, url.c_str())) {
        std::fprintf(stderr, "tarvo_rpc_bench: cannot connect\n");
        return 1;
    }
    XInterfaceIfc object{};
    TARVO_createObject(env, nullptr, "bench", &UIK_XTestService, &object);
    const auto& vmt = *reinterpret_cast<const XTestServiceVmt*>(object.vmt);
    grpc::ChannelArguments args;
    args.SetMaxReceiveMessageSize(64 << 20);
    args.SetMaxSendMessageSize(64 << 20);
    auto channel = grpc::CreateCustomChannel("127.0.0.1:" + std::to_string(grpcServer.port),
                                             grpc::InsecureChannelCredentials(), args);
    auto stub = qkbench::Echo::NewStub(channel);
    const std::string text(100, 'x');

    // QK_BENCH_ONLY=roundtrip|oneway|payload runs one section.
    const char* onlyText = std::getenv("QK_BENCH_ONLY");
    const std::string only = onlyText ? onlyText : "";
    auto runs = [&](const char* section) { return only.empty() || only == section; };

    // Ours with a connection (environment) per caller thread.
    auto connectionEach = [&](int threads, int n, bool withText) {
        std::vector<OEnvironment*> envs(threads);
        std::vector<XInterfaceIfc> objects(threads);
        for (int t = 0; t < threads; ++t) {
            envs[t] = TARVO_initialize(0);
            TARVO_registerServer(envs[t], url.c_str());
            TARVO_createObject(envs[t], nullptr, "bench", &UIK_XTestService, &objects[t]);
        }
        const Latency own = measure(threads, n, [&](int t) -> std::function<void()> {
            XInterfaceIfc o = objects[t];
            const auto& v = *reinterpret_cast<const XTestServiceVmt*>(o.vmt);
            if (withText) {
                return [o, &v, &text] {
                    OTarvoString in = TARVO_newConstString(text.c_str());
                    OTarvoString out = TARVO_newEmptyString();
                    v.echo(o.object, in, out);
                    TARVO_deleteString(in);
                    TARVO_deleteString(out);
                };
            }
            return [o, &v] {
                int32_t r;
                v.posted(o.object, &r);
            };
        });
        for (int t = 0; t < threads; ++t) {
            if (objects[t].vmt)
                objects[t].vmt->release(objects[t].object);
            TARVO_destroy(envs[t]);
        }
        return own;
    };
    // The raw TCP ping-pong with a connection per caller thread.
    auto rawEach = [&](int threads, int n, bool withText) {
        std::vector<std::unique_ptr<RawClient>> raws;
        for (int t = 0; t < threads; ++t)
            raws.push_back(std::make_unique<RawClient>(rawServer.port));
        return measure(threads, n, [&](int t) -> std::function<void()> {
            RawClient* c = raws[t].get();
            const uint32_t size = withText ? 100 : 4;
            return [c, size, &text] { c->pingPong(text.data(), size); };
        });
    };
    // QK_BENCH_ONLY=each: ours with a connection per thread beside raw TCP,
    // QK_BENCH_THREADS threads (default 16), alternating three times.
    if (only == "each") {
        const char* threadsText = std::getenv("QK_BENCH_THREADS");
        const int threads = threadsText ? std::max(1, std::atoi(threadsText)) : 16;
        for (int round = 0; round < 3; ++round) {
            const Latency own = connectionEach(threads, 40000 / threads, false);
            const Latency raw = rawEach(threads, 40000 / threads, false);
            std::printf("empty call, %d threads, connection each: ours %.1f / %.1f, raw %.1f / "
                        "%.1f us, ratio %.2f\n",
                        threads, own.p50, own.p99, raw.p50, raw.p99, own.p50 / raw.p50);
        }
        object.vmt->release(object.object);
        TARVO_destroy(env);
        return 0;
    }
    // QK_BENCH_ONLY=ours: only our empty call on one thread, QK_BENCH_CALLS
    // times (for counting syscalls and wake-ups per call under strace/perf).
    if (only == "ours") {
        const char* callsText = std::getenv("QK_BENCH_CALLS");
        const int calls = callsText ? std::max(10, std::atoi(callsText)) : 20000;
        // QK_BENCH_SIZE=n: an octet sequence of n bytes echoed instead.
        const char* sizeText = std::getenv("QK_BENCH_SIZE");
        const uint32_t size = sizeText ? uint32_t(std::atoi(sizeText)) : 0;
        std::vector<unsigned char> bytes(size, 0x5A);
        OTarvoSeqImpl* in = TARVO_newConstSeq(bytes.data(), 1, TARVO_TYPE_OCTET, size, nullptr);
        // QK_BENCH_THREADS=n: n caller threads on the one connection.
        const char* threadsText = std::getenv("QK_BENCH_THREADS");
        const int threads = threadsText ? std::max(1, std::atoi(threadsText)) : 1;
        const Latency ours = measure(threads, calls, [&](int) -> std::function<void()> {
            if (size) {
                return [&] {
                    OTarvoSeqImpl* out = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
                    vmt.octets(object.object, in, out);
                    TARVO_deleteSeq(out);
                };
            }
            return [&] {
                int32_t v;
                vmt.posted(object.object, &v);
            };
        });
        TARVO_deleteSeq(in);
        std::printf("ours, %u bytes echoed, %d threads x %d calls, p50 %.1f / p99 %.1f us\n", size,
                    threads, calls, ours.p50, ours.p99);
        object.vmt->release(object.object);
        TARVO_destroy(env);
        return 0;
    }
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    if (runs("roundtrip"))
        std::printf("\nround trip, microseconds (p50 / p99); ratio ours/peer of p50\n");
    std::printf("%-22s %17s %17s %17s %8s %8s\n", "case", "ours", "raw TCP", "gRPC", "/raw",
                "/gRPC");
    for (const bool withText : {false, true}) {
        if (!runs("roundtrip"))
            break;
        for (const int threads : {1, 4, 16}) {
            const int n = threads == 1 ? 20000 : 40000 / threads;
            const Latency ours = measure(threads, n, [&](int) -> std::function<void()> {
                if (withText) {
                    return [&] {
                        OTarvoString in = TARVO_newConstString(text.c_str());
                        OTarvoString out = TARVO_newEmptyString();
                        vmt.echo(object.object, in, out);
                        TARVO_deleteString(in);
                        TARVO_deleteString(out);
                    };
                }
                return [&] {
                    int32_t v;
                    vmt.posted(object.object, &v);
                };
            });
            // A connection per caller thread, as raw TCP has.
            const Latency own = threads > 1 ? connectionEach(threads, n, withText) : Latency{};
            const Latency raw = rawEach(threads, n, withText);
            const Latency peer = measure(threads, n, [&](int) -> std::function<void()> {
                return [&] {
                    grpc::ClientContext context;
                    qkbench::Msg in, out;
                    if (withText)
                        in.set_data(text);
                    stub->Call(&context, in, &out);
                };
            });
            char name[64];
            std::snprintf(name, sizeof name, "%s, %d thread%s",
                          withText ? "100-byte string" : "empty call", threads,
                          threads > 1 ? "s" : "");
            std::printf("%-22s %8.1f /%7.1f %8.1f /%7.1f %8.1f /%7.1f %8.2f %8.2f\n", name,
                        ours.p50, ours.p99, raw.p50, raw.p99, peer.p50, peer.p99,
                        ours.p50 / raw.p50, ours.p50 / peer.p50);
            if (threads > 1) {
                std::snprintf(name, sizeof name, "  connection each");
                std::printf("%-22s %8.1f /%7.1f %8.1f /%7.1f %8.1f /%7.1f %8.2f %8.2f\n", name,
                            own.p50, own.p99, raw.p50, raw.p99, peer.p50, peer.p99,
                            own.p50 / raw.p50, own.p50 / peer.p50);
            }
        }
    }

    if (runs("oneway")) {
        std::printf("\noneway calls/s (one number each); ratio ours/raw\n");
        const int oneway = 200000;
        const double plain = seconds([&] {
            for (int i = 0; i < oneway; ++i)
                vmt.post(object.object, i);
            int32_t v;
            vmt.posted(object.object, &v);
        });
        const double blocked = seconds([&] {
            TARVO_enterBlockMode(env, nullptr, 0);
            for (int i = 0; i < oneway; ++i)
                vmt.post(object.object, i);
            TARVO_leaveBlockMode(env, nullptr);
            int32_t v;
            vmt.posted(object.object, &v);
        });
        RawClient streamer(rawServer.port);
        const double streamed = seconds([&] {
            // The same 35-byte frames as ours, streamed with one write per 32 KiB.
            std::vector<char> chunk;
            const uint32_t frame = 31 | 0x80000000u;
            for (int i = 0; i < oneway; ++i) {
                chunk.insert(chunk.end(), reinterpret_cast<const char*>(&frame),
                             reinterpret_cast<const char*>(&frame) + 4);
                chunk.insert(chunk.end(), 31, 'x');
                if (chunk.size() >= 32768 || i + 1 == oneway) {
                    streamer.s.write(chunk.data(), chunk.size());
                    chunk.clear();
                }
            }
            const uint32_t end = 0;
            streamer.s.write(&end, 4);
            uint32_t answer[2];
            streamer.s.read(answer, 8);
        });
        std::printf("%-22s %14.0f\n", "ours, one frame each", oneway / plain);
        std::printf("%-22s %14.0f %8.2f\n", "ours, block mode", oneway / blocked,
                    streamed / blocked);
        std::printf("%-22s %14.0f\n", "raw TCP stream", oneway / streamed);
    }

    if (runs("payload"))
        std::printf("\npayload echoed, MB/s (both ways); ratio ours/peer\n");
    std::printf("%-10s %10s %10s %10s %8s %8s\n", "size", "ours", "raw TCP", "gRPC", "/raw",
                "/gRPC");
    for (const uint32_t size : {1u << 10, 64u << 10, 1u << 20, 16u << 20}) {
        if (!runs("payload"))
            break;
        std::vector<unsigned char> payload(size, 0x5A);
        const int rounds = std::max(8, int((256u << 20) / size / 4));
        OTarvoSeqImpl* in = TARVO_newConstSeq(payload.data(), 1, TARVO_TYPE_OCTET, size, nullptr);
        RawClient raw(rawServer.port);
        qkbench::Msg msg;
        msg.set_data(std::string(payload.begin(), payload.end()));
        auto ourRound = [&] {
            OTarvoSeqImpl* out = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
            vmt.octets(object.object, in, out);
            TARVO_deleteSeq(out);
        };
        auto rawRound = [&] { raw.pingPong(reinterpret_cast<const char*>(payload.data()), size); };
        auto grpcRound = [&] {
            grpc::ClientContext context;
            qkbench::Msg out;
            stub->Call(&context, msg, &out);
        };
        // The peers take turns round by round, so that a change in the
        // machine's state during the run touches all three alike, and each
        // figure comes from its median round. The first turn (memory touched
        // for the first time) is not counted.
        std::vector<double> ours, rawTimes, grpcTimes;
        for (int i = 0; i <= rounds; ++i) {
            const double o = seconds(ourRound), r = seconds(rawRound), g = seconds(grpcRound);
            if (i == 0)
                continue;
            ours.push_back(o);
            rawTimes.push_back(r);
            grpcTimes.push_back(g);
        }
        TARVO_deleteSeq(in);
        auto median = [](std::vector<double>& v) {
            std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        const double ourTime = median(ours), rawTime = median(rawTimes),
                     grpcTime = median(grpcTimes);
        const double mb = 2.0 * size / 1e6;
        std::printf("%-10u %10.0f %10.0f %10.0f %8.2f %8.2f\n", size, mb / ourTime, mb / rawTime,
                    mb / grpcTime, rawTime / ourTime, grpcTime / ourTime);
    }
    object.vmt->release(object.object);
    TARVO_destroy(env);
    return 0;
}
