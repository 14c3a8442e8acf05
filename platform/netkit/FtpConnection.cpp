// FtpConnection: FTP requests as libcurl transfers. A listing asks for MLSD
// and falls back to LIST when the server does not know the command; the
// text is read by FtpListParser and filtered by the request's pattern. A
// retrieve writes into the request's QkLockBytes.
//
// A listener may release or abort the connection while it is told: the
// delivery loop touches nothing of it afterwards unless it is alive and was
// not aborted.
//
// Invariants:
//  1. Hints are delivered only from the connection's idle source, never from
//     a call of the connection or a request, nor from inside libcurl.
//  2. Every started request gets exactly one final hint (9, 13 or 14); Abort
//     drops the queue and the transfers, and nothing is delivered after it.
//  3. The account's password goes to curl as an option only: it is never
//     in a URL or an error text (only server replies are read, through the
//     header callback; curl's verbose output stays off).
//  4. Host and path from outside reach the URL only checked: the host as a
//     name or [v6] literal, the path percent-encoded, control characters
//     refused.
#include "platform/netkit/FtpConnection.h"

#include "platform/netkit/CurlProxy.h"
#include "platform/netkit/FtpListParser.h"
#include "platform/netkit/FtpRequest.h"
#include "platform/netkit/HostName.h"
#include "platform/tools/Assert.h"
#include "platform/tools/WildCard.h"

#include <algorithm>
#include <mutex>

namespace qk::netkit {

namespace {

std::mutex g_registryMutex;
std::map<uint32_t, FtpConnection*> g_registry;
std::atomic<uint32_t> g_nextId{1};

// The path percent-encoded ('/' kept); empty for a path that is not absolute
// or holds a control character.
std::string EncodePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return {};
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F)
            return {};
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out.append({'%', hex[c >> 4], hex[c & 15]});
    }
    return out;
}

// Bytes curl reads at once: large reads keep the loop's turns per megabyte few.
constexpr long RECEIVE_BUFFER = 512 * 1024;

unsigned Seconds(unsigned ms)
{
    return (ms + 999) / 1000;
}

// Server reply codes that mean "command not known / not allowed here".
bool IsUnknownCommand(int code)
{
    return code == 500 || code == 501 || code == 502 || code == 504;
}

} // namespace

uint32_t NewFtpId()
{
    return g_nextId++;
}

struct FtpConnection::Transfer {
    FtpConnection* connection = nullptr;
    CURL* easy = nullptr;
    QkRef<QkRefBase> keep; // the request, alive while it runs
    INetFTPRequest* request = nullptr;
    FtpListRequest* list = nullptr;
    FtpRetrieveRequest* fetch = nullptr;
    bool mlsd = false;
    std::string listing;
    uint64_t bytes = 0;
    uint64_t reported = 0;
    std::string lastReply;
    int lastCode = 0;
    bool tooLarge = false;
    uint64_t turn = 0;      // the pump's turn that turnBytes counts
    uint64_t turnBytes = 0; // stored in that turn
    bool paused = false;
    gint64 lastHeard = 0; // monotonic time of the server's last reply or data
};

FtpConnection::FtpConnection(const ProxySettings& proxies, unsigned timeoutMs)
    : m_id(NewFtpId()), m_proxies(proxies), m_timeoutMs(timeoutMs),
      m_pump(std::make_unique<CurlPump>())
{
    std::lock_guard lock(g_registryMutex);
    g_registry[m_id] = this;
}

FtpConnection::~FtpConnection()
{
    {
        std::lock_guard lock(g_registryMutex);
        g_registry.erase(m_id);
    }
    Abort();
}

FtpConnection* FtpConnection::Find(uint32_t id)
{
    std::lock_guard lock(g_registryMutex);
    auto it = g_registry.find(id);
    return it == g_registry.end() ? nullptr : it->second;
}

