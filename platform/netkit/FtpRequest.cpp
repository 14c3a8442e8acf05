// FtpRequest: the requests hold their connection (a counted reference) and
// hand Start to it; the connection keeps a running request alive until its
// final hint is delivered.
#include "platform/netkit/FtpRequest.h"

#include "platform/netkit/FtpConnection.h"

namespace qk::netkit {

FtpListRequest::FtpListRequest(FtpConnection& connection, const String& pattern)
    : FtpRequestBase(connection), m_pattern(pattern)
{
    m_keep = QkRef<QkRefBase>(&connection);
}

bool FtpListRequest::Start()
{
    return m_connection->StartList(*this);
}

FtpRetrieveRequest::FtpRetrieveRequest(FtpConnection& connection) : FtpRequestBase(connection)
{
    m_keep = QkRef<QkRefBase>(&connection);
}

bool FtpRetrieveRequest::Start()
{
    return m_connection->StartRetrieve(*this);
}

} // namespace qk::netkit
