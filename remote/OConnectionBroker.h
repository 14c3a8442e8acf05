// OConnectionBroker: the request broker of one connection - its receive
// thread, the queue of received calls, and the callers waiting for replies.
#pragma once

#include "platform/os/OSemaphore.h"
#include "platform/os/OThread.h"
#include "remote/OReadSide.h"
#include "remote/OReplyWaiter.h"
#include "remote/ORequestBroker.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qk::remote {

class OChannel;
struct OPacket;
class ORequest;
class OTarvoServer;

// Threads: the receive thread (QueueThread) reads packets and files them -
// calls into the queue, replies to their waiting callers; host threads send
// requests, wait for replies and run queued calls (dispatch, dispatchAll).
// Who reads the socket at any moment is settled by the connection's
// OReadSide: usually the caller waiting for its reply or the dispatcher
// waiting for a call reads it itself, and the receive thread reads only what
// arrives while nobody else reads. Calls still run only on host threads, and
// never while their thread holds the read side.
//
// Locks: m_queueMutex, then m_replyMutex, when both are held; neither is
// held while a call runs or while anybody waits for a reply, and no lock of
// the environment is taken under them. A waiter's own lock and the read
// side's lock are taken under neither.
//
// Counts: every queued call adds one count to m_queueSemaphore and one to
// the environment semaphore; a lost connection adds one more to each, so a
// blocked dispatcher wakes and finds nothing (answering 0). dispatchAll
// takes back the counts of the calls it runs beyond the first.
//
// Invariants:
//   1. A caller waits on its own OReplyWaiter, entered in m_waiters under
//      its request id before the request is sent; only a reply with that id,
//      the loss of the connection, or the reply time-out wakes it. A reply
//      that nobody waits for is dropped.
//   2. After close() the receive thread has ended, no waiter is left, the
//      server and environment semaphore are forgotten, and every call fails
//      at once; proxies may still hold the broker (keepAlive) until they go.
//   3. Delegation (hand-over to another process) stops every reader at a
//      frame boundary before the other process starts; the first reply or
//      oneway call sent afterwards releases the connection.
class OConnectionBroker final : public ORequestBroker {
public:
    // At most this many retry replies are followed for one call.
    static constexpr int MAX_RETRIES = 8;
    // How often a reader blocked in the socket of a connection that may be
    // handed over looks whether it must stop (the socket's receive period).
    static constexpr std::chrono::milliseconds STOP_PERIOD{50};

    // Takes the connected channel and starts the receive thread; null when
    // the thread cannot start. `interruptible`: the receive thread can be
    // stopped for a hand-over (accepted connections).
    static std::shared_ptr<OConnectionBroker> create(OTarvoServer& server,
                                                     std::unique_ptr<OChannel> channel,
                                                     OSemaphore& environmentSemaphore,
                                                     bool interruptible);
    ~OConnectionBroker() override;

    int putRequest(ORequest& request) override;
    int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) override;

    // Runs one queued call (waits for one when `wait`); 1 when one ran.
    int dispatch(int wait);
    // Runs every queued call (waits for the first when `wait`); 1 when any ran.
    int dispatchAll(int wait);
    [[nodiscard]] int isRequestPending();
    // For a dispatcher with nothing to run: reads one packet on this thread,
    // waiting at most `slice`; while another thread reads, waits as an idle
    // dispatcher until it is handed the read side or a call is queued. 1
    // when this thread queued a call (one environment count it added is the
    // caller's, not released), 0 when nothing for this dispatcher came or a
    // call was queued by another thread (its count is in the environment
    // semaphore), -1 when the connection is lost, closed or handed over.
    int readForDispatch(std::chrono::milliseconds slice);
    // Deletes every queued call unrun (the connection is being closed and
    // its server torn down); 1 when any was queued.
    int emptyRequestQueue();

    // Stops the receive thread at a frame boundary and marks the connection
    // delegated: the next reply or oneway call releases it. 1, or 0 when it
    // cannot be stopped (not an accepted connection, not connected).
    int setConnectionDelegated();
    // Undoes setConnectionDelegated when the other process did not start:
    // the receive thread runs again.
    void cancelDelegation();
    [[nodiscard]] bool isDelegated() const { return m_delegated.load(); }

    // Ends the connection (terminate frame, shutdown unless delegated), joins
    // the receive thread, wakes every waiter, drops the queue unrun and
    // removes the connection's contexts. Called by the owning server. From
    // here on no queued call runs and no call reaches the server.
    void close();

    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] OChannel& channel() { return *m_channel; }

private:
    class QueueThread final : public OThread {
    public:
        explicit QueueThread(OConnectionBroker& broker) : m_broker(broker) {}
        ~QueueThread() override { join(); }
        void run() override;
        using OThread::schedule;

    private:
        OConnectionBroker& m_broker;
    };

    OConnectionBroker(OTarvoServer& server, std::unique_ptr<OChannel> channel,
                      OSemaphore& environmentSemaphore, bool interruptible);
    enum class Read { FILED, NOTHING, LOST };

    bool startReceiving();
    void stopReceiving();
    void receiveLoop();
    // Reads one packet (the read side is held) and files it; `calls`, when
    // given, receives the count of calls queued, and one environment count
    // of them is then kept for the caller.
    Read readPacket(std::chrono::milliseconds timeout, size_t* calls);
    long filePacket(OPacket& packet, bool keepOne);
    void connectionLost();
    void failWaiters();
    void fileReply(std::unique_ptr<ORequest> reply);
    bool waitForReply(uint32_t id, const std::shared_ptr<OReplyWaiter>& waiter);
    void releaseIfDelegated();
    // A received call's count waits in the environment semaphore.
    bool hasEnvironmentCount();
    // Runs a queued call, counted in m_running while it runs.
    void runCall(ORequest& call);

    std::unique_ptr<OChannel> m_channel;
    OReadSide m_readSide;
    QueueThread m_thread;
    bool m_interruptible; // may be handed over: readers watch the read side's wake pipe

    std::mutex m_queueMutex;
    std::deque<std::unique_ptr<ORequest>> m_queue;
    OSemaphore m_queueSemaphore;

    std::mutex m_replyMutex;
    std::unordered_map<uint32_t, std::shared_ptr<OReplyWaiter>> m_waiters;
    bool m_lost = false; // under m_replyMutex: no reply will come any more

    std::atomic<bool> m_lostSignalled{false};
    std::atomic<int> m_running{0}; // queued calls running now

    std::mutex m_ownerMutex; // m_server and m_environmentSemaphore
    OTarvoServer* m_server;
    OSemaphore* m_environmentSemaphore;
    std::atomic<bool> m_delegated{false};
    std::atomic<bool> m_closed{false};
};

} // namespace qk::remote