void FtpConnection::AddListener(INetTransferListener* listener)
{
    if (listener &&
        std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void FtpConnection::RemoveListener(INetTransferListener* listener)
{
    std::erase(m_listeners, listener);
}

void FtpConnection::Abort()
{
    ++m_serial;
    for (auto& [easy, transfer] : m_transfers) {
        m_pump->Cancel(easy);
        curl_easy_cleanup(easy);
    }
    m_transfers.clear();
    // A new pump: the old one's cached control connection goes with it.
    m_pump = std::make_unique<CurlPump>();
    m_hints.clear();
    m_retries.clear();
    for (GSource** source : {&m_deliver, &m_retry, &m_watchdog, &m_resume}) {
        if (*source) {
            g_source_destroy(*source);
            g_source_unref(*source);
            *source = nullptr;
        }
    }
    m_loggedIn = false;
}

QkRef<INetFTPListRequest> FtpConnection::NewListRequest(const String& pattern)
{
    return QkRef<INetFTPListRequest>(new FtpListRequest(*this, pattern));
}

QkRef<INetFTPRetrieveRequest> FtpConnection::NewRetrieveRequest()
{
    return QkRef<INetFTPRetrieveRequest>(new FtpRetrieveRequest(*this));
}

bool FtpConnection::StartList(FtpListRequest& request)
{
    return StartTransfer(request, &request, nullptr, true);
}

bool FtpConnection::StartRetrieve(FtpRetrieveRequest& request)
{
    return StartTransfer(request, nullptr, &request, false);
}

bool FtpConnection::StartTransfer(INetFTPRequest& request, FtpListRequest* list,
                                  FtpRetrieveRequest* fetch, bool mlsd)
{
    for (const auto& [easy, t] : m_transfers) {
        if (t->request == &request)
            return false; // already running
    }
    const std::string host = HostForUrl(m_host);
    std::string path = EncodePath(request.GetPath());
    if (host.empty() || path.empty() || m_port == 0)
        return false;
    if (list && path.back() != '/')
        path += '/';
    CURL* easy = curl_easy_init();
    if (!easy)
        return false;
    auto t = std::make_unique<Transfer>();
    t->connection = this;
    t->easy = easy;
    t->keep = QkRef<QkRefBase>(&request);
    t->request = &request;
    t->list = list;
    t->fetch = fetch;
    t->mlsd = mlsd;
    if (fetch && !mlsd)
        fetch->NewData();
    if (list)
        list->Entries() = INetFileInfoList();

    const std::string url = "ftp://" + host + ":" + std::to_string(m_port) + path;
    QK_ASSERT(url.find('@') == std::string::npos, "FtpConnection::StartTransfer",
              "the account never goes into the URL (3)");
    QK_ASSERT(IsCheckedUrl(url), "FtpConnection::StartTransfer",
              "host and path reach the URL only checked (4)");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!m_user.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_password.c_str());
    }
    if (list && mlsd)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(Seconds(m_timeoutMs)));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Seconds(m_timeoutMs)));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpConnection::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &FtpConnection::OnReply);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    ApplyProxies(easy, m_proxies, true);

    Transfer* raw = t.get();
    if (!m_pump->Start(easy, [this, raw](CURLcode rc) { Finished(*raw, rc); })) {
        curl_easy_cleanup(easy);
        return false;
    }
    raw->lastHeard = g_get_monotonic_time();
    m_transfers.emplace(easy, std::move(t));
    UpdateWatchdog();
    if (!m_loggedIn)
        Queue(0, INETHINT_CONNECTING);
    return true;
}

size_t FtpConnection::OnWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    FtpConnection& c = *t->connection;
    const size_t n = size * count;
    t->lastHeard = g_get_monotonic_time();
    if (t->list) {
        if (t->listing.size() + n > MAX_LISTING) {
            t->tooLarge = true;
            return 0;
        }
        t->listing.append(data, n);
        return n;
    }
    if (t->turn != c.m_pump->Turn()) {
        t->turn = c.m_pump->Turn();
        t->turnBytes = 0;
    }
    if (t->turnBytes >= TURN_BYTES) {
        // curl keeps the bytes and hands them over again when resumed.
        t->paused = true;
        c.ResumeLater();
        return CURL_WRITEFUNC_PAUSE;
    }
    QkLockBytes* target = t->fetch->GetData();
    curl_off_t announced = 0;
    if (t->bytes == 0 &&
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0)
        target->Reserve(static_cast<uint64_t>(announced)); // a hint: refused beyond the limit
    size_t written = 0;
    if (target->WriteAt(t->bytes, data, n, &written) != ERRCODE_NONE) {
        t->tooLarge = true;
        return 0;
    }
    t->bytes += written;
    t->turnBytes += written;
    if (t->bytes - t->reported >= PROGRESS_STEP) {
        t->reported = t->bytes;
        c.Queue(t->request->GetId(), INETHINT_DATA, t->bytes);
    }
    return n;
}

