// OListenerLimits: what the peers of one listener may hold - open
// connections, and memory for frames still arriving.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace qk::remote {

class OConnectionAccount;

// Every accepted connection has an account from the moment it is accepted
// (its hello is still to come) until its transport goes. When a new
// connection would pass the connection cap, or a frame would pass the byte
// cap, the connection idle longest (the one whose last whole frame or hello,
// or whose acceptance, lies furthest back) is closed first: its socket is shut down,
// its reader sees the end and its host lets it go. A frame is charged before
// its bytes are read, by the length its header announces, and given back
// when it has been read (or the reading failed).
//
// Invariants:
//   1. m_open counts the accounts in m_accounts that are neither closed nor
//      detached; it never exceeds the connection cap after admit returns.
//   2. m_held is the sum of the accounts' held bytes; a closed account holds
//      nothing (its bytes were written off when it was closed, and what its
//      reader gives back later is ignored).
//
// m_mutex is a leaf; shutting a socket down under it blocks nobody.
class OListenerLimits : public std::enable_shared_from_this<OListenerLimits> {
public:
    OListenerLimits(size_t maxConnections, uint64_t maxPendingBytes);

    // Enters the connection whose socket descriptor is `fd` (a duplicate is
    // kept to shut it down); closes the connection idle longest first when
    // the cap is reached. Null when no descriptor is left for the duplicate.
    std::shared_ptr<OConnectionAccount> admit(int fd);

    [[nodiscard]] size_t openConnections() const;
    [[nodiscard]] uint64_t heldBytes() const;

private:
    friend class OConnectionAccount;
    void closeLocked(OConnectionAccount& account);
    OConnectionAccount* oldestIdleLocked(bool holdingOnly, OConnectionAccount* also);
    // Checks invariants 1 and 2 (debug and sanitizer builds; m_mutex held).
    void checkLocked() const;

    const size_t m_maxConnections;
    const uint64_t m_maxPendingBytes;
    mutable std::mutex m_mutex;
    std::list<OConnectionAccount*> m_accounts;
    size_t m_open = 0;
    uint64_t m_held = 0;
};

// One accepted connection's share of its listener's limits.
class OConnectionAccount {
public:
    // Frames with payloads up to this size are not charged.
    static constexpr uint64_t FREE_PAYLOAD = 65536;

    OConnectionAccount(const OConnectionAccount&) = delete;
    OConnectionAccount& operator=(const OConnectionAccount&) = delete;
    ~OConnectionAccount();

    // A whole frame arrived: the connection is not idle.
    void touch();
    // Charges `bytes` of a frame about to be read. False when the
    // connection must end instead: it was closed by its listener, or it is
    // itself the one idle longest among those holding bytes.
    bool reserve(uint64_t bytes);
    // Gives back what reserve charged.
    void release(uint64_t bytes);
    // The socket is no longer ours (closed, or handed to another process):
    // the listener neither counts it nor shuts it down any more.
    void detach();
    [[nodiscard]] bool isClosed() const;

private:
    friend class OListenerLimits;
    OConnectionAccount(std::shared_ptr<OListenerLimits> limits, int fd);

    std::shared_ptr<OListenerLimits> m_limits;
    int m_fd;                             // under the limits' mutex; -1 once closed or detached
    std::atomic<int64_t> m_lastActive{0}; // steady clock, nanoseconds
    uint64_t m_held = 0;                  // under the limits' mutex
    bool m_closed = false;                // under the limits' mutex: shut down by the listener
    std::list<OConnectionAccount*>::iterator m_at;
};

} // namespace qk::remote
