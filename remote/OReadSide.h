// OReadSide: whose turn it is to read one connection's socket - a caller
// waiting for its reply, a dispatcher waiting for a call, or the receive
// thread - and the receive thread's wait for data that nobody else reads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>

namespace qk {
class OStreamSocket;
}

namespace qk::remote {

struct OReplyWaiter;

// Whichever thread holds the read side reads: a caller waiting for its reply
// or a dispatcher waiting for a call takes it when it is free and reads the
// socket itself, so the usual round trip has no hand-off between threads.
// Callers that find it taken queue up as followers; a caller holding it
// reads until its own reply comes and then hands it straight to the first
// follower still waiting. Dispatchers that find it taken wait as idle
// dispatchers: a reader that queues calls wakes one of them per call beyond
// the one it keeps, and a reader letting go hands the read side to one of
// them when no caller follows (a dispatcher going to run a call does so only
// while calls overlap: a lone caller's next call finds it back), so a call
// finds a reader and the receive thread sleeps. While calls overlap and no
// dispatcher is idle, the receive thread reads what comes next.
//
// The receive thread sleeps in epoll on a one-shot entry for the socket that
// is armed only while nobody holds the read side, and not at once when it is
// let go (it is parked), so the thread is not woken for data another thread
// reads; it reads only what arrives while nobody else reads.
//
// m_mutex is a leaf.
//
// Invariants:
//   1. One thread at a time holds the read side (m_reading); it reads whole
//      packets and files each before it lets the read side go, so packets
//      are filed in the order they came.
//   2. Whenever nobody holds the read side and reading is not stopped, the
//      socket's epoll entry is armed or the read side is parked. The last
//      one to let go parks it; the receive thread then sleeps at most
//      PARK_LIMIT (it is kicked when it slept without a limit) and arms the
//      entry when the read side stayed parked for a whole period, so data
//      never waits in the socket unseen for more than about 2 x PARK_LIMIT.
//   3. A follower or idle dispatcher handed the read side owns it as if it
//      had taken it and lets it go in the same way.
//   4. An idle dispatcher waits on a wake-up of its own, outside m_mutex;
//      its entry in the list and its state change only under m_mutex, and
//      the wake-up is given after the lock is left. It leaves the list woken
//      for a call (a count waits for it), handed the read side, or stopped,
//      or when its slice passes (it then looks at its state under m_mutex,
//      so a wake-up that came meanwhile is not lost).
//   5. After stop() nobody holds the read side and nobody can take it until
//      resume(); readers blocked in the socket are interrupted through the
//      wake pipe at a frame boundary.
class OReadSide {
public:
    // How long a freed read side may stay parked before the receive thread
    // looks at it: a thread coming back to read within it saves arming and
    // disarming the socket's entry (two system calls).
    static constexpr std::chrono::milliseconds PARK_LIMIT{2};

    struct IdleDispatcher {
        enum State { WAITING, CALL, READ, STOPPED };
        std::binary_semaphore wake{0};
        std::atomic<State> state{WAITING}; // changed only under m_mutex
    };
    enum class Ready { SOCKET, OTHER, FAILED };

    explicit OReadSide(const OStreamSocket& socket);
    ~OReadSide();
    OReadSide(const OReadSide&) = delete;
    OReadSide& operator=(const OReadSide&) = delete;

    // False when the epoll set or its wake-ups could not be made.
    [[nodiscard]] bool isOpen() const { return m_epoll >= 0; }
    // Readable once stop() was called: interruptible readers watch it.
    [[nodiscard]] int wakeFd() const { return m_wake[0]; }

    // Adds the socket to the epoll set, armed.
    void start();
    // Lets readers in again after stop() and starts over.
    void resume();

    // The receive thread: waits for data nobody else reads. SOCKET when the
    // socket's entry fired, OTHER for a time-out, a kick or the wake pipe,
    // FAILED when epoll failed.
    Ready waitForData();
    // The receive thread, after SOCKET: takes the read side when it is free.
    bool takeFired();

    bool take();
    // Takes the read side, or enters `waiter` as a follower (false).
    bool takeOrFollow(const std::shared_ptr<OReplyWaiter>& waiter);
    // Takes the read side, or enters `idle` as an idle dispatcher (false; its
    // state is STOPPED at once when reading is stopped).
    bool takeOrIdle(const std::shared_ptr<IdleDispatcher>& idle);
    // Leaves the followers; true when the read side was handed to `waiter`
    // meanwhile (it then owns it).
    bool leaveFollowers(const std::shared_ptr<OReplyWaiter>& waiter);
    // Waits at most `slice` as an idle dispatcher; true when handed the read
    // side (it then owns it), false when woken for a call, stopped, or the
    // slice passed (it has then left the list). A dispatcher that entered
    // the list looks at the calls' counts before it waits (a zero slice when
    // one is there): a call filed just before it entered woke nobody.
    bool waitWhileIdle(const std::shared_ptr<IdleDispatcher>& idle,
                       std::chrono::milliseconds slice);
    // Wakes up to `n` idle dispatchers for queued calls (all of them, and as
    // stopped, when `stop`).
    void wakeIdle(size_t n, bool stop);
    // What a reader letting go expects next.
    enum class Next {
        // Its own return: the read side goes to a follower, else it is parked
        // (a lone caller's or dispatcher's next read comes from itself).
        RETURN,
        // A caller done: to a follower or an idle dispatcher, else parked.
        CALLER_DONE,
        // More traffic (calls overlap, or the receive thread read what
        // nobody else was reading): to a follower or an idle dispatcher,
        // else the socket's entry is armed at once so the receive thread
        // reads what comes next while the calls run.
        MORE,
    };
    // Hands the read side on or frees it, as `next` says.
    void release(Next next);

    // Stops every reader at a frame boundary (invariant 5) and returns when
    // nobody holds the read side.
    void stop();
    // After the receive thread ended: takes the socket out of the set (a
    // socket handed to another process reports nothing here) and empties
    // the wake pipe.
    void finishStop();

private:
    // The receive thread's next epoll time-out (-1: none); arms the socket's
    // entry when the read side stayed parked for a whole period.
    int planSleep();
    bool takeOrQueue(const std::shared_ptr<OReplyWaiter>& waiter,
                     const std::shared_ptr<IdleDispatcher>& idle);
    void arm(bool add);
    void disarm();

    const OStreamSocket& m_socket;
    int m_wake[2] = {-1, -1}; // wakes the receive thread and interruptible readers
    int m_kick = -1;          // eventfd: the receive thread plans its sleep again
    int m_epoll = -1;         // the socket (one-shot), m_wake[0], m_kick

    std::mutex m_mutex; // everything below
    std::condition_variable m_free;
    bool m_reading = false;       // a thread holds the read side
    bool m_stopped = false;       // hand-over or close: nobody may start reading
    bool m_armed = false;         // the socket's epoll entry may be armed
    bool m_parked = false;        // nobody reads and the entry is not armed
    bool m_receiverTimed = false; // the receive thread sleeps at most PARK_LIMIT (or was kicked)
    uint64_t m_activity = 0;      // counts takes, hand-overs and parks
    uint64_t m_activitySeen = 0;  // m_activity at the receive thread's last look
    int m_stopWaiters = 0;
    std::atomic<size_t> m_idleCount{0}; // m_idle's size, read without the lock (seq_cst)
    std::deque<std::shared_ptr<OReplyWaiter>> m_followers; // callers waiting for the read side
    std::deque<std::shared_ptr<IdleDispatcher>> m_idle;    // dispatchers waiting for work
};

} // namespace qk::remote