size_t FtpConnection::OnReply(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size *= count;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])))
        return size;
    t->lastReply = line;
    t->lastHeard = g_get_monotonic_time();
    t->lastCode = std::atoi(line.substr(0, 3).c_str());
    FtpConnection& c = *t->connection;
    if (t->lastCode == 230 && !c.m_loggedIn) {
        c.m_loggedIn = true;
        c.Queue(0, INETHINT_LOGGED_IN);
    } else if (t->lastCode == 150 || t->lastCode == 125) {
        c.Queue(0, INETHINT_TRANSFERRING);
    }
    return size;
}

void FtpConnection::Finished(Transfer& t, CURLcode rc)
{
    QK_ASSERT(m_transfers.count(t.easy) == 1, "FtpConnection::Finished",
              "a started request ends once, with one final hint (2)");
    std::unique_ptr<Transfer> owned = std::move(m_transfers[t.easy]);
    m_transfers.erase(t.easy);
    curl_easy_cleanup(t.easy);
    UpdateWatchdog();
    const uint32_t id = t.request->GetId();

    if (rc == CURLE_OK && !t.tooLarge) {
        if (t.list) {
            const WildCard pattern(t.list->GetPattern().empty() ? "*" : t.list->GetPattern());
            INetFileInfoList all = FtpListParser::ParseListing(t.listing, t.mlsd);
            INetFileInfoList& kept = t.list->Entries();
            for (size_t i = 0; i < all.Count(); ++i) {
                if (pattern.Matches(all.GetObject(i)->name))
                    kept.Insert(std::make_unique<INetFileInfo>(*all.GetObject(i)));
            }
            for (size_t i = 0; i < kept.Count(); ++i)
                Queue(id, INETHINT_DATA, 0, kept.GetObject(i), t.list);
            Queue(id, INETHINT_DONE, kept.Count(), nullptr, t.list);
        } else {
            if (t.bytes != t.reported)
                Queue(id, INETHINT_DATA, t.bytes);
            Queue(id, INETHINT_DONE, t.bytes, nullptr, t.fetch);
        }
        return;
    }
    // A server without MLSD: list again with LIST.
    if (t.list && t.mlsd && IsUnknownCommand(t.lastCode)) {
        // Started from the next turn of the loop: curl is done with the
        // failed transfer's sockets by then.
        m_retries.emplace_back(t.list);
        if (!m_retry) {
            m_retry = g_idle_source_new();
            g_source_set_callback(m_retry, &FtpConnection::OnRetry, this, nullptr);
            g_source_attach(m_retry, m_pump->Context());
        }
        return;
    }
    uint16_t code = INETHINT_REQUEST_FAILED;
    switch (rc) {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR: code = INETHINT_REQUEST_REFUSED; break;
    default: break;
    }
    if (t.tooLarge)
        m_errorText = t.list ? "the listing is too large" : "the file is too large to hold";
    else if ((code == INETHINT_REQUEST_REFUSED || rc == CURLE_LOGIN_DENIED) && !t.lastReply.empty())
        m_errorText = t.lastReply;
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        m_errorText = "time-out: the server did not answer";
    else
        m_errorText = curl_easy_strerror(rc);
    if (rc == CURLE_LOGIN_DENIED || rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT)
        m_loggedIn = false;
    Queue(id, code, 0, nullptr, t.keep.get());
}

void FtpConnection::Queue(uint32_t requestId, uint16_t code, uint64_t datum,
                          const INetFileInfo* info, QkRefBase* request)
{
    QueuedHint q;
    q.hint.nRequestId = requestId;
    q.hint.nCode = code;
    q.hint.nDatum = datum;
    q.hint.pFileInfo = info;
    q.request = QkRef<QkRefBase>(request);
    m_hints.push_back(std::move(q));
    if (!m_deliver) {
        m_deliver = g_idle_source_new();
        g_source_set_priority(m_deliver, G_PRIORITY_DEFAULT);
        g_source_set_callback(m_deliver, &FtpConnection::OnDeliver, this, nullptr);
        g_source_attach(m_deliver, m_pump->Context());
    }
}

