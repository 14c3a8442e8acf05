// Tests of the bounds-checked binary reader over bytes and through streams.
#include "platform/tools/BinaryReader.h"
#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qk;

namespace {

// 01 02 03 04 05 06 07 08 | 03 00 'a' 0xFC 'b' (u16 length 3, cp1252 "aüb")
const std::vector<uint8_t> RECORD = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x08, 0x03, 0x00, 'a',  0xFC, 'b'};

} // namespace

TEST(BinaryReader, IntegersInBothByteOrdersAndStringsInTheCharSet)
{
    BinaryReader le(RECORD, NumberFormat::LITTLEENDIAN);
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    String s;
    EXPECT_TRUE(le.Read(u16) && le.Read(i16) && le.Read(u32) && le.Read(s));
    EXPECT_EQ(u16, 0x0201);
    EXPECT_EQ(i16, 0x0403);
    EXPECT_EQ(u32, 0x08070605u);
    EXPECT_EQ(s, "a\xC3\xBC"
                 "b");
    EXPECT_EQ(le.Remaining(), 0u);
    EXPECT_TRUE(le.Ok());

    BinaryReader be(RECORD, NumberFormat::BIGENDIAN);
    uint64_t u64 = 0;
    int8_t i8 = 0;
    EXPECT_TRUE(be.Read(u64) && be.Read(i8));
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(i8, 3);
    int64_t negative = 0;
    const std::vector<uint8_t> minusTwo(8, 0xFF);
    BinaryReader ones(minusTwo, NumberFormat::BIGENDIAN);
    EXPECT_TRUE(ones.Read(negative));
    EXPECT_EQ(negative, -1);
}

TEST(BinaryReader, FirstFailureSticksAndLeavesTargetsEmpty)
{
    BinaryReader r(RECORD, NumberFormat::LITTLEENDIAN);
    ASSERT_TRUE(r.Seek(11));
    uint32_t v = 99;
    EXPECT_FALSE(r.Read(v)); // two bytes left
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(r.Tell(), 11u); // a refused read moves nothing
    EXPECT_EQ(r.GetError(), ERRCODE_IO_EOF);
    uint8_t b = 99;
    EXPECT_FALSE(r.Read(b)); // would fit, but the failure sticks
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(r.Seek(0));
    EXPECT_FALSE(r.Ok());
}

TEST(BinaryReader, SizesFromTheDataAreCheckedBeforeAnyAllocation)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"string longer than the data", {0xFF, 0xFF, 'a'}},
        {"string length cut short", {0x05}},
        {"empty data", {}},
    };
    for (const Case& c : cases) {
        BinaryReader r(c.bytes, NumberFormat::LITTLEENDIAN);
        String s("old");
        EXPECT_FALSE(r.Read(s)) << c.what;
        EXPECT_TRUE(s.empty()) << c.what;
    }

    BinaryReader r(RECORD, NumberFormat::LITTLEENDIAN);
    EXPECT_TRUE(r.CheckCount(6, 2)); // 13 bytes hold six 2-byte records
    EXPECT_TRUE(r.CheckCount(1000, 0));
    EXPECT_FALSE(r.CheckCount(UINT64_MAX, 4)); // no overflow in count * size
    EXPECT_FALSE(r.Ok());

    BinaryReader bytes(RECORD, NumberFormat::LITTLEENDIAN);
    std::string out("old");
    EXPECT_FALSE(bytes.ReadBytes(out, uint64_t(1) << 40));
    EXPECT_TRUE(out.empty());
    BinaryReader skip(RECORD, NumberFormat::LITTLEENDIAN);
    EXPECT_TRUE(skip.Skip(13));
    EXPECT_FALSE(skip.Skip(1));
}

TEST(BinaryReader, ThroughAStreamUsesItsFormatsAndReportsItsError)
{
    QkMemoryStream stream(RECORD);
    stream.SetNumberFormat(NumberFormat::BIGENDIAN);
    stream.SetCharSet(CHARSET_SYSTEM);
    ASSERT_EQ(stream.Seek(2), 2u);
    BinaryReader r(stream);
    EXPECT_EQ(r.Size(), RECORD.size());
    EXPECT_EQ(r.Remaining(), RECORD.size() - 2);
    uint16_t v = 0;
    EXPECT_TRUE(r.Read(v));
    EXPECT_EQ(v, 0x0304);
    ASSERT_TRUE(r.Seek(8));
    String s;
    EXPECT_FALSE(r.Read(s)); // 0x03 0x00 big-endian is 768 bytes: too long
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(stream.GetError(), ERRCODE_NONE); // refused before the stream was read

    // A size larger than the stream's data: the stream's own short read fails.
    QkMemoryStream shorter(std::vector<uint8_t>{1, 2});
    BinaryReader lying(shorter, 100);
    uint32_t u = 0;
    EXPECT_FALSE(lying.Read(u));
    EXPECT_NE(lying.GetError(), ERRCODE_NONE);
}
