// Byte-exact encodings of every argument type code, written down from the
// format's tables (not from our encoder), and their decoding back.
#include "CdrTestSupport.h"

#include "remote/OCdrDecoder.h"
#include "remote/OCdrEncoder.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace qk::remote;
using namespace qk::remote::test;

namespace {

// Encodes one value under a single-entry table and compares the hex with the written-down bytes.
// It then decodes those same bytes into a zeroed T and compares bit for bit; memcmp makes floats
// and doubles compare by representation rather than by ==.
template <typename T> void expectScalar(TARVO_TypeCodes code, T value, const char* expected)
{
    // Labels any failure with the type code, so a mismatch among the many calls below shows which
    // one broke.
    SCOPED_TRACE(testing::Message() << "type code " << code);
    const TARVO_ArgType entry{code, BOTH, nullptr};
    EXPECT_EQ(encodeHex(entry, &value), expected);
    T back{};
    // ASSERT ends the helper on a failed decode, so no second, misleading memcmp failure follows
    // it.
    ASSERT_EQ(decodeHex(entry, &back, expected), 1);
    EXPECT_EQ(std::memcmp(&back, &value, sizeof(T)), 0);
}

} // namespace

// For the plain numbers the hex is a leading byte that differs by type, then the value with the
// most significant byte first: 0x01020304 as ULONG gives 01 02 03 04, and -2 as a 16-bit SHORT
// gives FF FE.
TEST(CdrGolden, NumbersCharactersBooleansEnumsPerTypeCode)
{
    expectScalar<uint8_t>(TARVO_TYPE_OCTET, 0xAB, "0E AB");
    expectScalar<int8_t>(TARVO_TYPE_BYTE, -2, "0D FE");
    expectScalar<char>(TARVO_TYPE_CHAR, 'A', "09 41");
    expectScalar<int32_t>(TARVO_TYPE_LONG, -2, "02 FF FF FF FE");
    expectScalar<uint32_t>(TARVO_TYPE_ULONG, 0x01020304, "05 01 02 03 04");
    expectScalar<int16_t>(TARVO_TYPE_SHORT, -2, "01 FF FE");
    expectScalar<uint16_t>(TARVO_TYPE_USHORT, 0xBEEF, "04 BE EF");
    // INT encodes exactly like LONG and UINT like ULONG, down to the leading byte, so both pairs
    // decode interchangeably.
    expectScalar<int32_t>(TARVO_TYPE_INT, 7, "02 00 00 00 07");
    expectScalar<uint32_t>(TARVO_TYPE_UINT, 0xFFFFFFFF, "05 FF FF FF FF");
    expectScalar<int64_t>(TARVO_TYPE_HYPER, 0x0102030405060708, "03 01 02 03 04 05 06 07 08");
    expectScalar<int64_t>(TARVO_TYPE_HYPER, -2, "03 FF FF FF FF FF FF FF FE");
    expectScalar<uint64_t>(TARVO_TYPE_UHYPER, 0xF000000000000001, "06 F0 00 00 00 00 00 00 01");
    // 1.0f is 0x3F800000 in IEEE 754 single precision, and -2.5 below is 0xC004000000000000 as a
    // double.
    expectScalar<float>(TARVO_TYPE_FLOAT, 1.0f, "07 3F 80 00 00");
    expectScalar<double>(TARVO_TYPE_DOUBLE, -2.5, "08 C0 04 00 00 00 00 00 00");
    expectScalar<int>(TARVO_TYPE_BOOLEAN, 1, "0B 01");
    // An enum takes two bytes: 4464 is 0x1170, hence 11 70.
    expectScalar<int>(TARVO_TYPE_ENUM, 4464, "0C 11 70");
    // Only the last four bytes carry the value 7 here; the bytes before it are fixed for this type
    // code.
    expectScalar<uint32_t>(TARVO_TYPE_CONTEXT, 7, "0C 00 14 05 00 00 00 07");

    // A boolean is 0 or 1 on the wire, whatever the int held; any nonzero
    // byte reads as 1.
    int truth = 5;
    // The int holds 5, yet the encoded byte is 01.
    EXPECT_EQ(encodeHex({TARVO_TYPE_BOOLEAN, BOTH, nullptr}, &truth), "0B 01");
    ASSERT_EQ(decodeHex({TARVO_TYPE_BOOLEAN, BOTH, nullptr}, &truth, "0B 07"), 1);
    EXPECT_EQ(truth, 1);
}

