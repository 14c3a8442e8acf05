// Decoding of damaged and hostile argument data: truncation anywhere,
// counts that promise more than was sent, nesting without end, sequences of
// the wrong element size. Each fails cleanly, allocates nothing it was not
// sent, and leaves zeroed out-values.
#include "CdrTestSupport.h"

#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"

#include <gtest/gtest.h>

#include <string>

using namespace qk::remote;
using namespace qk::remote::test;

namespace {

// One value of every kind, with a table that reads and writes them all.
struct AllKinds {
    uint8_t octet = 0xAB;
    int16_t shortValue = -3;
    uint32_t ulong = 0xCAFEBABE;
    int64_t hyper = -5;
    double real = 0.25;
    int boolean = 1;
    int enumValue = 300;
    UIK uik{1, 2, 3, 4, 5};
    OTarvoStringImpl text;
    OTarvoSeqImpl longs{4, TARVO_TYPE_LONG, nullptr};
    OTarvoSeqImpl strings{sizeof(OTarvoString), TARVO_TYPE_STRING, TARVO_initFunctionOTarvoString};
    XInterfaceIfc none{};
    uint32_t context = 77;

    static const TARVO_ArgType* table()
    {
        static const TARVO_ArgType entries[] = {
            {TARVO_TYPE_OCTET, BOTH, nullptr},
            {TARVO_TYPE_SHORT, BOTH, nullptr},
            {TARVO_TYPE_ULONG, BOTH, nullptr},
            {TARVO_TYPE_HYPER, BOTH, nullptr},
            {TARVO_TYPE_DOUBLE, BOTH, nullptr},
            {TARVO_TYPE_BOOLEAN, BOTH, nullptr},
            {TARVO_TYPE_ENUM, BOTH, nullptr},
            {TARVO_TYPE_STRUCT, BOTH, TARVO_marshalFunction_UIK},
            {TARVO_TYPE_STRING, BOTH, nullptr},
            {TARVO_TYPE_SEQUENCE, BOTH, nullptr},
            {TARVO_TYPE_SEQUENCE, BOTH, nullptr},
            {TARVO_TYPE_INTERFACE, BOTH, TARVO_marshalFunctionXInterface},
            {TARVO_TYPE_CONTEXT, BOTH, nullptr},
        };
        return entries;
    }
    static constexpr int COUNT = 13;

    void args(void** out)
    {
        void* all[COUNT] = {&octet, &shortValue, &ulong, &hyper,   &real, &boolean, &enumValue,
                            &uik,   &text,       &longs, &strings, &none, &context};
        std::copy(all, all + COUNT, out);
    }

    void fill()
    {
        text.setCopy("hello");
        const int32_t values[] = {10, 20, 30};
        longs.setCopy(values, 4, 3);
        strings.setLength(2);
        static_cast<OTarvoString*>(strings.data)[0]->setCopy("x");
    }

    [[nodiscard]] bool allZero() const
    {
        const UIK zeroUik{};
        return octet == 0 && shortValue == 0 && ulong == 0 && hyper == 0 && real == 0 &&
               boolean == 0 && enumValue == 0 && TARVO_isequalUIK(&uik, &zeroUik) &&
               text.text == nullptr && longs.length == 0 && strings.length == 0 &&
               none.object == nullptr && context == 0;
    }
};

} // namespace

