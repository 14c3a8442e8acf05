// Tests of the byte-order writers against their reader, BinaryReader.
#include "platform/tools/ByteOrder.h"
#include "platform/tools/BinaryReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qk;

namespace {

// One writer call and the exact bytes it must produce.
struct Case {
    uint64_t value;
    int bits; // 16, 32 or 64
    NumberFormat order;
    std::string bytes; // what lands at the position, in order
};

// The value as `bits` wide, written with the writer of that width.
void Put(void* at, const Case& c)
{
    // Widths other than 16 or 32 take the 64-bit writer.
    switch (c.bits) {
    case 16: Put16(at, uint16_t(c.value), c.order); break;
    case 32: Put32(at, uint32_t(c.value), c.order); break;
    default: Put64(at, c.value, c.order); break;
    }
}

// The value read back as `bits` wide.
uint64_t ReadBack(BinaryReader& in, int bits)
{
    // Each variable starts at 0 and Read's answer is ignored: a short read shows as a wrong value
    // or as in.Ok() false below.
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    uint64_t v64 = 0;
    switch (bits) {
    case 16: in.Read(v16); return v16;
    case 32: in.Read(v32); return v32;
    default: in.Read(v64); return v64;
    }
}

} // namespace

TEST(ByteOrder, WritesExactlyItsBytesAndReadsBackThroughBinaryReader)
{
    const NumberFormat LE = NumberFormat::LITTLEENDIAN;
    const NumberFormat BE = NumberFormat::BIGENDIAN;
    // Zero, all ones and a set top bit catch lost or misplaced high bytes as well as reversed
    // order.
    const Case cases[] = {
        {0x0201, 16, LE, std::string("\x01\x02", 2)},
        {0x0201, 16, BE, std::string("\x02\x01", 2)},
        {0, 16, LE, std::string(2, '\0')},
        {0xFFFF, 16, LE, std::string(2, '\xFF')},
        {0x04030201, 32, LE, std::string("\x01\x02\x03\x04", 4)},
        {0x04030201, 32, BE, std::string("\x04\x03\x02\x01", 4)},
        {0x80000000, 32, LE, std::string("\x00\x00\x00\x80", 4)}, // top bit kept
        {0xFFFFFFFF, 32, BE, std::string(4, '\xFF')},
        {0x0807060504030201, 64, LE, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {0x0807060504030201, 64, BE, std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
        {0x8000000000000001, 64, LE, std::string("\x01\x00\x00\x00\x00\x00\x00\x80", 8)},
    };
    for (const Case& c : cases) {
        // Labels each failure with its case, such as "4030201 in 32 LE"; std::dec turns decimal
        // back on for the width.
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " in " << std::dec << c.bits
                                        << (c.order == LE ? " LE" : " BE"));
        // Guard bytes on both sides: the writer touches its own bytes only.
        std::string buffer(c.bytes.size() + 4, '\x5A');
        // The write starts after two guard bytes: a 16-bit case fills bytes 2 and 3 of a 6-byte
        // buffer.
        Put(buffer.data() + 2, c);
        EXPECT_EQ(buffer, "\x5A\x5A" + c.bytes + "\x5A\x5A");

        // The reader sees exactly the written bytes, so Remaining() of 0 shows the read took all
        // of them.
        BinaryReader in(std::span<const uint8_t>(
                            reinterpret_cast<const uint8_t*>(buffer.data()) + 2, c.bytes.size()),
                        c.order);
        EXPECT_EQ(ReadBack(in, c.bits), c.value);
        EXPECT_TRUE(in.Ok());
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ByteOrder, AppendAddsTheSameBytesAtTheEnd)
{
    std::string out = "head";
    // Calls without an order give little-endian bytes, e.g. 0xA0B0C0D0 as D0 C0 B0 A0; the text
    // grows from 4 to 14 bytes.
    Append16(out, 0x0201);
    Append32(out, 0x06050403, NumberFormat::BIGENDIAN);
    Append32(out, 0xA0B0C0D0);
    EXPECT_EQ(out, std::string("head\x01\x02\x06\x05\x04\x03\xD0\xC0\xB0\xA0", 14));
}