// A value that does not fit its wire field makes marshalArgs fail, which encodeHex reports as
// "refused", instead of sending truncated bits.
TEST(CdrGolden, EnumsAndStringsAreRefusedRatherThanCut)
{
    int wide = 70000; // the low 16 bits would be 4464
    // 70000 is above 65535, the largest enum that fits in two bytes, as the enum sequence case
    // below shows with FF FF.
    EXPECT_EQ(encodeHex({TARVO_TYPE_ENUM, BOTH, nullptr}, &wide), "refused");
    int negative = -1;
    // Negative values are refused too, so enums accepted for encoding lie in 0..65535.
    EXPECT_EQ(encodeHex({TARVO_TYPE_ENUM, BOTH, nullptr}, &negative), "refused");

    const TARVO_ArgType string{TARVO_TYPE_STRING, BOTH, nullptr};
    OTarvoStringImpl longest;
    longest.setCopy(std::string(65535, 'x').c_str());
    // Only the first 8 characters, "0A FF FF", are compared because the full hex of 65538 bytes
    // would be unwieldy; 65535 is the longest accepted length.
    EXPECT_EQ(encodeHex(string, &longest).substr(0, 8), "0A FF FF");
    OTarvoStringImpl tooLong; // would travel as length 0
    tooLong.setCopy(std::string(65536, 'x').c_str());
    // 65536 is 0x10000, whose low 16 bits are 0, so the length field cannot hold it.
    EXPECT_EQ(encodeHex(string, &tooLong), "refused");
}

TEST(CdrGolden, StringsNullAndEmpty)
{
    const TARVO_ArgType entry{TARVO_TYPE_STRING, BOTH, nullptr};
    OTarvoStringImpl abc, empty, none;
    abc.setCopy("abc");
    empty.setCopy("");
    EXPECT_EQ(encodeHex(entry, &abc), "0A 00 03 61 62 63");
    EXPECT_EQ(encodeHex(entry, &empty), "0A 00 00");
    // A string that never had text set, an empty string and a null handle all produce the same
    // three bytes, so a receiver cannot tell them apart.
    EXPECT_EQ(encodeHex(entry, &none), "0A 00 00");
    EXPECT_EQ(encodeHex(entry, nullptr), "0A 00 00"); // a null handle carries no text

    // Length 0 decodes to a null text as a single value...
    OTarvoStringImpl back;
    back.setCopy("old");
    ASSERT_EQ(decodeHex(entry, &back, "0A 00 00"), 1);
    // The earlier "old" content is replaced, and length 0 yields null text rather than "".
    EXPECT_EQ(back.text, nullptr);
    ASSERT_EQ(decodeHex(entry, &back, "0A 00 03 61 62 63"), 1);
    EXPECT_STREQ(back.text, "abc");
    EXPECT_EQ(back.constFlag, 0);

    // ...but to "" as an element of a string array.
    OTarvoString elements[2] = {TARVO_newEmptyString(), TARVO_newEmptyString()};
    // 15 bytes: an 8-byte prefix carrying the count 2, an empty element (0A 00 00), then "z" (0A
    // 00 01 7A).
    OBuffer b(unhex("0C 00 18 05 00 00 00 02 0A 00 00 0A 00 01 7A").data(), 15);
    b.setPosition(0);
    uint32_t count = 0;
    // decodeStringArray is called on the decoder directly, bypassing a request; the array has room
    // for 2 elements, and count reports how many were read.
    ASSERT_TRUE(OCdrDecoder().decodeStringArray(b, elements, 2, count));
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(TARVO_getString(elements[0]), "");
    EXPECT_STREQ(TARVO_getString(elements[1]), "z");
    // The elements were made with TARVO_newEmptyString, so the test deletes them itself.
    TARVO_deleteString(elements[0]);
    TARVO_deleteString(elements[1]);
}