TEST(CdrDecoder, EveryTruncationFailsAndZeroesTheOutValues)
{
    AllKinds sent;
    sent.fill();
    void* args[AllKinds::COUNT];
    sent.args(args);
    auto request = outgoing();
    ASSERT_EQ(request->marshalArgs(args, AllKinds::table(), AllKinds::COUNT, TARVO_DIR_IN), 1);
    const std::string bytes = argumentBytes(*request);

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << bytes.size());
        AllKinds back;
        back.fill(); // stale values must not survive
        back.args(args);
        auto received = receivedWith(bytes.substr(0, cut));
        EXPECT_EQ(received->unmarshalArgs(args, AllKinds::table(), AllKinds::COUNT, TARVO_DIR_OUT),
                  0);
        // Entries before the damage may have been read; the damaged one and
        // all after it are zero. With nothing readable at all, everything is.
        if (cut == 0) {
            EXPECT_TRUE(back.allZero());
        }
        EXPECT_EQ(back.context, 0u);
        EXPECT_EQ(back.none.object, nullptr);
    }

    AllKinds back;
    back.args(args);
    auto received = receivedWith(bytes);
    ASSERT_EQ(received->unmarshalArgs(args, AllKinds::table(), AllKinds::COUNT, TARVO_DIR_OUT), 1);
    EXPECT_EQ(back.ulong, 0xCAFEBABE);
    EXPECT_EQ(back.hyper, -5);
    EXPECT_STREQ(back.text.text, "hello");
    ASSERT_EQ(back.longs.length, 3u);
    EXPECT_EQ(static_cast<int32_t*>(back.longs.data)[2], 30);
    ASSERT_EQ(back.strings.length, 2u);
    EXPECT_STREQ(static_cast<OTarvoString*>(back.strings.data)[0]->text, "x");
    EXPECT_STREQ(static_cast<OTarvoString*>(back.strings.data)[1]->text, "");
    EXPECT_EQ(back.context, 77u);
}

TEST(CdrDecoder, CountsBeyondTheDataAreRefusedBeforeAllocating)
{
    // Each promises about 4 billion elements in a few bytes; an allocation of
    // that size would abort under the address sanitizer.
    struct Case {
        const char* name;
        TARVO_TypeCodes type;
        uint32_t elementSize;
        const char* bytes;
    };
    const Case cases[] = {
        {"sequence length", TARVO_TYPE_LONG, 4, "0C 00 12 0C 00 04 05 FF FF FF FF 0C 00 10"},
        {"array count", TARVO_TYPE_LONG, 4,
         "0C 00 12 0C 00 04 05 00 00 00 01 0C 00 10 05 FF FF FF FF 00 00 00 01"},
        {"string array", TARVO_TYPE_STRING, sizeof(OTarvoString),
         "0C 00 12 0C 00 11 05 00 00 00 01 0C 00 18 05 FF FF FF F0 0A 00 00"},
        {"struct elements", TARVO_TYPE_STRUCT, 1 << 20,
         "0C 00 12 0C 00 10 05 00 00 00 00 05 00 FF FF FF 05 00 00 00 01"},
        {"context ids", TARVO_TYPE_CONTEXT, 4,
         "0C 00 12 0C 00 14 05 00 00 00 00 05 7F FF FF FF 05 00 00 00 01"},
        {"nested sequences", TARVO_TYPE_SEQUENCE, sizeof(void*),
         "0C 00 12 0C 00 12 05 00 00 00 00 05 7F FF FF FF 0C 00 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OTarvoSeqImpl seq(c.elementSize, c.type,
                          c.type == TARVO_TYPE_STRING ? TARVO_initFunctionOTarvoString : nullptr);
        EXPECT_EQ(decodeHex({TARVO_TYPE_SEQUENCE, BOTH, TARVO_marshalFunction_UIK}, &seq, c.bytes),
                  0);
        EXPECT_EQ(seq.length, 0u);
    }

    // A modest claim is refused just the same, before a single element is made.
    static int made = 0;
    TARVO_InitFunction counting = [](void* element, const void* source, int create) {
        made += create != 0;
        TARVO_initFunctionOTarvoString(element, source, create);
    };
    OTarvoSeqImpl strings(sizeof(OTarvoString), TARVO_TYPE_STRING, counting);
    EXPECT_EQ(decodeHex({TARVO_TYPE_SEQUENCE, BOTH, nullptr}, &strings,
                        "0C 00 12 0C 00 11 05 00 01 86 A0 0C 00 18 05 00 01 86 A0 0A 00 00"),
              0);
    EXPECT_EQ(made, 0);

    OBuffer b(unhex("65 FF FF FF FF 00").data(), 6);
    b.setPosition(0);
    unsigned char* octets = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(OCdrDecoder().decodeOctetSequence(b, octets, length));
    EXPECT_EQ(octets, nullptr);
    EXPECT_EQ(b.getPosition(), 0u);
}

