// Plug-in messages and transactions: round trips, and data that is cut,
// too long or of another event refused.
#include "platform/ipc/PlugMessage.h"

#include <gtest/gtest.h>

using namespace qk;

namespace {

// Views the string's bytes without copying, so the span is valid only while s lives unchanged.
std::span<const uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

} // namespace

TEST(PlugMessage, RoundTripsAndRefusesMalformedData)
{
    PlugMessage load;
    load.request = 9;
    load.window = 0x1e00007;
    load.url = String("file:///h/demo.qkh#42");
    // The encoding is kept to build the cut and extended inputs in the table below.
    const std::string data = load.Encode();
    // Decode takes the event name apart from the bytes; a refusal gives an empty result, which
    // ASSERT_TRUE checks before it is read.
    const auto back = PlugMessage::Decode(String(PLUG_LOAD), Bytes(data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->request, 9u);
    EXPECT_EQ(back->window, 0x1e00007u);
    EXPECT_EQ(back->url, load.url);

    PlugMessage destroy;
    destroy.kind = PlugMessage::Kind::DESTROY;
    destroy.frame = 4;
    EXPECT_EQ(std::string(destroy.EventName()), PLUG_DESTROY);
    ASSERT_TRUE(PlugMessage::Decode(String(PLUG_DESTROY), Bytes(destroy.Encode())));
    EXPECT_EQ(PlugMessage::Decode(String(PLUG_DESTROY), Bytes(destroy.Encode()))->frame, 4u);

    // Each entry pairs an event with data that Decode must refuse; the last names an event other
    // than the plug-in ones.
    struct Bad {
        const char* event;
        std::string data;
    } bad[] = {
        {PLUG_LOAD, data.substr(0, data.size() - 1)},                     // URL cut
        {PLUG_LOAD, data + "x"},                                          // trailing byte
        {PLUG_LOAD, std::string("\1\0\0\0\2\0\0\0\xff\xff\xff\xff", 12)}, // length beyond the data
        {PLUG_RESIZE, std::string("\1\0\0", 3)},
        {PLUG_RESIZE, std::string("\1\0\0\0\0", 5)},
        {"HELP_GET_BY_ID", std::string("\1\0\0\0", 4)},
    };
    // Streaming the event into the failure message tells which entry decoded when it should not.
    for (const Bad& b : bad)
        EXPECT_FALSE(PlugMessage::Decode(String(b.event), Bytes(b.data))) << b.event;
}

TEST(PlugTransaction, TheCloseNoticeLayout)
{
    // Values added with Add come back by index, in the order added.
    PlugTransaction notice{TRANSACT_NOTICE, 1, {}};
    notice.Add(NOTICE_CLOSING);
    notice.Add(0);
    const std::string wire = notice.Encode();
    // The decoded fields checked below confirm what these twelve bytes carry.
    EXPECT_EQ(wire, std::string("\2\0\1\0\x0d\0\0\0\0\0\0\0", 12));
    const auto back = PlugTransaction::Decode(Bytes(wire));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->transaction, 2);
    EXPECT_EQ(back->mode, 1);
    EXPECT_EQ(back->Value(0), 13u);
    EXPECT_EQ(back->Value(1), 0u);
    // An index past the last added value gives an empty result.
    EXPECT_FALSE(back->Value(2));
    EXPECT_FALSE(PlugTransaction::Decode(Bytes(std::string("\2\0\1", 3))));
}
