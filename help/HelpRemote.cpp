// Topic streams by URL.
#include "help/HelpRemote.h"

#include "help/HelpDLL.h"
#include "help/base/HelpURL.h"
#include "platform/netkit/QkBinding.h"
#include "platform/netkit/QkRemoteStream.h"
#include "platform/tools/QkFileStream.h"

// Declared with C linkage in the header, and handed to QkBinding below as the session factory.
qk::INetSession* HelpSessionFactory()
{
    return qk::HelpDLL::Get()->GetINetSession();
}

namespace qk {

namespace {
constexpr uint16_t REMOTE_MODE = STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYWRITE; // 0x0405
}

std::unique_ptr<QkStream> CreateRemoteStream(const String& url)
{
    // The factory is installed on the first stream made and only when none is set, so a factory
    // set by anyone else is kept.
    if (!QkBinding::HasSessionFactory())
        QkBinding::SetSessionFactory(&HelpSessionFactory);
    std::unique_ptr<QkStream> stream;
    if (HelpURL::GetProtocol(url) == "file") {
        const auto path = HelpURL::ToPath(url);
        // A file URL that HelpURL cannot turn into a path gives null before any stream is tried.
        if (!path)
            return nullptr;
        stream =
            std::make_unique<QkFileStream>(*path, REMOTE_MODE | QkFileStream::STREAM_REGULAR_ONLY);
    } else {
        stream = std::make_unique<QkRemoteStream>(url, REMOTE_MODE);
    }
    const ErrCode e = stream->GetError();
    // Warnings count as success; only a real error drops the stream.
    if (e != ERRCODE_NONE && !IsWarning(e))
        return nullptr;
    return stream;
}

} // namespace qk