TEST(CdrDecoder, ExtraArrayElementsAreConsumed)
{
    // The sequence says 1 element, its array carries 3: the array is read
    // whole, one element kept, and the int after it is still 42.
    OTarvoSeqImpl seq(4, TARVO_TYPE_LONG, nullptr);
    int32_t after = 0;
    void* args[] = {&seq, &after};
    const TARVO_ArgType table[] = {{TARVO_TYPE_SEQUENCE, BOTH, nullptr},
                                   {TARVO_TYPE_LONG, BOTH, nullptr}};
    ASSERT_EQ(decodeHex(args, table, 2,
                        "0C 00 12 0C 00 04 05 00 00 00 01 0C 00 10 05 00 00 00 03 "
                        "00 00 00 01 00 00 00 02 00 00 00 03 02 00 00 00 2A"),
              1);
    ASSERT_EQ(seq.length, 1u);
    EXPECT_EQ(static_cast<int32_t*>(seq.data)[0], 1);
    EXPECT_EQ(after, 42);
}

TEST(CdrDecoder, NestingIsCapped)
{
    // Sequences of sequences, `depth` levels, the innermost empty.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "0C 00 12 05 00 00 00 01 05 00 00 00 01 ";
        return "0C 00 12 " + text + "0C 00 12 05 00 00 00 00 05 00 00 00 00";
    };
    static TARVO_InitFunction makeNested = [](void* element, const void*, int create) {
        auto& slot = *static_cast<OTarvoSeqImpl**>(element);
        if (create)
            slot = TARVO_newEmptySeq(sizeof(void*), TARVO_TYPE_SEQUENCE, makeNested);
        else
            TARVO_deleteSeq(slot);
    };
    const TARVO_ArgType entry{TARVO_TYPE_SEQUENCE, BOTH, nullptr};
    for (int depth : {5, 20, 31, 32, 200}) {
        SCOPED_TRACE(depth);
        OTarvoSeqImpl seq(sizeof(void*), TARVO_TYPE_SEQUENCE, makeNested);
        EXPECT_EQ(decodeHex(entry, &seq, nested(depth)), depth < 31 ? 1 : 0);
    }

    // A sequence that holds itself is refused when sending, not followed for ever.
    OTarvoSeqImpl loop(sizeof(void*), TARVO_TYPE_SEQUENCE, nullptr);
    OTarvoSeqImpl* self = &loop;
    loop.setBorrowed(&self, sizeof(void*), 1);
    EXPECT_EQ(encodeHex(entry, &loop), "refused");
}

