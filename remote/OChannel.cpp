// OChannel: the hello exchange and the request frames of one connection.
//
// The protocol object is made once the connection is up and lives as long
// as the channel; after the connection ended every send fails at once.
#include "remote/OChannel.h"

#include "platform/os/OInetSocketAddr.h"
#include "platform/tools/BinaryReader.h"
#include "remote/CdrBytes.h"
#include "remote/OCdrEncoder.h"
#include "remote/OListenerLimits.h"
#include "remote/ORequest.h"
#include "remote/OTarvoProtocol.h"
#include "remote/OTarvoSettings.h"
#include "remote/OTcpTransport.h"
#include "remote/OTransportException.h"
#include "remote/OUrl.h"

#include <bit>
#include <cstring>
#include <span>

namespace qk::remote {

namespace {

void makeHello(uint8_t* out)
{
    out[0] = 0x05;
    cdr::store<uint32_t>(out + 1, OChannel::HELLO_MAGIC, CDR_BIG_ENDIAN);
    out[5] = 0x0D;
    out[6] = std::endian::native == std::endian::big ? 1 : 2;
    out[7] = 0x0D;
    out[8] = 0x01;
    out[9] = 0x04;
    cdr::store<uint16_t>(out + 10, 0x007F, CDR_BIG_ENDIAN);
}

// Offsets 1 (magic) and 8 (version) of the hello table; nothing else counts.
bool isGoodHello(const uint8_t* in)
{
    BinaryReader hello(std::span<const uint8_t>(in, OChannel::HELLO_SIZE), NumberFormat::BIGENDIAN);
    uint32_t magic = 0;
    uint8_t version = 0;
    return hello.Skip(1) && hello.Read(magic) && hello.Skip(3) && hello.Read(version) &&
           magic == OChannel::HELLO_MAGIC && version == 0x01;
}

} // namespace

OChannel::OChannel() = default;

OChannel::OChannel(OStreamSocket socket, std::shared_ptr<OConnectionAccount> account)
    : m_socket(std::move(socket)), m_account(std::move(account))
{
    m_condition.set();
    if (m_socket.isValid())
        makeProtocol(false); // may be handed over: stop at frame boundaries
}

OChannel::~OChannel()
{
    terminateTransport();
}

void OChannel::makeProtocol(bool ownConnection)
{
    m_maxFrameSize = OTarvoSettings::current().maxFrameSize;
    const auto readAhead =
        ownConnection ? OTcpTransport::ReadAhead::ALWAYS : OTcpTransport::ReadAhead::FRAME_START;
    m_protocol = std::make_unique<OTarvoProtocol>(std::make_unique<OTcpTransport>(
        m_socket, m_condition, m_maxFrameSize, readAhead, m_account.get()));
    m_connected.store(true, std::memory_order_release);
}

int OChannel::connect(const OUrl& url)
{
    std::lock_guard lock(m_stateMutex);
    if (m_protocol)
        return isConnected() ? 1 : 0; // a channel connects once
    const OTarvoSettings settings = OTarvoSettings::current();
    const int port = url.getPort();
    OStreamSocket socket;
    for (const OSocketAddr& address : OInetSocketAddr::resolve(url.getNode(), uint16_t(port))) {
        socket = OStreamSocket::connect(address, settings.connectTimeout);
        if (socket.isValid())
            break;
    }
    if (!socket.isValid())
        return 0;
    uint8_t hello[HELLO_SIZE];
    makeHello(hello);
    if (!socket.write(hello, HELLO_SIZE) ||
        socket.read(hello, HELLO_SIZE, settings.helloTimeout) != HELLO_SIZE || !isGoodHello(hello))
        return 0; // the socket closes as it goes
    m_socket = std::move(socket);
    m_condition.set();
    makeProtocol(true); // our own connection is never handed over
    return 1;
}

bool OChannel::acceptHello(OStreamSocket& socket, std::chrono::milliseconds timeout,
                           const std::atomic<bool>* stop)
{
    uint8_t hello[HELLO_SIZE];
    uint32_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Short waits, so that a stopping listener is not held up by a silent peer.
    while (got < HELLO_SIZE && std::chrono::steady_clock::now() < deadline &&
           !(stop && stop->load(std::memory_order_acquire))) {
        const auto step = std::min<std::chrono::milliseconds>(
            std::chrono::milliseconds(100), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                deadline - std::chrono::steady_clock::now()) +
                                                std::chrono::milliseconds(1));
        const int ready = socket.waitReadable(step);
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const long r = socket.readNoWait(hello + got, HELLO_SIZE - got);
        if (r <= 0 && r != OStreamSocket::WOULD_BLOCK)
            break;
        if (r > 0)
            got += uint32_t(r);
    }
    if (got != HELLO_SIZE) {
        socket.close();
        return false;
    }
    return answerHello(socket, hello);
}

