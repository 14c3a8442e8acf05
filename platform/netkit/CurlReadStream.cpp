// CurlReadStream: fetches a remote document whole through the library's curl
// interface and then serves reads and seeks from memory.
//
// Only http, https and ftp are spoken, redirects included; other schemes
// (file:, dict:, ...) are refused, so a URL or a redirect from outside can't
// read local files through the session. Proxies come only from the session;
// the process environment (http_proxy, ...) is ignored, so an empty setting
// really means direct.
//
// Invariants:
//  1. After construction the transfer is over: either GetError() is set and
//     the stream holds no bytes, or the bytes are the complete document.
//  2. The document is never held beyond MAX_DOCUMENT_SIZE bytes: the
//     transfer is stopped as soon as it grows past it.
#include "platform/netkit/CurlReadStream.h"

#include "platform/netkit/CurlProxy.h"
#include "platform/netkit/CurlPump.h"
#include "platform/tools/Assert.h"

#include <curl/curl.h>
#include <memory>
#include <new>
#include <vector>

namespace qk::netkit {

namespace {

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// What the write callback sees.
struct Sink {
    std::vector<uint8_t>* bytes;
    bool tooLarge = false;
};

size_t WriteToSink(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count; // curl guarantees size == 1
    if (sink->bytes->size() + n > CurlReadStream::MAX_DOCUMENT_SIZE) {
        sink->tooLarge = true;
        return 0; // stops the transfer with CURLE_WRITE_ERROR
    }
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + n);
        QK_ASSERT(sink->bytes->size() <= CurlReadStream::MAX_DOCUMENT_SIZE, "CurlReadStream",
                  "no document is held beyond the cap (2)");
    } catch (const std::bad_alloc&) {
        sink->tooLarge = true; // no exception may cross libcurl
        return 0;
    }
    return n;
}

ErrCode ErrorFor(CURLcode rc, long responseCode, bool tooLarge)
{
    if (tooLarge)
        return ERRCODE_IO_GENERAL;
    switch (rc) {
    case CURLE_HTTP_RETURNED_ERROR:
        if (responseCode == 404 || responseCode == 410)
            return ERRCODE_IO_NOTEXISTS;
        if (responseCode == 401 || responseCode == 403 || responseCode == 407)
            return ERRCODE_IO_ACCESSDENIED;
        return ERRCODE_IO_GENERAL;
    case CURLE_REMOTE_FILE_NOT_FOUND: return ERRCODE_IO_NOTEXISTS;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED: return ERRCODE_IO_ACCESSDENIED;
    default: return ERRCODE_IO_GENERAL;
    }
}

} // namespace

CurlReadStream::CurlReadStream(const String& url, uint16_t mode, const ProxySettings& proxies)
{
    if (mode & (STREAM_WRITE | STREAM_TRUNC)) {
        SetError(ERRCODE_IO_ACCESSDENIED);
        return;
    }
    Fetch(url, proxies);
    QK_ASSERT(GetError() == ERRCODE_NONE || GetSize() == 0, "CurlReadStream",
              "a failed transfer leaves no bytes (1)");
}

void CurlReadStream::Fetch(const String& url, const ProxySettings& proxies)
{
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        SetError(ERRCODE_IO_GENERAL);
        return;
    }
    std::vector<uint8_t> bytes;
    Sink sink{&bytes};
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, STALL_TIMEOUT_SECONDS);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToSink);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    // Proxies from the session only, never from the environment.
    ApplyProxies(h, proxies, false);

    // The transfer runs on the library's pump, from a private main context
    // that this call iterates until the document is in: the caller asked for
    // a complete stream, and the wait sleeps in poll, never spinning.
    GMainContext* context = g_main_context_new();
    CURLcode result = CURLE_RECV_ERROR; // when the pump refuses the handle
    {
        CurlPump pump(context);
        if (pump.Start(h, [&result](CURLcode rc) { result = rc; }))
            pump.RunUntilIdle();
    }
    g_main_context_unref(context);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &m_responseCode);

    if (result != CURLE_OK || sink.tooLarge)
        SetError(ErrorFor(result, m_responseCode, sink.tooLarge));
    else {
        QK_ASSERT(bytes.size() <= MAX_DOCUMENT_SIZE, "CurlReadStream::Fetch",
                  "no document is held beyond the cap (2)");
        SetBytes(std::move(bytes));
    }
}

} // namespace qk::netkit
