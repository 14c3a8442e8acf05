// OChannel: one connection between two processes - the hello, then requests
// sent and received as frames.
#pragma once

#include "platform/os/OCondition.h"
#include "platform/os/OStreamSocket.h"
#include "remote/OPacket.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace qk::remote {

class IProtocol;
class OConnectionAccount;
class ORequest;
class OUrl;

// Connection hello, 12 bytes each way before any frame; big-endian.
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     05
//   1       4     magic 05441520
//   5       1     0D
//   6       1     byte order of the sender: 1 big-endian, 2 little-endian
//   7       1     0D
//   8       1     version 01
//   9       1     04
//   10      2     007F
//
//   05 05 44 15 20 0D 01 0D 01 04 00 7F   (what we send)
//
// The receiver checks that 12 bytes came, the magic and the version; the
// other bytes (the byte order too) change nothing. The client sends its
// hello first; the accepting side answers a good hello with its own and
// closes the socket on a bad one without answering.
//
// States (see remote/README.md for the whole connection):
//   not connected --connect() / accepted hello / skipHello--> connected
//   connected --receive failure, send failure, disconnect()--> not connected
//   connected --releaseConnection() (hand-over)--> not connected, socket
//     closed here without shutdown (it lives on in another process)
class OChannel {
public:
    static constexpr uint32_t HELLO_SIZE = 12;
    static constexpr uint32_t HELLO_MAGIC = 0x05441520;

    // What getPacket found.
    enum class Received { PACKET, STOPPED, LOST };

    // Client side, not connected.
    OChannel();
    // Accepting side: a socket whose hello was exchanged already (or that
    // was handed over by the parent process, which exchanged it); the
    // channel is connected when the socket is valid. `account`: the
    // listener's limits the connection is counted against, or null.
    explicit OChannel(OStreamSocket socket, std::shared_ptr<OConnectionAccount> account = nullptr);
    OChannel(const OChannel&) = delete;
    OChannel& operator=(const OChannel&) = delete;
    // Sends the terminate frame when still connected.
    ~OChannel();

    // Connects to the URL's node and service and exchanges hellos, within
    // the configured connect and hello time-outs. 1, or 0 with the channel
    // not connected.
    int connect(const OUrl& url);
    // The accepting side's hello: reads the peer's (within `timeout`) and
    // answers it. False (socket closed, nothing sent) when it is short or
    // wrong, or `stop` became true meanwhile.
    static bool acceptHello(OStreamSocket& socket, std::chrono::milliseconds timeout,
                            const std::atomic<bool>* stop = nullptr);
    // The accepting side's answer to the 12 bytes received: our hello when
    // they are a good hello, else (or when the write fails) the socket is
    // closed. True when answered.
    static bool answerHello(OStreamSocket& socket, const uint8_t* received);

    [[nodiscard]] bool isConnected() const { return m_connected.load(std::memory_order_acquire); }
    // Not connected from now on; the socket is shut down so that the peer
    // and our receive thread see the end. Nothing is sent.
    void disconnect();
    // Not connected from now on; our descriptor of the socket is closed
    // without a shutdown, since another process serves the connection now.
    void releaseConnection();
    // Sends the terminate frame (once, when connected).
    void terminateTransport();

    // Sends the request's header and arguments as one frame; a oneway call
    // may join the block, anything else first sends the block. False when
    // not connected or the send failed (the channel is then not connected).
    bool putRequest(ORequest& request);
    // Reads the next frame or block. STOPPED when `wakeFd` woke the wait, or
    // `timeout` passed, before a frame began (timeout 0: only a frame that
    // has begun to arrive is read; negative: no limit); LOST when the
    // connection failed (the channel is then not connected).
    Received getPacket(OPacket& packet, int wakeFd,
                       std::chrono::milliseconds timeout = OStreamSocket::FOREVER);

    void enterBlockMode(uint32_t ignored);
    void leaveBlockMode();
    void flushBlock();

    // The local host name of the connection's socket ("" when not connected).
    [[nodiscard]] std::string getLocalHostName() const;
    [[nodiscard]] OStreamSocket& socket() { return m_socket; }
    [[nodiscard]] OCondition& condition() { return m_condition; }
    // Bytes of a next frame already read from the socket (see OTcpTransport).
    [[nodiscard]] bool hasBufferedInput() const;

private:
    // `ownConnection`: we opened it, so it is never handed to another
    // process and reads ahead freely.
    void makeProtocol(bool ownConnection);
    template <typename Body> bool sending(Body&& body);

    OCondition m_condition;
    OStreamSocket m_socket;
    std::shared_ptr<OConnectionAccount> m_account; // accepted by a listener: its limits
    std::unique_ptr<IProtocol> m_protocol;         // null until connected
    std::atomic<bool> m_connected{false};
    uint32_t m_maxFrameSize = 0; // the transport's limit
    std::mutex m_stateMutex;     // connect, disconnect and release against each other
};

} // namespace qk::remote
