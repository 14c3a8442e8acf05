// OTcpTransport: frame and block sending with one gathered write per frame
// or block, and bounds-checked receiving (layout in OTcpTransport.h).
//
// Payloads are read into buffers of their own, position 0. A large payload
// goes into memory this process holds already when it can (the connection's
// spare block, or a large block the buffer heap kept); otherwise it is read
// in steps whose buffer grows with what actually arrived, so a peer that
// announces a big frame and sends little makes us take little new memory.
#include "remote/OTcpTransport.h"

#include "platform/os/OCondition.h"
#include "platform/os/OStreamSocket.h"
#include "platform/tools/Assert.h"
#include "platform/tools/BinaryReader.h"
#include "remote/BufferRefHeap.h"
#include "remote/CdrBytes.h"
#include "remote/OListenerLimits.h"
#include "remote/OTransportException.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <sys/uio.h>
#include <thread>

namespace qk::remote {

namespace {

constexpr uint32_t MAX_HEADER_SIZE = 64;
// Payloads up to this size are read in one step.
constexpr uint32_t READ_STEP = 1u << 20;

void putHeader(uint8_t* out, uint32_t total, uint32_t headerLength, uint8_t type)
{
    out[0] = 0x05;
    cdr::store<uint32_t>(out + 1, total, CDR_BIG_ENDIAN);
    out[5] = 0x05;
    cdr::store<uint32_t>(out + 6, headerLength, CDR_BIG_ENDIAN);
    out[10] = 0x0E;
    out[11] = type;
}

struct Header {
    uint32_t total;
    uint32_t length;
    uint8_t type;
};

// A frame header's 12 bytes from `in`; tag bytes and the two lengths checked.
Header parseHeader(BinaryReader& in, uint32_t maxFrameSize)
{
    uint8_t tag0 = 0, tag1 = 0, tag2 = 0;
    Header h{};
    in.Read(tag0);
    in.Read(h.total);
    in.Read(tag1);
    in.Read(h.length);
    in.Read(tag2);
    in.Read(h.type);
    if (!in.Ok())
        throw OTransportException("truncated frame header");
    if (tag0 != 0x05 || tag1 != 0x05 || tag2 != 0x0E)
        throw OTransportException("bad frame header tags");
    if (h.length < OTcpTransport::HEADER_SIZE || h.total < h.length)
        throw OTransportException("frame shorter than its header");
    if (h.total > maxFrameSize)
        throw OTransportException("frame larger than the limit");
    return h;
}

} // namespace

OTcpTransport::OTcpTransport(OStreamSocket& socket, OCondition& condition, uint32_t maxFrameSize,
                             ReadAhead readAhead, OConnectionAccount* account)
    : m_socket(socket), m_condition(condition), m_maxFrameSize(maxFrameSize), m_account(account),
      m_ahead(READ_AHEAD_SIZE), m_readAhead(readAhead)
{
    m_socket.setTcpNoDelay(true);
    // At least twice the block threshold. Larger kernel sizes are kept: a
    // size set by hand ends the kernel's tuning of the window, which cuts
    // large transfers to a round of wake-ups per 64 KiB.
    if (m_socket.getSendBufferSize() < SOCKET_BUFFER_SIZE)
        m_socket.setSendBufferSize(SOCKET_BUFFER_SIZE);
    if (m_socket.getRecvBufferSize() < SOCKET_BUFFER_SIZE)
        m_socket.setRecvBufferSize(SOCKET_BUFFER_SIZE);
}

// ---------------------------------------------------------------- sending

void OTcpTransport::sendPacket(const OPacket& packet, bool blockable)
{
    const uint64_t payload = packet.getLength();
    if (!blockable && payload + HEADER_SIZE <= HANDOFF_LIMIT) {
        std::unique_lock handoff(m_handoffMutex);
        if (m_writing) {
            // Another sender holds the socket: it writes this frame after
            // its own, before it lets go (invariant 3).
            appendFrame(m_handoff, packet);
            return;
        }
        m_writing = true;
        handoff.unlock();
        std::lock_guard lock(m_sendMutex);
        try {
            sendLocked(packet, blockable);
        } catch (const OTransportException&) {
            dropHandoff();
            throw;
        }
        writeHandoff();
        return;
    }
    std::lock_guard lock(m_sendMutex);
    sendLocked(packet, blockable);
}

void OTcpTransport::appendFrame(std::vector<uint8_t>& out, const OPacket& packet) const
{
    const uint64_t payload = packet.getLength();
    if (payload + HEADER_SIZE > m_maxFrameSize)
        throw OTransportException("frame larger than the limit");
    size_t at = out.size();
    out.resize(at + HEADER_SIZE + payload);
    putHeader(out.data() + at, uint32_t(payload + HEADER_SIZE), HEADER_SIZE, uint8_t(packet.type));
    at += HEADER_SIZE;
    for (const OBuffer& b : packet.buffers) {
        if (b.getLength())
            std::memcpy(out.data() + at, b.data(), b.getLength());
        at += b.getLength();
    }
}

bool OTcpTransport::writeHandedOver(bool lastRound)
{
    std::vector<uint8_t> frames;
    {
        std::lock_guard handoff(m_handoffMutex);
        if (m_handoff.empty()) {
            m_writing = m_writing && !lastRound;
            return false;
        }
        frames.swap(m_handoff);
    }
    if (m_terminated || !m_socket.write(frames.data(), frames.size())) {
        dropHandoff();
        throw OTransportException(m_terminated ? "connection closed" : "write failed");
    }
    return true;
}

void OTcpTransport::writeHandoff()
{
    while (writeHandedOver(true)) {
    }
}

void OTcpTransport::dropHandoff()
{
    std::lock_guard handoff(m_handoffMutex);
    m_handoff.clear();
    m_writing = false;
}

void OTcpTransport::sendLocked(const OPacket& packet, bool blockable)
{
    const uint64_t payload = packet.getLength();
    if (!m_socket.isValid() || m_terminated)
        throw OTransportException("connection closed");
    // Frames handed over go first: their sender's next frame may be this.
    writeHandedOver(false);
    const uint8_t type = uint8_t(packet.type);
    if (m_blockLevel > 0 && blockable) {
        QK_ASSERT(m_block.size() < BLOCK_THRESHOLD, "OTcpTransport::sendPacket",
                  "invariant 1: a block is sent once it reaches the threshold");
        const bool first = m_block.empty();
        const uint32_t headerLength = first ? BLOCK_HEADER_SIZE : HEADER_SIZE;
        if (payload + headerLength > m_maxFrameSize)
            throw OTransportException("frame larger than the limit");
        const size_t at = m_block.size();
        m_block.resize(at + headerLength + payload);
        // A first header's block part is filled in by flushLocked.
        putHeader(m_block.data() + at, uint32_t(headerLength + payload), headerLength, type);
        size_t offset = at + headerLength;
        for (const OBuffer& b : packet.buffers) {
            if (b.getLength())
                std::memcpy(m_block.data() + offset, b.data(), b.getLength());
            offset += b.getLength();
        }
        if (m_block.size() >= BLOCK_THRESHOLD)
            flushLocked();
        return;
    }
    if (payload + HEADER_SIZE > m_maxFrameSize)
        throw OTransportException("frame larger than the limit");
    flushLocked(); // what was blocked goes first
    QK_ASSERT(!m_terminateSent, "OTcpTransport::sendLocked",
              "invariant 2: nothing is sent after the terminate frame");
    uint8_t header[HEADER_SIZE];
    putHeader(header, uint32_t(payload + HEADER_SIZE), HEADER_SIZE, type);
    iovec vectors[8];
    int count = 0;
    vectors[count++] = {header, HEADER_SIZE};
    std::vector<iovec> many;
    for (const OBuffer& b : packet.buffers) {
        if (!b.getLength())
            continue;
        iovec v{const_cast<uint8_t*>(b.data()), b.getLength()};
        if (count < 8)
            vectors[count++] = v;
        else
            many.push_back(v);
    }
    if (!many.empty()) {
        many.insert(many.begin(), vectors, vectors + count);
        if (!m_socket.writev(many.data(), int(many.size())))
            throw OTransportException("write failed");
        return;
    }
    if (!m_socket.writev(vectors, count))
        throw OTransportException("write failed");
}

void OTcpTransport::flushLocked()
{
    writeHandedOver(false); // sent before the block that may follow them
    if (m_block.empty())
        return;
    QK_ASSERT(m_block.size() >= BLOCK_HEADER_SIZE, "OTcpTransport::flushLocked",
              "invariant 1: a block starts with its 22-byte first header");
    // Offsets 12-21 of the first header: block flag and block length.
    uint8_t* first = m_block.data();
    first[12] = 0x05;
    cdr::store<uint32_t>(first + 13, BLOCK_FLAG, CDR_BIG_ENDIAN);
    first[17] = 0x05;
    cdr::store<uint32_t>(first + 18, uint32_t(m_block.size()), CDR_BIG_ENDIAN);
    QK_ASSERT(!m_terminateSent, "OTcpTransport::flushLocked",
              "invariant 2: nothing is sent after the terminate frame");
    const bool ok = m_socket.write(m_block.data(), m_block.size());
    m_block.clear();
    if (m_block.capacity() > 4 * size_t(BLOCK_THRESHOLD))
        m_block.shrink_to_fit(); // an oversized frame passed through
    if (!ok)
        throw OTransportException("write failed");
}

void OTcpTransport::enterBlockMode(uint32_t /*ignored*/)
{
    std::lock_guard lock(m_sendMutex);
    ++m_blockLevel;
}

void OTcpTransport::leaveBlockMode()
{
    std::lock_guard lock(m_sendMutex);
    if (m_blockLevel > 0 && --m_blockLevel == 0 && !m_terminated)
        flushLocked();
}

void OTcpTransport::flushBlock()
{
    std::lock_guard lock(m_sendMutex);
    if (!m_terminated)
        flushLocked();
}

void OTcpTransport::terminateTransport()
{
    // Tried for a moment only (in steps, not a timed lock, which the thread
    // checker cannot follow): a sender stuck on a peer that reads nothing
    // keeps the lock, and the connection then ends without the frame.
    std::unique_lock lock(m_sendMutex, std::defer_lock);
    for (int i = 0; !lock.try_lock(); ++i) {
        if (i == 200)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_terminated || !m_socket.isValid())
        return;
    m_terminated = true;
    try {
        flushLocked();
    } catch (const OTransportException&) {
        return; // the connection is gone: no terminate frame either
    }
    uint8_t frame[HEADER_SIZE];
    putHeader(frame, HEADER_SIZE, HEADER_SIZE, TYPE_TERMINATE);
    (void)m_socket.write(frame, sizeof frame); // the peer may be gone already
    m_terminateSent = true;
}

bool OTcpTransport::isTerminated() const
{
    std::lock_guard lock(m_sendMutex);
    return m_terminated;
}

// -------------------------------------------------------------- receiving

void OTcpTransport::readExact(void* p, uint32_t n)
{
    auto* out = static_cast<uint8_t*>(p);
    for (;;) {
        const size_t take = std::min<size_t>(n, m_aheadEnd - m_aheadBegin);
        if (take) {
            std::memcpy(out, m_ahead.data() + m_aheadBegin, take);
            m_aheadBegin += take;
            out += take;
            n -= uint32_t(take);
        }
        if (n == 0)
            return;
        if (m_readAhead == ReadAhead::FRAME_START || n >= READ_AHEAD_SIZE) {
            if (m_socket.read(out, n) != n)
                throw OTransportException("connection lost");
            return;
        }
        const size_t got = m_socket.readSome(m_ahead.data(), m_ahead.size());
        if (got == 0)
            throw OTransportException("connection lost");
        m_aheadBegin = 0;
        m_aheadEnd = got;
    }
}

bool OTcpTransport::readFirstHeader(uint8_t* header, int wakeFd, std::chrono::milliseconds timeout)
{
    if (!hasBufferedInput() && (wakeFd >= 0 || timeout.count() >= 0)) {
        // Wait for the frame's first byte where the wake-up or the time can
        // end it, so the connection is left at a frame boundary. The wait
        // comes first: right after a request went out nothing is there yet.
        long r = OStreamSocket::WOULD_BLOCK;
        const std::chrono::milliseconds period = m_socket.receivePeriod();
        if (timeout.count() == 0) {
            r = m_socket.readNoWait(m_ahead.data(), m_ahead.size());
        } else if (period.count() > 0 && (timeout.count() < 0 || timeout >= period)) {
            // A socket with a receive period wakes a blocked read now and
            // then to look at the wake-up and the time (a wait may run past
            // its time by less than a period): one system call per frame
            // rather than a poll before each read.
            const auto deadline = std::chrono::steady_clock::now() + timeout;
            while ((r = m_socket.readInPeriod(m_ahead.data(), m_ahead.size())) ==
                   OStreamSocket::WOULD_BLOCK) {
                if (m_socket.waitReadable(std::chrono::milliseconds(0), wakeFd) < 0 ||
                    (timeout.count() > 0 && std::chrono::steady_clock::now() >= deadline))
                    return false;
            }
        }
        while (r == OStreamSocket::WOULD_BLOCK) {
            if (timeout.count() == 0)
                return false;
            const int ready = m_socket.waitReadable(timeout, wakeFd);
            if (ready == 0 || (ready < 0 && wakeFd >= 0))
                return false;
            if (ready < 0)
                throw OTransportException("connection lost");
            r = m_socket.readNoWait(m_ahead.data(), m_ahead.size());
        }
        if (r <= 0)
            throw OTransportException("connection lost");
        m_aheadBegin = 0;
        m_aheadEnd = size_t(r);
    } else if (!hasBufferedInput() && m_readAhead == ReadAhead::FRAME_START) {
        // Nothing to wait for: fill the buffer where the frame starts.
        const size_t got = m_socket.readSome(m_ahead.data(), m_ahead.size());
        if (got == 0)
            throw OTransportException("connection lost");
        m_aheadBegin = 0;
        m_aheadEnd = got;
    }
    readExact(header, HEADER_SIZE);
    return true;
}

OBuffer OTcpTransport::readPayload(uint32_t n)
{
    if (n <= BufferRefHeap::POOL_BLOCK_LIMIT)
        return readFresh(n);
    OBuffer b;
    if (BufferRefHeap::closelyFits(m_spare.getCapacity(), n) && m_spare.shareCount() == 1) {
        // The spare block is ours alone again: read into it.
        b = m_spare;
        b.truncate(0);
        b.setPosition(0);
        const bool fits = b.extend(n) != nullptr;
        QK_ASSERT(fits, "OTcpTransport::readPayload", "the spare block holds n bytes");
    } else {
        // A large block kept from earlier, or one grown as the bytes come.
        b = OBuffer::reused(n);
        if (b.getLength() != n)
            return keepSpare(readFresh(n));
    }
    readExact(b.data(), n);
    b.setPosition(0);
    return keepSpare(std::move(b));
}

OBuffer OTcpTransport::readChargedPayload(uint32_t n)
{
    if (!m_account || n <= OConnectionAccount::FREE_PAYLOAD)
        return readPayload(n);
    if (!m_account->reserve(n))
        throw OTransportException("the listener's frame memory is used up");
    struct Charge {
        OConnectionAccount& account;
        uint32_t bytes;
        ~Charge() { account.release(bytes); }
    } charge{*m_account, n};
    return readPayload(n);
}

OBuffer OTcpTransport::keepSpare(OBuffer b)
{
    if (b.getLength() <= SPARE_LIMIT)
        m_spare = b;
    return b;
}

OBuffer OTcpTransport::readFresh(uint32_t n)
{
    OBuffer b(std::min(n, READ_STEP));
    if (b.getLength() != std::min(n, READ_STEP))
        throw OTransportException("out of memory");
    readExact(b.data(), b.getLength());
    uint32_t got = b.getLength();
    b.setPosition(got);
    while (got < n) {
        const uint32_t step = std::min(n - got, got); // doubles what arrived
        // Grown to the size needed, never past n: the payload may be decoded
        // where it lies only while it fills most of its block.
        uint8_t* p = b.implSetSize(got + step) ? b.extend(step) : nullptr;
        if (!p)
            throw OTransportException("out of memory");
        readExact(p, step);
        got += step;
    }
    b.setPosition(0);
    return b;
}

bool OTcpTransport::recvPacket(OPacket& packet, int wakeFd, std::chrono::milliseconds timeout)
{
    if (!m_socket.isValid())
        throw OTransportException("connection closed");
    uint8_t raw[MAX_HEADER_SIZE];
    if (!readFirstHeader(raw, wakeFd, timeout))
        return false;
    BinaryReader first(std::span<const uint8_t>(raw, HEADER_SIZE), NumberFormat::BIGENDIAN);
    const Header h = parseHeader(first, m_maxFrameSize);
    packet.type = h.type;
    packet.buffers.clear();

    uint32_t blockLength = 0;
    if (h.length > HEADER_SIZE) {
        // The header's extension: tag 05 and a flags long, and for a block
        // tag 05 and the block length.
        if (h.length > MAX_HEADER_SIZE || h.length < HEADER_SIZE + 5)
            throw OTransportException("bad header length");
        readExact(raw + HEADER_SIZE, h.length - HEADER_SIZE);
        BinaryReader ext(std::span<const uint8_t>(raw + HEADER_SIZE, h.length - HEADER_SIZE),
                         NumberFormat::BIGENDIAN);
        uint8_t tag = 0;
        uint32_t flags = 0;
        if (!ext.Read(tag) || !ext.Read(flags) || tag != 0x05)
            throw OTransportException("bad header tags");
        if (flags & BLOCK_FLAG) {
            if (!ext.Read(tag) || !ext.Read(blockLength) || tag != 0x05)
                throw OTransportException("bad block header");
            if (blockLength < h.total || blockLength > m_maxFrameSize)
                throw OTransportException("bad block length");
        }
    }
    if (h.type & TYPE_TERMINATE)
        throw OTransportException("terminated by the peer");

    if (!blockLength) {
        if (h.total > h.length)
            packet.buffers.push_back(readChargedPayload(h.total - h.length));
        if (m_account)
            m_account->touch();
        return true;
    }

    // A block: its bytes after the first header, split into frames.
    m_condition.reset();
    const OBuffer body = readChargedPayload(blockLength - h.length);
    BinaryReader in(std::span<const uint8_t>(body.data(), body.getLength()),
                    NumberFormat::BIGENDIAN);
    uint32_t payload = h.total - h.length;
    for (;;) {
        if (payload == 0)
            throw OTransportException("frame without payload in a block");
        const uint64_t at = in.Tell();
        if (!in.Skip(payload))
            throw OTransportException("frame passes the end of its block");
        packet.buffers.emplace_back(body.data() + at, payload);
        packet.buffers.back().setPosition(0);
        if (in.Remaining() == 0)
            break;
        const Header next = parseHeader(in, m_maxFrameSize);
        if (next.length != HEADER_SIZE)
            throw OTransportException("bad header length in a block");
        if (next.type & TYPE_TERMINATE)
            throw OTransportException("terminate frame in a block");
        payload = next.total - HEADER_SIZE;
    }
    m_condition.set();
    if (m_account)
        m_account->touch();
    return true;
}

} // namespace qk::remote
