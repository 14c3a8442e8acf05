// Request frames: round trip, every way a payload can be refused, and
// frames arriving in pieces.
#include "platform/ipc/IpcRequest.h"
#include "platform/ipc/IpcFrameReader.h"

#include <gtest/gtest.h>

using namespace qk;

namespace {

IpcRequest Sample()
{
    IpcRequest r;
    r.event = String("HELP_GET_BY_ID");
    // The explicit length 14 (1 + 8 + 1 + 4 bytes) gives the data's exact size, control bytes
    // included.
    r.data = std::string("\x08"
                         "demo.qkh"
                         "\x04"
                         "1234",
                         14);
    // The sender's four fields are all non-empty so the round trip compares each one.
    r.sender = {String("box"), String("editor"), String("/run/editor.sock"), 4242};
    return r;
}

std::span<const uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void ExpectSame(const IpcRequest& a, const IpcRequest& b)
{
    EXPECT_EQ(a.event, b.event);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.sender, b.sender);
}

} // namespace

TEST(IpcRequestTest, RoundTripsThroughTheFrame)
{
    const std::string frame = EncodeIpcFrame(Sample());
    ASSERT_GE(frame.size(), 4u);
    // The first four bytes are the payload's little-endian length; the sample frame is under 65536
    // bytes, so the two high bytes are zero and the low two suffice.
    EXPECT_EQ(uint8_t(frame[0]) | uint8_t(frame[1]) << 8, frame.size() - 4);
    auto back = DecodeIpcPayload(Bytes(frame.substr(4)));
    ASSERT_TRUE(back);
    ExpectSame(*back, Sample());
}

TEST(IpcRequestTest, RefusesBadPayloads)
{
    // Dropping the 4-byte length prefix leaves the payload; it begins with the 4-byte magic, so
    // byte 4 is the version changed below.
    const std::string good = EncodeIpcFrame(Sample()).substr(4);
    std::string badName = good;
    badName[7] = '\n'; // first byte of the event name
    std::string version = good;
    version[4] = 2;
    struct Case {
        const char* what;
        std::string payload;
        IpcDecodeError error;
    } cases[] = {
        {"empty", "", IpcDecodeError::TRUNCATED},
        {"magic", "QKIX" + good.substr(4), IpcDecodeError::MAGIC},
        {"version", version, IpcDecodeError::VERSION},
        {"cut in the pid", good.substr(0, good.size() - 1), IpcDecodeError::TRUNCATED},
        {"cut in the name", good.substr(0, 20), IpcDecodeError::TRUNCATED},
        {"data length beyond the payload",
         good.substr(0, 21) + std::string("\xff\xff\xff\x7f", 4) + good.substr(25),
         IpcDecodeError::TRUNCATED},
        {"trailing byte", good + "x", IpcDecodeError::TRAILING},
        {"control in the name", badName, IpcDecodeError::NAME},
    };
    for (const Case& c : cases) {
        IpcDecodeError e = IpcDecodeError::NONE;
        EXPECT_FALSE(DecodeIpcPayload(Bytes(c.payload), &e)) << c.what;
        EXPECT_EQ(e, c.error) << c.what;
    }
}

TEST(IpcRequestTest, EncoderRefusesWhatTheDecoderWould)
{
    IpcRequest r = Sample();
    r.event.clear();
    EXPECT_TRUE(EncodeIpcFrame(r).empty());
    r = Sample();
    // Data of IPC_FRAME_MAX bytes alone already fills the frame limit, so with the header on top
    // the encoder must give an empty frame.
    r.data.assign(IPC_FRAME_MAX, 'x');
    EXPECT_TRUE(EncodeIpcFrame(r).empty());
    r = Sample();
    r.sender.host.assign(70000, 'h');
    EXPECT_TRUE(EncodeIpcFrame(r).empty());
}

TEST(IpcRequestTest, ReaderTakesFramesInPiecesAndSeveralAtOnce)
{
    const std::string frame = EncodeIpcFrame(Sample());
    IpcFrameReader reader;
    IpcRequest r;
    for (char c : frame) {
        // Next is asked before each byte, the first included, so every prefix shorter than the
        // whole frame must give NEED_MORE.
        EXPECT_EQ(reader.Next(r), IpcFrameReader::Result::NEED_MORE);
        reader.Feed(Bytes(std::string(1, c)));
    }
    ASSERT_EQ(reader.Next(r), IpcFrameReader::Result::REQUEST);
    ExpectSame(r, Sample());
    // Two frames in one feed must come out as two requests, leaving no byte pending.
    reader.Feed(Bytes(frame + frame));
    EXPECT_EQ(reader.Next(r), IpcFrameReader::Result::REQUEST);
    EXPECT_EQ(reader.Next(r), IpcFrameReader::Result::REQUEST);
    EXPECT_EQ(reader.Next(r), IpcFrameReader::Result::NEED_MORE);
    EXPECT_EQ(reader.Pending(), 0u);
}

TEST(IpcRequestTest, ReaderRefusesOversizedAndBadFramesForGood)
{
    IpcFrameReader big;
    IpcRequest r;
    const uint32_t n = IPC_FRAME_MAX + 1;
    // The length prefix alone, IPC_FRAME_MAX + 1 in little-endian order, is enough for BAD with
    // OVERSIZED before any payload arrives.
    big.Feed(Bytes(std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}));
    EXPECT_EQ(big.Next(r), IpcFrameReader::Result::BAD);
    EXPECT_EQ(big.GetDecodeError(), IpcDecodeError::OVERSIZED);

    IpcFrameReader bad;
    // Length 4 followed by a wrong magic: a whole payload that fails to decode.
    bad.Feed(Bytes(std::string("\x04\0\0\0QKIX", 8)));
    bad.Feed(Bytes(EncodeIpcFrame(Sample())));
    EXPECT_EQ(bad.Next(r), IpcFrameReader::Result::BAD);
    EXPECT_EQ(bad.Next(r), IpcFrameReader::Result::BAD); // a good frame after it is not read
}
