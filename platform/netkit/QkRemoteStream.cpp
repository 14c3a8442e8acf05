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
              "QkRemoteStream", "a stream has a remote side exactly when it opened (1)");
}

QkRemoteStream::~QkRemoteStream() = default;

void QkRemoteStream::carryError()
{
    SetError(m_remote->GetError());
    QK_ASSERT(m_remote->GetError() == ERRCODE_NONE || GetError() != ERRCODE_NONE, "QkRemoteStream",
              "the session stream's error is carried over (2)");
}

size_t QkRemoteStream::GetData(void* p, size_t n)
{
    if (!m_remote)
        return 0;
    const size_t got = m_remote->Read(p, n);
    carryError();
    return got;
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
    const uint64_t at =
        pos == std::numeric_limits<uint64_t>::max() ? m_remote->SeekToEnd() : m_remote->Seek(pos);
    carryError();
    return at;
}

bool QkRemoteStream::SetSize(uint64_t)
{
    SetError(ERRCODE_IO_ACCESSDENIED);
    return false;
}

} // namespace qk
