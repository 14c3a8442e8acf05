// OStreamSocket: one connected stream socket (TCP, or a socket pair in
// tests) with exact-count reads and writes.
#pragma once

#include "platform/os/OSocketAddr.h"

#include <chrono>
#include <cstddef>
#include <string>

#include <sys/uio.h>

namespace qk {

// Owns its descriptor (move-only); close() or the destructor closes it.
// Reads and writes loop over short transfers and EINTR, and a write to a
// peer that went never raises SIGPIPE. One thread may read while another
// writes; shutdown() may be called from any thread to wake a blocked reader.
class OStreamSocket {
public:
    // Wait without end.
    static constexpr std::chrono::milliseconds FOREVER{-1};

    OStreamSocket() = default;
    // Takes over a descriptor (e.g. one inherited or accepted).
    explicit OStreamSocket(int fd) : m_fd(fd) {}
    OStreamSocket(OStreamSocket&& other) noexcept;
    OStreamSocket& operator=(OStreamSocket&& other) noexcept;
    OStreamSocket(const OStreamSocket&) = delete;
    OStreamSocket& operator=(const OStreamSocket&) = delete;
    ~OStreamSocket();

    // A connected TCP socket to the address, or an invalid one when the
    // connection is refused or takes longer than `timeout`.
    static OStreamSocket connect(const OSocketAddr& address, std::chrono::milliseconds timeout);
    // Two connected sockets of a local pair.
    static bool makePair(OStreamSocket& a, OStreamSocket& b);

    [[nodiscard]] bool isValid() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }
    // Gives the descriptor up without closing it.
    int release();
    void close();
    // Ends both directions for every user of the socket: a blocked read
    // returns, the peer sees end of stream. The descriptor stays open.
    void shutdown();

    // Reads exactly n bytes; the count read (less than n at end of stream,
    // on an error or when `timeout` passed with the bytes incomplete).
    size_t read(void* buffer, size_t n, std::chrono::milliseconds timeout = FOREVER);
    // Up to n bytes, at least 1 unless at end of stream or on an error (0).
    size_t readSome(void* buffer, size_t n);
    // What has arrived, up to n bytes, without waiting: the count (> 0), 0
    // at end of stream, WOULD_BLOCK when nothing is there yet, -1 on an error.
    static constexpr long WOULD_BLOCK = -2;
    long readNoWait(void* buffer, size_t n);
    // Up to n bytes, waiting at most the receive period: the count (> 0), 0
    // at end of stream, WOULD_BLOCK when the period passed, -1 on an error.
    long readInPeriod(void* buffer, size_t n);
    // Writes exactly n bytes; false when the connection failed.
    bool write(const void* buffer, size_t n);
    // Writes every byte of the vectors in order (one call when the kernel
    // takes them at once); false when the connection failed. The vectors are
    // changed as they are consumed.
    bool writev(iovec* vectors, int count);
    // Waits until the socket is readable (1), `timeout` passed (0), or
    // `wakeFd` became readable or an error occurred (-1).
    int waitReadable(std::chrono::milliseconds timeout, int wakeFd = -1) const;

    // Makes a blocking read give up after `period` (0: never), so a reader
    // can look between periods whether it should stop; read() and
    // readSome() go on waiting across periods.
    bool setReceivePeriod(std::chrono::milliseconds period);
    [[nodiscard]] std::chrono::milliseconds receivePeriod() const { return m_receivePeriod; }

    bool setTcpNoDelay(bool on);
    bool setSendBufferSize(int bytes);
    bool setRecvBufferSize(int bytes);
    // The kernel's current buffer sizes (0 when unknown).
    [[nodiscard]] int getSendBufferSize() const;
    [[nodiscard]] int getRecvBufferSize() const;
    [[nodiscard]] OSocketAddr getLocalAddr() const;
    [[nodiscard]] OSocketAddr getPeerAddr() const;
    // The host name of the local address (its numeric form when it has no
    // name); "" when the socket is not connected.
    [[nodiscard]] std::string getLocalHostName() const;

private:
    // One recv with `flags`, again after EINTR: the count, 0 at end of
    // stream, WOULD_BLOCK on EAGAIN, -1 on an error.
    long readOnce(void* buffer, size_t n, int flags);
    // A read that failed with `error` should be tried again.
    [[nodiscard]] bool retries(int error) const;

    int m_fd = -1;
    std::chrono::milliseconds m_receivePeriod{0};
};

} // namespace qk