// The 24 bytes are the five fields in order: 1, 4 and 5 take five bytes each behind the ULONG
// leading byte 05, and 2 and 3 take three bytes each behind the USHORT leading byte 04, after a
// three-byte prefix.
TEST(CdrGolden, StructUikIs24Bytes)
{
    const TARVO_ArgType entry{TARVO_TYPE_STRUCT, BOTH, TARVO_marshalFunction_UIK};
    UIK uik{1, 2, 3, 4, 5};
    const char* expected =
        "0C 00 10 05 00 00 00 01 04 00 02 04 00 03 05 00 00 00 04 05 00 00 00 05";
    EXPECT_EQ(encodeHex(entry, &uik), expected);
    UIK back{};
    ASSERT_EQ(decodeHex(entry, &back, expected), 1);
    EXPECT_EQ(TARVO_isequalUIK(&uik, &back), 1);
}

// A zeroed handle encodes FF FF FF FF as its four-byte value. Decoding those bytes into a handle
// that starts non-null ({1, nullptr}) resets it, which TARVO_isNull confirms.
TEST(CdrGolden, NullInterfaceTravelsAsAllOnes)
{
    const TARVO_ArgType entry{TARVO_TYPE_INTERFACE, BOTH, TARVO_marshalFunctionXInterface};
    XInterfaceIfc none{};
    EXPECT_EQ(encodeHex(entry, &none), "0C 00 13 0C 00 14 05 FF FF FF FF");
    XInterfaceIfc back{reinterpret_cast<void*>(1), nullptr};
    ASSERT_EQ(decodeHex(entry, &back, "0C 00 13 0C 00 14 05 FF FF FF FF"), 1);
    EXPECT_EQ(TARVO_isNull(&back), 1);
}

