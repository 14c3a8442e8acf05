// CurlReadStream: a read-only stream on a remote document (http, https, ftp)
// fetched through libcurl.
#pragma once

#include "platform/netkit/ProxySettings.h"
#include "platform/tools/QkMemoryReadStream.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk::netkit {

class CurlReadStream : public QkMemoryReadStream {
public:
    // Documents larger than this are refused (ERRCODE_IO_GENERAL).
    static constexpr uint64_t MAX_DOCUMENT_SIZE = 64ull * 1024 * 1024;
    static constexpr long CONNECT_TIMEOUT_SECONDS = 30;
    // A transfer slower than 1 byte/s for this long is given up.
    static constexpr long STALL_TIMEOUT_SECONDS = 60;
    static constexpr long MAX_REDIRECTS = 10;

    // Fetches the whole document before returning; GetError() tells whether
    // that worked. A `mode` that asks to write is refused.
    CurlReadStream(const String& url, uint16_t mode, const ProxySettings& proxies);

    // The server's reply code (HTTP status, FTP reply), 0 when none came.
    [[nodiscard]] long GetResponseCode() const { return m_responseCode; }

private:
    void Fetch(const String& url, const ProxySettings& proxies);

    long m_responseCode = 0;
};

} // namespace qk::netkit
