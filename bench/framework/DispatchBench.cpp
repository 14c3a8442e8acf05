// Dispatch overhead per command: a shell with two slots (one without
// arguments, one taking an integer item) on the dispatcher's stack above the
// application, called synchronously many times.
//
// Printed side by side, measured in the same run with the same handler body:
//   virtual     a plain virtual call through a base pointer (the floor)
//   qt-signal   a Qt signal emitted to a directly connected slot
//   execute     ZfxDispatcher::Execute of a slot without arguments
//   execute+arg ZfxDispatcher::Execute with one ZfxInt32Item argument
//   state       ZfxDispatcher::QueryState of a slot with a state function
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlot.h"
#include "platform/framework/ZfxVoidItem.h"

#include <QObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

constexpr uint16_t SID_BUMP = 6500;
constexpr uint16_t SID_ADD = 6501;
constexpr uint16_t INTERFACE_ID = 6500;

volatile int64_t g_sink = 0;

class BenchShell : public qk::ZfxShell {
public:
    explicit BenchShell(const qk::ZfxInterface* iface) : m_interface(iface) {}
    [[nodiscard]] const qk::ZfxInterface* GetInterface() const override { return m_interface; }

    void Execute(qk::ZfxRequest& request)
    {
        if (request.GetSlot() == SID_ADD) {
            const auto* item = request.GetArg<qk::ZfxInt32Item>(SID_ADD);
            g_sink = g_sink + (item ? item->GetValue() : 0);
        } else {
            g_sink = g_sink + 1;
        }
        request.Done();
    }
    void GetState(qk::ZfxItemSet& state) { state.Put(qk::ZfxInt32Item(SID_ADD, int32_t(g_sink))); }

private:
    const qk::ZfxInterface* m_interface;
};

ZFX_EXEC_STUB(BenchShell, Execute)
ZFX_STATE_STUB(BenchShell, GetState)

// clang-format off
qk::ZfxSlot g_slots[] = {
    {SID_BUMP, 0, SID_BUMP, 0, 0xFFFF, 0, ZfxStubBenchShellExecute, nullptr,
     &qk::ZfxVoidItem::TYPE, ".BenchBump", ".BenchBump", nullptr, nullptr, nullptr, 0, 0},
    {SID_ADD, 0, SID_ADD, 0, 0xFFFF, 0, ZfxStubBenchShellExecute, ZfxStubBenchShellGetState,
     &qk::ZfxInt32Item::TYPE, ".BenchAdd", ".BenchAdd", nullptr, nullptr, nullptr, 0, 0},
};
// clang-format on

constexpr qk::ZfxTypeLibRecord BENCH_TYPELIB{"5B0C3A10-1E2F-4D5A-8B6C-7D8E9FA0B100",
                                             "benchslots.tlb", 1, 0,
                                             "5B0C3A10-1E2F-4D5A-8B6C-7D8E9FA0B101"};

// The plain virtual call the dispatcher is compared with.
struct Target {
    virtual ~Target() = default;
    virtual void Bump() = 0;
};
struct Counter : Target {
    void Bump() override { g_sink = g_sink + 1; }
};

} // namespace

// The Qt peer: a signal and a slot object, directly connected.
class BenchEmitter : public QObject {
    Q_OBJECT
public:
    void Fire() { emit bumped(); }
signals:
    void bumped();
};
class BenchReceiver : public QObject {
    Q_OBJECT
public slots:
    void OnBumped() { g_sink = g_sink + 1; }
};

namespace {

template <typename F> double NsPerCall(long calls, F&& body)
{
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < calls; ++i)
        body();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(calls);
}

void Report(const char* what, double ns, double floor)
{
    std::printf("  %-12s %9.1f ns/call  (%6.1f x virtual)\n", what, ns, ns / floor);
}

} // namespace

int main()
{
    const char* callsEnv = std::getenv("QK_DISPATCH_BENCH_CALLS");
    const long calls = callsEnv ? std::atol(callsEnv) : 2'000'000;
    const std::filesystem::path ini =
        std::filesystem::temp_directory_path() / ("zfxbench-" + std::to_string(getpid()) + ".ini");

    double virt = 0, signal = 0, exec = 0, execArg = 0, state = 0;
    {
        qk::ZfxApplication app(qk::String("zfxbench"),
                               std::make_unique<qk::ZfxIniFileManager>(ini.string()));
        qk::ZfxInterface iface(nullptr, "BenchShell", qk::ResId(0), INTERFACE_ID, nullptr,
                               BENCH_TYPELIB, g_slots, uint16_t(std::size(g_slots)));
        BenchShell shell(&iface);
        qk::ZfxDispatcher& dispatcher = *app.GetDispatcher();
        dispatcher.Push(shell);

        std::unique_ptr<Target> target = std::make_unique<Counter>();
        Target* volatile t = target.get();
        BenchEmitter emitter;
        BenchReceiver receiver;
        QObject::connect(&emitter, &BenchEmitter::bumped, &receiver, &BenchReceiver::OnBumped,
                         Qt::DirectConnection);
        const qk::ZfxInt32Item arg(SID_ADD, 3);

        if (!dispatcher.Execute(SID_BUMP) ||
            !dispatcher.Execute(SID_ADD, qk::ZFX_CALLMODE_API, {&arg})) {
            std::printf("dispatch bench: the bench shell's slots were not reached\n");
            return 1;
        }
        virt = NsPerCall(calls, [&] { t->Bump(); });
        signal = NsPerCall(calls, [&] { emitter.Fire(); });
        exec = NsPerCall(calls, [&] { dispatcher.Execute(SID_BUMP); });
        execArg =
            NsPerCall(calls, [&] { dispatcher.Execute(SID_ADD, qk::ZFX_CALLMODE_API, {&arg}); });
        state = NsPerCall(calls, [&] { (void)dispatcher.QueryState(SID_ADD); });
        dispatcher.Pop(shell);
    }
    std::error_code ec;
    std::filesystem::remove(ini, ec);

    std::printf("framework dispatch, %ld calls each\n", calls);
    Report("virtual", virt, virt);
    Report("qt-signal", signal, virt);
    Report("execute", exec, virt);
    Report("execute+arg", execArg, virt);
    Report("state", state, virt);
    return 0;
}

#include "DispatchBench.moc"
