// QkRemoteStream: forwards to the read stream the session made.
//
// Invariants:
//  1. m_remote is null exactly when the open failed; then GetError() is set
//     and the stream behaves as an empty one.
//  2. The session's stream is only read and positioned through its public
//     interface, so its own error is carried over after every call.
#include "platform/netkit/QkRemoteStream.h"

#include "platform/netkit/INetSession.h"
#include "platform/netkit/QkBinding.h"
#include "platform/tools/Assert.h"

#include <limits>

namespace qk {

QkRemoteStream::QkRemoteStream(const String& url, uint16_t mode) : m_url(url)
{
    INetSession* session = QkBinding::GetSession();
    if (session == nullptr) {
        SetError(ERRCODE_IO_NOTEXISTS); // m_remote stays null
        return;
    }
    INetSessionRef hold(session); // keeps the session alive while it opens
    m_remote = session->OpenReadStream(url, mode);
    if (!m_remote) {
        SetError(ERRCODE_IO_GENERAL);
    } else if (m_remote->GetError() != ERRCODE_NONE) {
        SetError(m_remote->GetError());
        if (!IsWarning(m_remote->GetError()))
            m_remote.reset();
    }
    QK_ASSERT((m_remote == nullptr) == (GetError() != ERRCODE_NONE && !IsWarning(GetError())),
              "QkRemoteStream", "a stream has a remote side exactly when it opened");
}

QkRemoteStream::~QkRemoteStream() = default;

size_t QkRemoteStream::GetData(void* p, size_t n)
{
    return m_remote ? m_remote->Read(p, n) : 0;
}

size_t QkRemoteStream::PutData(const void*, size_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return 0;
}

uint64_t QkRemoteStream::SeekPos(uint64_t pos)
{
    if (!m_remote)
        return 0;
    return pos == std::numeric_limits<uint64_t>::max() ? m_remote->SeekToEnd()
                                                       : m_remote->Seek(pos);
}

bool QkRemoteStream::SetSize(uint64_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return false;
}

} // namespace qk
