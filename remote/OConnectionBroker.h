// OConnectionBroker: the request broker of one connection - its receive
// thread, the queue of received calls, and the callers waiting for replies.
#pragma once

#include "platform/os/OSemaphore.h"
#include "platform/os/OThread.h"
#include "remote/ORequestBroker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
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
// Whichever thread holds the read side reads: a caller waiting for its reply
// or a dispatcher waiting for a call takes it when it is free and reads the
// socket itself, so the usual round trip has no hand-off between threads.
// Callers that find the read side taken queue up as followers; a caller
// holding it reads until its own reply comes (filing the others' replies,
// each owner woken once) and then hands it straight to the first follower
// still waiting. The receive thread
// sleeps in epoll on a one-shot entry for the socket that is armed only while
// nobody holds the read side, so it is not woken for data another thread
// reads; it reads only what arrives while nobody else reads. Calls still run
// only on host threads, and never while their thread holds the read side.
//
// Invariants:
//   1. Locks: m_queueMutex, then m_replyMutex, when both are held; neither
//      is held while a call runs or while anybody waits for a reply, and no
//      lock of the environment is taken under them.
//   2. Every queued call added one count to m_queueSemaphore and one to the
//      environment semaphore; a lost connection adds one more to each, so a
//      blocked dispatcher wakes and finds nothing (answering 0).
//   3. A caller waits on its own Waiter, entered in m_waiters under its
//      request id before the request is sent; only a reply with that id, the
//      loss of the connection, or the reply time-out wakes it. A reply that
//      nobody waits for is dropped.
//   4. After close() the receive thread has ended, no waiter is left, the
//      server and environment semaphore are forgotten, and every call fails
//      at once; proxies may still hold the broker (keepAlive) until they go.
//   5. Delegation (hand-over to another process) stops every reader at a
//      frame boundary before the other process starts; the first reply or
//      oneway call sent afterwards releases the connection.
//   6. One thread at a time holds the read side (m_reading); it reads whole
//      packets and files each before it lets the read side go, so packets
//      are filed in the order they came. m_readerMutex is a leaf.
//   7. Whenever nobody holds the read side and reading is not stopped, the
//      socket's epoll entry is armed (the last one to let go arms it), so
//      data never waits in the socket unseen. A follower handed the read
//      side owns it as if it had taken it and lets it go in the same way.
class OConnectionBroker final : public ORequestBroker {
public:
    // At most this many retry replies are followed for one call.
    static constexpr int MAX_RETRIES = 8;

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
    // For a dispatcher with nothing to run: reads one packet on this thread
    // when no other thread reads, waiting at most `slice`. 1 when a call was
    // queued (one environment count it added is the caller's, not
    // released), 0 when nothing for a dispatcher came, -1 when another
    // thread reads or the connection is lost or handed over.
    int readForDispatch(std::chrono::milliseconds slice);
    // Runs the queued oneway calls and drops the others; 1 when any ran.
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
    // the receive thread, wakes every waiter, runs or drops the queue and
    // removes the connection's contexts. Called by the owning server.
    void close();

    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] OChannel& channel() { return *m_channel; }

private:
    struct Waiter {
        std::condition_variable wake;
        std::unique_ptr<ORequest> reply;   // under m_replyMutex
        bool lost = false;                 // under m_replyMutex
        std::atomic<bool> answered{false}; // reply or lost is set; read while spinning
        std::atomic<bool> promoted{false}; // handed the read side (set under m_readerMutex)
    };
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
    bool takeReader();
    // Takes the read side, or enters `waiter` (when given) as a follower
    // (false). Taking it disarms the socket's epoll entry.
    bool takeReaderOrFollow(const std::shared_ptr<Waiter>& waiter);
    // Leaves the followers; true when the read side was handed to `waiter`
    // meanwhile (it then owns it).
    bool leaveFollowers(const std::shared_ptr<Waiter>& waiter);
    // Hands the read side to the first follower, or frees it and arms the
    // socket's epoll entry.
    void releaseReader();
    void armSocket(bool add);
    void disarmSocket();
    void removeSocket();
    // Reads one packet (the read side is held) and files it; `calls`, when
    // given, receives the count of calls queued, and one environment count
    // of them is then kept for the caller.
    Read readPacket(std::chrono::milliseconds timeout, size_t* calls);
    long filePacket(OPacket& packet, bool keepOne);
    void connectionLost();
    void failWaiters();
    void fileReply(std::unique_ptr<ORequest> reply);
    bool waitForReply(uint32_t id, const std::shared_ptr<Waiter>& waiter);
    void releaseIfDelegated();

    std::unique_ptr<OChannel> m_channel;
    QueueThread m_thread;
    int m_wake[2] = {-1, -1}; // wakes the receive thread (and interruptible readers)
    int m_epoll = -1;         // the receive thread's: the socket (one-shot), m_wake[0]
    bool m_interruptible;     // may be handed over: readers watch m_wake[0]

    std::mutex m_queueMutex;
    std::deque<std::unique_ptr<ORequest>> m_queue;
    OSemaphore m_queueSemaphore;

    std::mutex m_replyMutex;
    std::unordered_map<uint32_t, std::shared_ptr<Waiter>> m_waiters;
    bool m_lost = false; // under m_replyMutex: no reply will come any more

    std::mutex m_readerMutex; // m_reading, m_readStopped, m_readerWaiters, m_armed, m_followers
    std::condition_variable m_readerFree;
    bool m_reading = false;                          // a thread holds the read side
    bool m_armed = false;                            // the socket's epoll entry may be armed
    std::deque<std::shared_ptr<Waiter>> m_followers; // callers waiting for the read side
    bool m_readStopped = false;                      // hand-over or close: nobody may start reading
    int m_readerWaiters = 0;
    std::atomic<bool> m_lostSignalled{false};

    std::mutex m_ownerMutex; // m_server and m_environmentSemaphore
    OTarvoServer* m_server;
    OSemaphore* m_environmentSemaphore;
    std::atomic<bool> m_delegated{false};
    std::atomic<bool> m_closed{false};
};

} // namespace qk::remote
