// Fuzz target: received mail bytes through the message object: the parse,
// every child copied out (as the mail library walks them), the Date text.
#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Walk(const qk::netkit::NetkitMessage& m, int depth)
{
    qk::Date date;
    qk::Time time;
    m.GetDateTime(date, time);
    if (depth > 8)
        return;
    for (uint32_t i = 0; i < m.GetChildCount() && i < 64; ++i) {
        qk::netkit::NetkitMessage child;
        qk::QkMemoryStream content;
        child.SetDocumentStream(&content);
        if (m.CopyChild(i, child))
            Walk(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qk::netkit::NetkitMessage message;
    qk::QkMemoryStream content;
    message.SetDocumentStream(&content);
    if (message.Parse(bytes, false))
        Walk(message, 0);
    return 0;
}
