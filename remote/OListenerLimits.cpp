// OListenerLimits: the connection and frame-byte caps of one listener
// (invariants in OListenerLimits.h).
#include "remote/OListenerLimits.h"

#include "platform/tools/Assert.h"

#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qk::remote {

namespace {

int64_t now()
{
    // Steady-clock nanoseconds, so idle ordering does not jump with wall-clock changes.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A cap of 0 is raised to 1.
OListenerLimits::OListenerLimits(size_t maxConnections, uint64_t maxPendingBytes)
    : m_maxConnections(maxConnections > 0 ? maxConnections : 1), m_maxPendingBytes(maxPendingBytes)
{
}

std::shared_ptr<OConnectionAccount> OListenerLimits::admit(int fd)
{
    // The account owns a close-on-exec duplicate, so it can shut down and close the connection
    // without touching the descriptor its reader holds.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    std::shared_ptr<OConnectionAccount> account(new OConnectionAccount(shared_from_this(), copy));
    std::lock_guard lock(m_mutex);
    // At the cap the least recently active open account is closed, repeatedly; with no open
    // account left the loop stops.
    while (m_open >= m_maxConnections) {
        OConnectionAccount* oldest = oldestIdleLocked(false, nullptr);
        if (!oldest)
            break;
        closeLocked(*oldest);
    }
    // The stored iterator lets the destructor remove the account from the list in constant time.
    account->m_at = m_accounts.insert(m_accounts.end(), account.get());
    ++m_open;
    checkLocked();
    QK_ASSERT(m_open <= m_maxConnections, "OListenerLimits::admit",
              "the open connections never exceed the cap after admit (1)");
    return account;
}

size_t OListenerLimits::openConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

uint64_t OListenerLimits::heldBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

OConnectionAccount* OListenerLimits::oldestIdleLocked(bool holdingOnly, OConnectionAccount* also)
{
    OConnectionAccount* oldest = nullptr;
    int64_t since = 0;
    for (OConnectionAccount* a : m_accounts) {
        // With holdingOnly only accounts holding bytes qualify, plus `also` even when it holds
        // none; closed or detached accounts never do.
        if (a->m_fd < 0 || (holdingOnly && a->m_held == 0 && a != also))
            continue;
        const int64_t t = a->m_lastActive.load(std::memory_order_relaxed);
        if (!oldest || t < since) {
            oldest = a;
            since = t;
        }
    }
    return oldest;
}

void OListenerLimits::closeLocked(OConnectionAccount& account)
{
    // Closing writes off the account's bytes and marks it closed, so its later release calls
    // change nothing and reserve fails.
    if (account.m_fd < 0)
        return;
    ::shutdown(account.m_fd, SHUT_RDWR); // its reader sees the end
    ::close(account.m_fd);
    account.m_fd = -1;
    account.m_closed = true;
    m_held -= account.m_held;
    account.m_held = 0;
    --m_open;
    checkLocked();
}

void OListenerLimits::checkLocked() const
{
#ifdef QK_ENABLE_ASSERTS
    size_t open = 0;
    uint64_t held = 0;
    for (const OConnectionAccount* a : m_accounts) {
        open += a->m_fd >= 0;
        held += a->m_held;
        QK_ASSERT(!a->m_closed || a->m_held == 0, "OListenerLimits",
                  "a closed account holds nothing (2)");
    }
    QK_ASSERT(open == m_open, "OListenerLimits", "m_open counts the open accounts (1)");
    QK_ASSERT(held == m_held, "OListenerLimits", "m_held is the sum of the accounts' bytes (2)");
#endif
}

// ----------------------------------------------------------------- account

OConnectionAccount::OConnectionAccount(std::shared_ptr<OListenerLimits> limits, int fd)
    : m_limits(std::move(limits)), m_fd(fd), m_lastActive(now())
{
}

OConnectionAccount::~OConnectionAccount()
{
    std::lock_guard lock(m_limits->m_mutex);
    // Still open: the slot is given back here; its bytes are subtracted in either case.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        --m_limits->m_open;
    }
    m_limits->m_held -= m_held;
    m_limits->m_accounts.erase(m_at);
}

void OConnectionAccount::touch()
{
    m_lastActive.store(now(), std::memory_order_relaxed);
}

bool OConnectionAccount::reserve(uint64_t bytes)
{
    OListenerLimits& limits = *m_limits;
    std::lock_guard lock(limits.m_mutex);
    // After detach the account is outside the caps and every reservation succeeds; after the
    // listener closed it, none does.
    if (m_fd < 0)
        return m_closed ? false : true; // detached: no longer the listener's
    // Example: cap 100, older A holds 50, this holds 30; reserving 40 gives 120 > 100, A is
    // closed, 30 + 40 = 70 fits and is kept. This account is never closed here: when it is the
    // oldest holder, reserve fails.
    while (limits.m_held + bytes > limits.m_maxPendingBytes) {
        OConnectionAccount* oldest = limits.oldestIdleLocked(true, this);
        if (!oldest || oldest == this)
            return false;
        limits.closeLocked(*oldest);
    }
    m_held += bytes;
    limits.m_held += bytes;
    limits.checkLocked();
    return true;
}

void OConnectionAccount::release(uint64_t bytes)
{
    std::lock_guard lock(m_limits->m_mutex);
    // Bytes of a closed account were written off, and more than it holds is refused, so the totals
    // never go below zero.
    if (m_closed || bytes > m_held)
        return; // written off when the connection was closed
    m_held -= bytes;
    m_limits->m_held -= bytes;
    m_limits->checkLocked();
}

void OConnectionAccount::detach()
{
    std::lock_guard lock(m_limits->m_mutex);
    // Detaching frees the slot and the bytes without marking the account closed, so isClosed stays
    // false and reserve keeps answering true.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    --m_limits->m_open;
    m_limits->m_held -= m_held;
    m_held = 0;
    m_limits->checkLocked();
}

bool OConnectionAccount::isClosed() const
{
    std::lock_guard lock(m_limits->m_mutex);
    return m_closed;
}

} // namespace qk::remote
