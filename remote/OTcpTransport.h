// OTcpTransport: frames and blocks of frames over one stream socket.
#pragma once

#include "remote/IProtocol.h"
#include "remote/OBuffer.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace qk {
class OCondition;
class OStreamSocket;
} // namespace qk

namespace qk::remote {

class OConnectionAccount;

// Frame header (12 bytes), in front of every frame; big-endian.
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     05
//   1       4     total length of the frame, header included
//   5       1     05
//   6       4     header length: 12
//   10      1     0E
//   11      1     frame type: 0 call or reply, 4 terminate
//
// A call or reply frame carries one request (ORequest.h) as its payload; a
// terminate frame has none: 05 00 00 00 0C 05 00 00 00 0C 0E 04.
//
// Block: several frames written at once. Its first frame has a 22-byte
// header, the 12 bytes above (header length 22, total = 22 + payload) and:
//   12      1     05
//   13      4     block flag 10000000
//   17      1     05
//   18      4     block length: every byte of the block, this header included
// then the first payload; each further frame follows with its 12-byte header
// and payload.
//
// Example, a block of two oneway calls with 20- and 18-byte payloads:
//   05 00 00 00 2A 05 00 00 00 16 0E 00 05 10 00 00 00 05 00 00 00 48 <20 bytes>
//   05 00 00 00 1E 05 00 00 00 0C 0E 00 <18 bytes>
//
// Receiving checks every length against what remains and against the
// maximum frame size: a header length other than 12 (or, for a block's
// first header, 17 to 64), a total below the header length, a frame that
// passes the block's end, a terminate frame or a frame without payload
// inside a block, and any tag byte other than 05/05/0E are protocol errors
// (OTransportException). A single frame without payload carries nothing and
// is skipped.
//
// m_sendMutex is held for every write and for every change of the block; a
// frame is written whole or the connection fails. The terminate frame waits
// a moment at most for a sender: one blocked by a peer that reads nothing is
// ended by the shutdown that follows it.
//
// Invariants:
//   1. m_block is empty, or it starts with a 22-byte first header whose
//      totals are filled in by flushBlock; m_block.size() counts every byte
//      of the block, and it is sent once it reaches BLOCK_THRESHOLD.
//   2. Nothing is sent after the terminate frame (m_terminateSent).
//   3. While m_writing is set, a sender of a call or reply holds (or is
//      about to take) m_sendMutex and writes every frame in m_handoff before
//      it clears m_writing; other senders of small calls and replies append
//      their whole frame to m_handoff instead of sleeping on the lock.
//      Whoever holds m_sendMutex writes m_handoff before any frame or block
//      of its own, so a thread's frames leave in the order it sent them; if
//      a write fails, the frames handed over go with the connection.
// Receiving is done by one thread at a time (whichever thread holds the
// connection's read side, OConnectionBroker) and touches no member the
// senders change. One recv brings a frame's header and payload together, and
// whatever else has arrived; bytes past the frame wait in m_ahead for the
// next read (hasBufferedInput). On a connection that may be handed to
// another process (ReadAhead::FRAME_START) the buffer is filled only where a
// frame starts: the rest of a frame that was read in part is read exactly, so
// once the buffered frames are read the socket is at a frame boundary again.
// Readers file every buffered frame before they let the read side go.
class OTcpTransport final : public IProtocol {
public:
    static constexpr uint32_t HEADER_SIZE = 12;
    static constexpr uint32_t BLOCK_HEADER_SIZE = 22;
    static constexpr uint32_t BLOCK_THRESHOLD = 32768;
    static constexpr uint32_t BLOCK_FLAG = 0x10000000;
    static constexpr uint8_t TYPE_CALL = 0;
    static constexpr uint8_t TYPE_TERMINATE = 4;
    // Buffer sizes asked of the socket: twice the block threshold.
    static constexpr int SOCKET_BUFFER_SIZE = 65536;
    // The largest receive block kept for the next large payload.
    static constexpr uint32_t SPARE_LIMIT = 32u << 20;
    // Calls and replies up to this size may be handed to the sender that
    // holds the socket (invariant 3).
    static constexpr uint32_t HANDOFF_LIMIT = 4096;
    // Read-ahead buffer; reads this large or larger go straight to their
    // destination.
    static constexpr uint32_t READ_AHEAD_SIZE = 16384;

    // ALWAYS: connections we opened; FRAME_START: accepted connections.
    enum class ReadAhead { FRAME_START, ALWAYS };

    // `account`: the listener limits of an accepted connection (frames over
    // OConnectionAccount::FREE_PAYLOAD are charged while they arrive), or
    // null; it outlives the transport.
    OTcpTransport(OStreamSocket& socket, OCondition& condition, uint32_t maxFrameSize,
                  ReadAhead readAhead, OConnectionAccount* account = nullptr);

    void sendPacket(const OPacket& packet, bool blockable) override;
    bool recvPacket(OPacket& packet, int wakeFd, std::chrono::milliseconds timeout) override;
    void enterBlockMode(uint32_t ignored) override;
    void leaveBlockMode() override;
    void flushBlock() override;
    void terminateTransport() override;

    [[nodiscard]] bool isTerminated() const;
    [[nodiscard]] bool hasBufferedInput() const override { return m_aheadEnd > m_aheadBegin; }

private:
    void sendLocked(const OPacket& packet, bool blockable);
    void appendFrame(std::vector<uint8_t>& out, const OPacket& packet) const;
    // Writes the frames handed over (m_sendMutex held); false when there
    // were none, and then on the `lastRound` m_writing is cleared.
    bool writeHandedOver(bool lastRound);
    void writeHandoff();
    void dropHandoff();
    void flushLocked();
    void readExact(void* p, uint32_t n);
    bool readFirstHeader(uint8_t* header, int wakeFd, std::chrono::milliseconds timeout);
    OBuffer readPayload(uint32_t n);
    // readPayload, charged to the listener's limits while it arrives.
    OBuffer readChargedPayload(uint32_t n);
    OBuffer readFresh(uint32_t n);
    // Keeps a large payload's block as the spare; returns the payload.
    OBuffer keepSpare(OBuffer b);

    OStreamSocket& m_socket;
    OCondition& m_condition;
    const uint32_t m_maxFrameSize;
    OConnectionAccount* const m_account;

    mutable std::mutex m_sendMutex;
    int m_blockLevel = 0;
    bool m_terminated = false;
    bool m_terminateSent = false; // the terminate frame went out: the last one
    std::vector<uint8_t> m_block;
    std::mutex m_handoffMutex;      // a leaf: m_writing, m_handoff
    bool m_writing = false;         // invariant 3
    std::vector<uint8_t> m_handoff; // whole frames for the sender that writes
    // Receiving side: the block of the last payload too large for the pool,
    // read into again once nobody else holds it (no fresh pages to fault in
    // for every large payload).
    OBuffer m_spare;
    std::vector<uint8_t> m_ahead;
    const ReadAhead m_readAhead;
    size_t m_aheadBegin = 0; // unread bytes: [m_aheadBegin, m_aheadEnd)
    size_t m_aheadEnd = 0;
};

} // namespace qk::remote