TEST(CdrDecoder, ReferencesOfAFailedSequenceAreGivenBack)
{
    // Two proxy references decode, the third is cut short: the two go back
    // to the peer as oneway releases, and nothing is left behind.
    LoopbackBroker near, far;
    LoopbackBroker::join(near, far);
    OTarvoSeqImpl seq(sizeof(XInterfaceIfc), TARVO_TYPE_INTERFACE, nullptr);
    const std::string bytes = unhex("0C 00 12 0C 00 13 05 00 00 00 03 05 00 00 00 03 "
                                    "0C 00 14 05 00 00 00 05 0C 00 14 05 00 00 00 06 0C 00 14 05");
    auto request = receivedWith(bytes);
    request->setBroker(&near);
    void* args[] = {&seq};
    const TARVO_ArgType table[] = {
        {TARVO_TYPE_SEQUENCE, TARVO_DIR_OUT, TARVO_marshalFunctionXInterface}};
    EXPECT_EQ(request->unmarshalArgs(args, table, 1, TARVO_DIR_OUT), 0);
    EXPECT_EQ(seq.length, 0u);
    ASSERT_EQ(near.sent.size(), 2u);
    EXPECT_EQ(hex(near.sent[0]), "05 00 00 00 00 05 00 00 00 05 04 00 03 05 80 00 00 00");
    EXPECT_EQ(hex(near.sent[1]), "05 00 00 00 01 05 00 00 00 06 04 00 03 05 80 00 00 00");

    // Elements too small for a reference are refused both ways.
    OTarvoSeqImpl narrow(8, TARVO_TYPE_INTERFACE, nullptr);
    EXPECT_EQ(decodeHex({TARVO_TYPE_SEQUENCE, BOTH, TARVO_marshalFunctionXInterface}, &narrow,
                        "0C 00 12 0C 00 13 05 00 00 00 01 05 00 00 00 01 0C 00 14 05 FF FF FF FF"),
              0);
    narrow.setLength(1);
    EXPECT_EQ(encodeHex({TARVO_TYPE_SEQUENCE, BOTH, TARVO_marshalFunctionXInterface}, &narrow),
              "refused");
}

TEST(CdrDecoder, ElementSizeMustMatchTheType)
{
    // int32 elements said to be 2 bytes wide would be read and written past
    // the end of the data.
    const int16_t halves[] = {1, 2};
    OTarvoSeqImpl narrow(2, TARVO_TYPE_LONG, nullptr);
    narrow.setBorrowed(halves, 2, 2);
    const TARVO_ArgType entry{TARVO_TYPE_SEQUENCE, BOTH, nullptr};
    EXPECT_EQ(encodeHex(entry, &narrow), "refused");
    OTarvoSeqImpl into(2, TARVO_TYPE_LONG, nullptr);
    EXPECT_EQ(decodeHex(entry, &into,
                        "0C 00 12 0C 00 04 05 00 00 00 02 0C 00 10 05 00 00 00 02 "
                        "00 00 00 01 00 00 00 02"),
              0);
    EXPECT_EQ(into.length, 0u);
}

TEST(CdrDecoder, MissingValuesAndFunctionsFail)
{
    struct Case {
        const char* name;
        TARVO_ArgType entry;
        void* value;
    };
    int32_t number = 1;
    const Case cases[] = {
        {"number without value", {TARVO_TYPE_LONG, BOTH, nullptr}, nullptr},
        {"sequence without handle", {TARVO_TYPE_SEQUENCE, BOTH, nullptr}, nullptr},
        {"struct without function", {TARVO_TYPE_STRUCT, BOTH, nullptr}, &number},
        {"interface without function", {TARVO_TYPE_INTERFACE, BOTH, nullptr}, &number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeHex(c.entry, c.value), "refused");
        EXPECT_EQ(decodeHex(c.entry, c.value, "0C 00 10 02 00 00 00 01"), 0);
    }
    // Unknown type codes travel as nothing, both ways.
    EXPECT_EQ(encodeHex({99, BOTH, nullptr}, &number), "");
    EXPECT_EQ(decodeHex({99, BOTH, nullptr}, &number, ""), 1);
}

TEST(CdrDecoder, RequestHeaderNeedsAll18Bytes)
{
    const std::string header = unhex("05 00 00 00 07 05 00 00 00 03 04 00 04 05 80 00 00 00");
    for (size_t cut = 0; cut < header.size(); ++cut)
        EXPECT_EQ(ORequest::received(nullptr, OBuffer(header.data(), uint32_t(cut))), nullptr);
    // Decoded from the payload's start even when the buffer's position is at its end.
    auto request = ORequest::received(nullptr, OBuffer(header.data(), uint32_t(header.size())));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getId(), 7u);
    EXPECT_EQ(request->getContextId(), 3u);
    EXPECT_EQ(request->getMethod(), 4);
    EXPECT_EQ(request->getFlags(), TARVO_FLAG_ONEWAY | TARVO_FLAG_INCOMING);
}
