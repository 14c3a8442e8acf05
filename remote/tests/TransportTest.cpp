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

std::vector<uint8_t> payloadOf(const OPacket& packet)
{
    EXPECT_EQ(packet.buffers.size(), 1u);
    const OBuffer& b = packet.buffers.at(0);
    return {b.data(), b.data() + b.getLength()};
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