bool OChannel::answerHello(OStreamSocket& socket, const uint8_t* received)
{
    uint8_t hello[HELLO_SIZE];
    if (!isGoodHello(received)) {
        socket.close();
        return false;
    }
    makeHello(hello);
    if (!socket.write(hello, HELLO_SIZE)) {
        socket.close();
        return false;
    }
    return true;
}

void OChannel::disconnect()
{
    std::lock_guard lock(m_stateMutex);
    if (m_connected.exchange(false, std::memory_order_acq_rel))
        m_socket.shutdown();
}

void OChannel::releaseConnection()
{
    std::lock_guard lock(m_stateMutex);
    m_connected.store(false, std::memory_order_release);
    if (m_account)
        m_account->detach(); // no longer this listener's connection
    // Our receive thread has stopped and no send runs (both are settled by
    // the broker before a hand-over); the connection is the other process's.
    m_socket.close();
}

void OChannel::terminateTransport()
{
    if (isConnected() && m_protocol) {
        try {
            m_protocol->terminateTransport();
        } catch (const OTransportException&) {
        }
    }
}

template <typename Body> bool OChannel::sending(Body&& body)
{
    if (!isConnected())
        return false;
    try {
        body();
        return true;
    } catch (const OTransportException&) {
        disconnect();
        return false;
    }
}

bool OChannel::putRequest(ORequest& request)
{
    // A request too large to send fails alone; the connection stays.
    const uint64_t size = uint64_t(request.headerBuffer().getLength()) + request.argumentLength() +
                          OTcpTransport::BLOCK_HEADER_SIZE;
    if (size > m_maxFrameSize)
        return false;
    return sending([&] {
        // One frame of several buffers: octets the request borrowed are
        // written from where they lie.
        OPacket packet;
        packet.type = OTcpTransport::TYPE_CALL;
        packet.buffers.push_back(request.headerBuffer());
        for (const OBuffer& b : request.leadingArguments())
            packet.buffers.push_back(b);
        packet.buffers.push_back(request.argumentBuffer());
        // A two-way call or a reply is not blockable: the transport sends
        // the block first, under the same lock.
        m_protocol->sendPacket(packet, request.getFlags() & TARVO_FLAG_ONEWAY);
    });
}

OChannel::Received OChannel::getPacket(OPacket& packet, int wakeFd,
                                       std::chrono::milliseconds timeout)
{
    if (!isConnected())
        return Received::LOST;
    try {
        return m_protocol->recvPacket(packet, wakeFd, timeout) ? Received::PACKET
                                                               : Received::STOPPED;
    } catch (const OTransportException&) {
        disconnect();
        return Received::LOST;
    }
}

void OChannel::enterBlockMode(uint32_t ignored)
{
    sending([&] { m_protocol->enterBlockMode(ignored); });
}

void OChannel::leaveBlockMode()
{
    sending([&] { m_protocol->leaveBlockMode(); });
}

void OChannel::flushBlock()
{
    sending([&] { m_protocol->flushBlock(); });
}

bool OChannel::hasBufferedInput() const
{
    return m_protocol && m_protocol->hasBufferedInput();
}

std::string OChannel::getLocalHostName() const
{
    return isConnected() ? m_socket.getLocalHostName() : std::string();
}

} // namespace qk::remote