// One entry serves every case; its UIK marshal function is what the struct case needs to encode
// its elements.
TEST(CdrGolden, SequencesPerElementKind)
{
    const TARVO_ArgType entry{TARVO_TYPE_SEQUENCE, BOTH, TARVO_marshalFunction_UIK};
    struct Case {
        const char* name;
        OTarvoSeqImpl* seq;
        const char* expected;
    };
    const int32_t longs[] = {1, 2, 3};
    const float floats[] = {1.0f};
    // The 7 is encoded as 01, just as a single boolean is.
    const int booleans[] = {0, 7};
    // 65535 is the largest enum accepted and travels as FF FF.
    const int enums[] = {1, 65535};
    const uint16_t ushorts[] = {0x1234};
    const uint8_t octets[] = {0xDE, 0xAD};
    const uint32_t ids[] = {9};
    const UIK uiks[] = {{1, 2, 3, 4, 5}};
    // texts[1] is an empty string, encoded as 0A 00 00 in the string case.
    OTarvoString texts[] = {TARVO_newConstString("a"), TARVO_newEmptyString()};
    const Case cases[] = {
        {"three int32", TARVO_newConstSeq(longs, 4, TARVO_TYPE_LONG, 3, nullptr),
         "0C 00 12 0C 00 04 05 00 00 00 03 0C 00 10 05 00 00 00 03 "
         "00 00 00 01 00 00 00 02 00 00 00 03"},
        {"float", TARVO_newConstSeq(floats, 4, TARVO_TYPE_FLOAT, 1, nullptr),
         "0C 00 12 0C 00 0C 05 00 00 00 01 0C 00 15 05 00 00 00 01 3F 80 00 00"},
        {"boolean", TARVO_newConstSeq(booleans, sizeof(int), TARVO_TYPE_BOOLEAN, 2, nullptr),
         "0C 00 12 0C 00 0E 05 00 00 00 02 0C 00 19 05 00 00 00 02 00 01"},
        {"enum", TARVO_newConstSeq(enums, sizeof(int), TARVO_TYPE_ENUM, 2, nullptr),
         "0C 00 12 0C 00 0F 05 00 00 00 02 0C 00 1A 05 00 00 00 02 00 01 FF FF"},
        {"unsigned short", TARVO_newConstSeq(ushorts, 2, TARVO_TYPE_USHORT, 1, nullptr),
         "0C 00 12 0C 00 07 05 00 00 00 01 0C 00 12 05 00 00 00 01 12 34"},
        {"octet", TARVO_newConstSeq(octets, 1, TARVO_TYPE_OCTET, 2, nullptr),
         "0C 00 12 0C 00 01 05 00 00 00 02 0C 00 1C 05 00 00 00 02 DE AD"},
        {"string", TARVO_newConstSeq(texts, sizeof(OTarvoString), TARVO_TYPE_STRING, 2, nullptr),
         "0C 00 12 0C 00 11 05 00 00 00 02 0C 00 18 05 00 00 00 02 0A 00 01 61 0A 00 00"},
        {"context", TARVO_newConstSeq(ids, 4, TARVO_TYPE_CONTEXT, 1, nullptr),
         "0C 00 12 0C 00 14 05 00 00 00 01 05 00 00 00 01 05 00 00 00 09"},
        {"struct", TARVO_newConstSeq(uiks, sizeof(UIK), TARVO_TYPE_STRUCT, 1, nullptr),
         "0C 00 12 0C 00 10 05 00 00 00 01 05 00 00 00 01 "
         "05 00 00 00 01 04 00 02 04 00 03 05 00 00 00 04 05 00 00 00 05"},
        {"empty", TARVO_newEmptySeq(4, TARVO_TYPE_LONG, nullptr),
         "0C 00 12 0C 00 04 05 00 00 00 00 0C 00 10 05 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeHex(entry, c.seq), c.expected);
        // Decoded into an empty sequence of the same kind, it encodes the same.
        OTarvoSeqImpl* back = TARVO_newEmptySeq(
            c.seq->elementSize, c.seq->type,
            c.seq->type == TARVO_TYPE_STRING ? TARVO_initFunctionOTarvoString : nullptr);
        // The empty target copies the source's element size and type; only string sequences get
        // TARVO_initFunctionOTarvoString as their element init function.
        ASSERT_EQ(decodeHex(entry, back, c.expected), 1);
        // For the "empty" case both lengths are 0, and re-encoding must still reproduce the prefix
        // with count 0.
        EXPECT_EQ(back->length, c.seq->length);
        EXPECT_EQ(encodeHex(entry, back), c.expected);
        TARVO_deleteSeq(back);
        TARVO_deleteSeq(c.seq);
    }
    // The strings are freed by the test after the sequences that referred to them.
    TARVO_deleteString(texts[0]);
    TARVO_deleteString(texts[1]);
}

TEST(CdrGolden, NestedSequence)
{
    // A sequence of sequences of int16; the inner ones are made by the init
    // function when decoding.
    const int16_t a[] = {1}, b[] = {-1, 2};
    // The outer sequence's elements are pointers to these inner sequences, hence an element size
    // of sizeof(OTarvoSeqImpl*).
    OTarvoSeqImpl* inner[] = {TARVO_newConstSeq(a, 2, TARVO_TYPE_SHORT, 1, nullptr),
                              TARVO_newConstSeq(b, 2, TARVO_TYPE_SHORT, 2, nullptr)};
    OTarvoSeqImpl* outer =
        TARVO_newConstSeq(inner, sizeof(OTarvoSeqImpl*), TARVO_TYPE_SEQUENCE, 2, nullptr);
    const TARVO_ArgType entry{TARVO_TYPE_SEQUENCE, BOTH, nullptr};
    // After the prefix and the count 2, each inner sequence appears in the same form a
    // single-level int16 sequence would have; -1 shows as FF FF.
    const char* expected = "0C 00 12 0C 00 12 05 00 00 00 02 05 00 00 00 02 "
                           "0C 00 06 05 00 00 00 01 0C 00 0F 05 00 00 00 01 00 01 "
                           "0C 00 06 05 00 00 00 02 0C 00 0F 05 00 00 00 02 FF FF 00 02";
    EXPECT_EQ(encodeHex(entry, outer), expected);

    // The decoder calls this once per outer element slot: with create set it places a fresh empty
    // int16 sequence there, and otherwise it deletes the one in the slot.
    TARVO_InitFunction makeShorts = [](void* element, const void*, int create) {
        auto& slot = *static_cast<OTarvoSeqImpl**>(element);
        if (create)
            slot = TARVO_newEmptySeq(2, TARVO_TYPE_SHORT, nullptr);
        else
            TARVO_deleteSeq(slot);
    };
    OTarvoSeqImpl* back =
        TARVO_newEmptySeq(sizeof(OTarvoSeqImpl*), TARVO_TYPE_SEQUENCE, makeShorts);
    ASSERT_EQ(decodeHex(entry, back, expected), 1);
    EXPECT_EQ(encodeHex(entry, back), expected);
    // Without an init function there is no inner sequence to decode into.
    OTarvoSeqImpl* bare = TARVO_newEmptySeq(sizeof(OTarvoSeqImpl*), TARVO_TYPE_SEQUENCE, nullptr);
    // The decode fails with 0 and leaves the target's length at 0.
    EXPECT_EQ(decodeHex(entry, bare, expected), 0);
    EXPECT_EQ(bare->length, 0u);
    // All five are freed: back and bare were built empty, while outer and the inner sequences wrap
    // the test's own arrays.
    for (OTarvoSeqImpl* s : {back, bare, outer, inner[0], inner[1]})
        TARVO_deleteSeq(s);
}

TEST(CdrGolden, ReceiverIgnoresTagsAndElementCodes)
{
    // A float sequence whose element code says 0x99 and whose tags are junk
    // still reads as floats: the table decides.
    OTarvoSeqImpl* back = TARVO_newEmptySeq(4, TARVO_TYPE_FLOAT, nullptr);
    // The 77 replaces a 05 leading byte and 99 replaces the element code. Decoding still succeeds
    // because the table entry and the target's element type decide how the bytes are read.
    ASSERT_EQ(decodeHex({TARVO_TYPE_SEQUENCE, BOTH, nullptr}, back,
                        "0C 00 12 0C 00 0C 77 00 00 00 01 0C 00 99 05 00 00 00 01 3F 80 00 00"),
              1);
    ASSERT_EQ(back->length, 1u);
    // The last four bytes, 3F 80 00 00, are read as 1.0f.
    EXPECT_EQ(*static_cast<float*>(back->data), 1.0f);
    TARVO_deleteSeq(back);
}

TEST(CdrGolden, OctetSequenceTag101)
{
    OBuffer b;
    const unsigned char bytes[] = {1, 2, 3};
    ASSERT_TRUE(OCdrEncoder().encodeOctetSequence(b, bytes, 3));
    // 65 is 101 in decimal, the leading byte, followed by a four-byte length 3 and the raw bytes.
    EXPECT_EQ(hex(LoopbackBroker::bytes(b)), "65 00 00 00 03 01 02 03");
    b.setPosition(0);
    unsigned char* back = nullptr;
    uint32_t length = 0;
    // The decoder allocates the output buffer; the caller owns it and releases it here with
    // std::free.
    ASSERT_TRUE(OCdrDecoder().decodeOctetSequence(b, back, length));
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
    std::free(back);
}

TEST(CdrGolden, LittleEndianEncoderMirrorsTheBytes)
{
    OBuffer b;
    OCdrEncoder little(CDR_LITTLE_ENDIAN);
    ASSERT_TRUE(little.encodeULong(b, 0x01020304));
    const uint16_t shorts[] = {0x0102};
    ASSERT_TRUE(little.encodeUShortArray(b, shorts, 1));
    // Little-endian reverses each multibyte field: 0x01020304 becomes 04 03 02 01, 0x0102 becomes
    // 02 01, and the array prefix reads 12 00 and 01 00 00 00 where big-endian has 00 12 and 00 00
    // 00 01.
    EXPECT_EQ(hex(LoopbackBroker::bytes(b)), "05 04 03 02 01 0C 12 00 05 01 00 00 00 02 01");
    b.setPosition(0);
    uint32_t v = 0;
    // The decoder reads back only the ULong; the array bytes after it are left unread.
    ASSERT_TRUE(OCdrDecoder(CDR_LITTLE_ENDIAN).decodeULong(b, v));
    EXPECT_EQ(v, 0x01020304u);
}

TEST(CdrGolden, BorrowedOctetsEncodeAsCopiedOnes)
{
    // Large octet sequences, alone and inside a nested sequence, between
    // other values: a borrowing request sends them from where they lie, in
    // the very bytes of a copying one.
    std::vector<unsigned char> big(ORequest::BORROW_MIN + 3), small(40, 0x11);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>(i * 5);
    OTarvoSeqImpl* first =
        TARVO_newConstSeq(big.data(), 1, TARVO_TYPE_OCTET, uint32_t(big.size()), nullptr);
    OTarvoSeqImpl* inner[] = {
        TARVO_newConstSeq(small.data(), 1, TARVO_TYPE_OCTET, uint32_t(small.size()), nullptr),
        TARVO_newConstSeq(big.data(), 1, TARVO_TYPE_OCTET, uint32_t(big.size()), nullptr)};
    OTarvoSeqImpl* nested =
        TARVO_newConstSeq(inner, sizeof(OTarvoSeqImpl*), TARVO_TYPE_SEQUENCE, 2, nullptr);
    int32_t number = -2;
    // Ordinary longs on both sides keep borrowed pieces between other encoded values.
    const TARVO_ArgType table[] = {{TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr},
                                   {TARVO_TYPE_SEQUENCE, TARVO_DIR_IN, nullptr},
                                   {TARVO_TYPE_SEQUENCE, TARVO_DIR_IN, nullptr},
                                   {TARVO_TYPE_LONG, TARVO_DIR_IN, nullptr}};
    void* args[] = {&number, first, nested, &number};

    auto copying = outgoing();
    ASSERT_EQ(copying->marshalArgs(args, table, 4, TARVO_DIR_IN), 1);
    // The copying request keeps every byte in its argument buffer, with no leading pieces.
    EXPECT_TRUE(copying->leadingArguments().empty());
    auto borrowing = outgoing();
    borrowing->setBorrowing(true);
    ASSERT_EQ(borrowing->marshalArgs(args, table, 4, TARVO_DIR_IN), 1);
    // The borrowing request has four leading pieces. The second is big's own storage, so those
    // octets are never copied.
    ASSERT_EQ(borrowing->leadingArguments().size(), 4u);
    EXPECT_EQ(borrowing->leadingArguments()[1].data(), big.data());
    // Total length and the concatenated bytes (leading pieces plus buffer) both equal the copying
    // request's.
    EXPECT_EQ(borrowing->argumentLength(), copying->argumentBuffer().getLength());
    EXPECT_EQ(argumentBytes(*borrowing), argumentBytes(*copying));

    // A reply replaces the arguments: nothing borrowed is left to send.
    borrowing->setArgumentBuffer(OBuffer());
    EXPECT_TRUE(borrowing->leadingArguments().empty());
    // The nested sequence is freed before the inner sequences it points to.
    TARVO_deleteSeq(nested);
    for (OTarvoSeqImpl* s : inner)
        TARVO_deleteSeq(s);
    TARVO_deleteSeq(first);
}
