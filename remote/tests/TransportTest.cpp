// Frame receiving with read-ahead: on an accepted connection (which may be
// handed to another process) the frames read leave the socket at a frame
// boundary, even when one recv brought a frame and part of the next.
#include "platform/os/OCondition.h"
#include "platform/os/OStreamSocket.h"
#include "remote/OPacket.h"
#include "remote/OTcpTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

using namespace qk;
using namespace qk::remote;

namespace {

// A call frame: the 12-byte header and `size` payload bytes of `fill`.
std::vector<uint8_t> frame(uint32_t size, uint8_t fill)
{
    const uint32_t total = size + OTcpTransport::HEADER_SIZE;
    std::vector<uint8_t> f(total, fill);
    const uint8_t header[] = {0x05,
                              uint8_t(total >> 24),
                              uint8_t(total >> 16),
                              uint8_t(total >> 8),
                              uint8_t(total),
                              0x05,
                              0,
                              0,
                              0,
                              0x0C,
                              0x0E,
                              0x00};
    std::copy(std::begin(header), std::end(header), f.begin());
    return f;
}

std::vector<uint8_t> bytesOf(const OBuffer& b)
{
    return {b.data(), b.data() + b.getLength()};
}

std::vector<uint8_t> payloadOf(const OPacket& packet)
{
    EXPECT_EQ(packet.buffers.size(), 1u);
    return bytesOf(packet.buffers.at(0));
}

} // namespace

TEST(Transport, ReadAheadLeavesTheSocketAtAFrameBoundary)
{
    // A frame and the first bytes of the next arrive together; the rest of
    // that frame arrives with a third frame.
    const auto first = frame(20, 'a'), second = frame(30, 'b'), third = frame(25, 'c');
    const size_t split = 17; // the second frame's header and 5 payload bytes
    for (const auto mode :
         {OTcpTransport::ReadAhead::FRAME_START, OTcpTransport::ReadAhead::ALWAYS}) {
        SCOPED_TRACE(mode == OTcpTransport::ReadAhead::ALWAYS ? "ALWAYS" : "FRAME_START");
        OStreamSocket peer, ours;
        ASSERT_TRUE(OStreamSocket::makePair(peer, ours));
        std::vector<uint8_t> bytes = first;
        bytes.insert(bytes.end(), second.begin(), second.begin() + split);
        ASSERT_TRUE(peer.write(bytes.data(), bytes.size()));
        OCondition condition;
        OTcpTransport transport(ours, condition, 4096, mode);

        OPacket packet;
        ASSERT_TRUE(transport.recvPacket(packet, -1, OStreamSocket::FOREVER));
        EXPECT_EQ(payloadOf(packet), std::vector<uint8_t>(20, 'a'));
        EXPECT_TRUE(transport.hasBufferedInput());

        bytes.assign(second.begin() + split, second.end());
        bytes.insert(bytes.end(), third.begin(), third.end());
        ASSERT_TRUE(peer.write(bytes.data(), bytes.size()));
        ASSERT_TRUE(transport.recvPacket(packet, -1, OStreamSocket::FOREVER));
        EXPECT_EQ(payloadOf(packet), std::vector<uint8_t>(30, 'b'));

        if (mode == OTcpTransport::ReadAhead::FRAME_START) {
            // Nothing of the third frame was taken: another process reading
            // the socket from here gets it whole.
            EXPECT_FALSE(transport.hasBufferedInput());
            std::vector<uint8_t> rest(third.size() + 1);
            rest.resize(size_t(std::max(0L, ours.readNoWait(rest.data(), rest.size()))));
            EXPECT_EQ(rest, third);
        } else {
            ASSERT_TRUE(transport.recvPacket(packet, -1, OStreamSocket::FOREVER));
            EXPECT_EQ(payloadOf(packet), std::vector<uint8_t>(25, 'c'));
        }
    }
}

namespace {

// Every byte that arrives at `s` within a moment.
std::vector<uint8_t> drain(OStreamSocket& s, size_t expected)
{
    std::vector<uint8_t> bytes(expected);
    bytes.resize(s.read(bytes.data(), expected));
    return bytes;
}

} // namespace

TEST(Transport, FrameOfManyBuffersIsOnePayload)
{
    // More buffers than one gathered write takes at once, one of them a view
    // of bytes the sender keeps.
    std::vector<uint8_t> kept(20000);
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i] = uint8_t(i * 7);
    OPacket packet;
    std::vector<uint8_t> payload;
    for (int i = 0; i < 11; ++i) {
        if (i == 5) {
            packet.buffers.push_back(OBuffer::borrowing(kept.data(), uint32_t(kept.size())));
            payload.insert(payload.end(), kept.begin(), kept.end());
        }
        const std::vector<uint8_t> piece(size_t(i) + 1, uint8_t('A' + i));
        packet.buffers.emplace_back(piece.data(), uint32_t(piece.size()));
        payload.insert(payload.end(), piece.begin(), piece.end());
    }
    std::vector<uint8_t> expected = frame(uint32_t(payload.size()), 0);
    std::copy(payload.begin(), payload.end(), expected.begin() + OTcpTransport::HEADER_SIZE);

    OStreamSocket peer, ours;
    ASSERT_TRUE(OStreamSocket::makePair(peer, ours));
    OCondition condition, peerCondition;
    OTcpTransport sender(ours, condition, 1u << 20, OTcpTransport::ReadAhead::ALWAYS);
    sender.sendPacket(packet, false);
    EXPECT_EQ(drain(peer, expected.size()), expected);

    // In a block the same frame is copied, and arrives beside the next one.
    OTcpTransport receiver(peer, peerCondition, 1u << 20, OTcpTransport::ReadAhead::ALWAYS);
    sender.enterBlockMode(0);
    sender.sendPacket(packet, true);
    OPacket small;
    small.buffers.emplace_back("xyz", 3);
    sender.sendPacket(small, true);
    sender.leaveBlockMode();
    OPacket got;
    ASSERT_TRUE(receiver.recvPacket(got, -1, OStreamSocket::FOREVER));
    ASSERT_EQ(got.buffers.size(), 2u);
    EXPECT_EQ(bytesOf(got.buffers[0]), payload);
    EXPECT_EQ(bytesOf(got.buffers[1]), std::vector<uint8_t>({'x', 'y', 'z'}));
}

TEST(Transport, LargePayloadsReadIntoReusedBlocksHoldOnlyTheirOwnBytes)
{
    OStreamSocket peer, ours;
    ASSERT_TRUE(OStreamSocket::makePair(peer, ours));
    OCondition condition;
    OTcpTransport transport(ours, condition, 1u << 20, OTcpTransport::ReadAhead::ALWAYS);
    auto receive = [&](uint32_t size, uint8_t fill) {
        const auto f = frame(size, fill);
        EXPECT_TRUE(peer.write(f.data(), f.size()));
        OPacket packet;
        EXPECT_TRUE(transport.recvPacket(packet, -1, OStreamSocket::FOREVER));
        return packet;
    };
    // The second payload goes where the first was, the third elsewhere since
    // the second is still held; none shows a byte of another.
    (void)receive(100000, 'a');
    const OPacket held = receive(60000, 'b');
    const OPacket third = receive(70000, 'c');
    EXPECT_EQ(payloadOf(third), std::vector<uint8_t>(70000, 'c'));
    EXPECT_EQ(payloadOf(held), std::vector<uint8_t>(60000, 'b'));
    EXPECT_EQ(payloadOf(receive(90000, 'd')), std::vector<uint8_t>(90000, 'd'));
}