gboolean FtpConnection::OnRetry(gpointer selfPtr)
{
    auto* self = static_cast<FtpConnection*>(selfPtr);
    g_source_unref(self->m_retry);
    self->m_retry = nullptr;
    std::vector<QkRef<FtpListRequest>> retries = std::move(self->m_retries);
    self->m_retries.clear();
    for (QkRef<FtpListRequest>& list : retries) {
        if (!self->StartTransfer(*list, list.get(), nullptr, false)) {
            self->m_errorText = "the listing could not be started again";
            self->Queue(list->GetId(), INETHINT_REQUEST_FAILED, 0, nullptr, list.get());
        }
    }
    return G_SOURCE_REMOVE;
}

void FtpConnection::UpdateWatchdog()
{
    if (!m_transfers.empty() && !m_watchdog) {
        m_watchdog = g_timeout_source_new(std::clamp(m_timeoutMs / 4, 50U, 1000U));
        g_source_set_callback(m_watchdog, &FtpConnection::OnWatchdog, this, nullptr);
        g_source_attach(m_watchdog, m_pump->Context());
    } else if (m_transfers.empty() && m_watchdog) {
        g_source_destroy(m_watchdog);
        g_source_unref(m_watchdog);
        m_watchdog = nullptr;
    }
}

// libcurl's own limits do not cover every wait (a server that never answers
// RETR), so silence is timed here: a transfer that heard nothing from the
// server for the time-out fails.
gboolean FtpConnection::OnWatchdog(gpointer selfPtr)
{
    auto* self = static_cast<FtpConnection*>(selfPtr);
    GSource* source = self->m_watchdog;
    const gint64 limit = g_get_monotonic_time() - gint64{self->m_timeoutMs} * 1000;
    std::vector<Transfer*> silent;
    for (auto& [easy, t] : self->m_transfers) {
        if (t->lastHeard < limit)
            silent.push_back(t.get());
    }
    for (Transfer* t : silent) {
        self->m_pump->Cancel(t->easy);
        self->Finished(*t, CURLE_OPERATION_TIMEDOUT); // queues hints only
    }
    if (self->m_watchdog != source)
        return G_SOURCE_REMOVE; // UpdateWatchdog ended this source
    return G_SOURCE_CONTINUE;
}

void FtpConnection::ResumeLater()
{
    if (!m_resume) {
        // At the default priority, like the host's own events: they take
        // turns, and neither can hold the other up for long.
        m_resume = g_idle_source_new();
        g_source_set_priority(m_resume, G_PRIORITY_DEFAULT);
        g_source_set_callback(m_resume, &FtpConnection::OnResume, this, nullptr);
        g_source_attach(m_resume, m_pump->Context());
    }
}

gboolean FtpConnection::OnResume(gpointer selfPtr)
{
    auto* self = static_cast<FtpConnection*>(selfPtr);
    g_source_unref(self->m_resume);
    self->m_resume = nullptr;
    std::vector<CURL*> paused;
    for (auto& [easy, t] : self->m_transfers) {
        if (t->paused)
            paused.push_back(easy);
    }
    // Resuming hands the kept bytes to OnWrite at once; the rest comes
    // through the pump. Nothing here can end a transfer or the connection.
    for (CURL* easy : paused) {
        Transfer& t = *self->m_transfers[easy];
        t.paused = false;
        t.turnBytes = 0;
        curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    return G_SOURCE_REMOVE;
}

gboolean FtpConnection::OnDeliver(gpointer self)
{
    static_cast<FtpConnection*>(self)->Deliver();
    return G_SOURCE_REMOVE;
}

void FtpConnection::Deliver()
{
    QK_ASSERT(g_main_depth() > 0, "FtpConnection::Deliver",
              "hints are delivered only from the connection's idle source (1)");
    // This source ends here; hints queued by a listener get a new one.
    g_source_unref(m_deliver);
    m_deliver = nullptr;
    std::deque<QueuedHint> hints = std::move(m_hints);
    m_hints.clear();
    const uint64_t serial = m_serial;
    // A listener may release the last reference.
    QkRef<QkRefBase> self(this);
    for (QueuedHint& q : hints) {
        const std::vector<INetTransferListener*> listeners = m_listeners;
        for (INetTransferListener* l : listeners) {
            if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
                continue;
            l->Notify(*this, q.hint);
            if (serial != m_serial)
                return;
        }
    }
}

} // namespace qk::netkit
