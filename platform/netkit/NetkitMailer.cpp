// NetkitMailer: the core mailer's operation queue.
//
// Every operation is queued and started from a source on the main context,
// so no callback ever comes from inside the call that started it, and
// operations started from a callback simply wait their turn.
//
// Invariants:
//  1. At most one operation runs; each ends with exactly one final callback
//     (Finish), unless it was aborted or the mailer deleted.
//  2. After Abort nothing of the aborted operations calls back; a callback
//     may delete the mailer, and nothing of it is touched afterwards.
#include "platform/netkit/NetkitMailer.h"

#include "platform/netkit/NetkitGlobal.h"
#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/Assert.h"

namespace qk::netkit {

using Kind = MailOperation::Kind;

namespace {

// Builds an operation with only its kind, callback and data set; the other fields keep their
// defaults (empty server and user, number 0, null message and list) until the caller fills in what
// its kind needs.
MailOperation Operation(Kind kind, INetCoreMailerCallback cb, void* data)
{
    MailOperation op;
    op.kind = kind;
    op.callback = cb;
    op.data = data;
    return op;
}

} // namespace

// m_smtp and m_pop3 get the pump and this mailer as their sink. Both connections get the same
// proxies and timeout, and SetProxies only affects connections made after it, so it must happen
// here, before any Open.
NetkitMailer::NetkitMailer(const ProxySettings& proxies, unsigned timeoutMs)
    : m_smtp(m_pump, *this), m_pop3(m_pump, *this)
{
    NetkitGlobal::ObjectCreated();
    for (MailConnection* c : {&m_smtp.Connection(), &m_pop3.Connection()}) {
        c->SetProxies(proxies);
        c->SetTimeout(timeoutMs);
    }
}

// *m_alive is cleared first, so a Call still on the stack, from the callback that deletes the
// mailer, reads its own copy of the flag and touches nothing more. Destroying the pending idle
// source keeps OnRun from ever running on the freed object.
NetkitMailer::~NetkitMailer()
{
    *m_alive = false;
    if (m_run) {
        g_source_destroy(m_run);
        g_source_unref(m_run);
    }
    m_smtp.Abort();
    m_pop3.Abort();
    NetkitGlobal::ObjectDestroyed();
}

std::unique_ptr<INetCoreMIMEMessage> NetkitMailer::NewMessage()
{
    return std::make_unique<NetkitMessage>();
}

// A null callback is refused because every operation must end with a final callback. The operation
// is only queued here, so no callback can come from inside the calling function.
bool NetkitMailer::Queue(MailOperation op)
{
    if (!op.callback)
        return false;
    m_queue.push_back(std::move(op));
    ScheduleRun();
    return true;
}

bool NetkitMailer::OpenRecvConnection(const String& server, INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_OPEN, cb, data);
    op.server = server;
    // The empty check comes first, so an empty server returns false and queues nothing.
    return !server.empty() && Queue(std::move(op));
}

bool NetkitMailer::LoginRecvConnection(const String& user, const String& password,
                                       INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_LOGIN, cb, data);
    op.user = user;
    op.password = password;
    return Queue(std::move(op));
}

bool NetkitMailer::GetMessageList(std::vector<INetCoreMailerListEntry>& list,
                                  INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_LIST, cb, data);
    op.list = &list;
    return Queue(std::move(op));
}

bool NetkitMailer::RetrieveMessageHeader(uint32_t number, INetCoreMIMEMessage& message,
                                         INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_HEADER, cb, data);
    op.number = number;
    op.message = &message;
    // Number 0 is refused without queuing; the same check guards RetrieveMessage and
    // DeleteMessage.
    return number > 0 && Queue(std::move(op));
}

bool NetkitMailer::RetrieveMessage(uint32_t number, INetCoreMIMEMessage& message,
                                   INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_MESSAGE, cb, data);
    op.number = number;
    op.message = &message;
    return number > 0 && Queue(std::move(op));
}

bool NetkitMailer::DeleteMessage(uint32_t number, INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_DELETE, cb, data);
    op.number = number;
    return number > 0 && Queue(std::move(op));
}

bool NetkitMailer::CloseRecvConnection(INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::RECV_CLOSE, cb, data);
    return Queue(std::move(op));
}

bool NetkitMailer::OpenSendConnection(const String& server, INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::SEND_OPEN, cb, data);
    op.server = server;
    return !server.empty() && Queue(std::move(op));
}

bool NetkitMailer::SendMessage(INetCoreMIMEMessage& message, INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::SEND_MESSAGE, cb, data);
    op.message = &message;
    // Only this library's own messages are accepted, because RunNext later static_casts op.message
    // to NetkitMessage.
    return dynamic_cast<NetkitMessage*>(&message) && Queue(std::move(op));
}

bool NetkitMailer::CloseSendConnection(INetCoreMailerCallback cb, void* data)
{
    MailOperation op = Operation(Kind::SEND_CLOSE, cb, data);
    return Queue(std::move(op));
}

// Raising the serial makes a Call still in progress return false. Clearing the queue and the
// current operation means none of them reaches Finish. A pending m_run stays, and RunNext then
// finds an empty queue or runs operations queued after the abort.
void NetkitMailer::Abort()
{
    ++m_serial;
    m_queue.clear();
    m_current.reset();
    m_smtp.Abort();
    m_pop3.Abort();
}

void NetkitMailer::SetRecvTransferCallback(INetCoreMailerCallback cb, void* data)
{
    // When no callback is given, the data pointer is dropped too.
    m_recvProgress = {cb, cb ? data : nullptr};
}

void NetkitMailer::SetSendTransferCallback(INetCoreMailerCallback cb, void* data)
{
    m_sendProgress = {cb, cb ? data : nullptr};
}

// At most one idle source exists at a time. None is made while an operation runs, because Finish
// schedules the next one, or while the queue is empty. The source runs from the pump's context.
void NetkitMailer::ScheduleRun()
{
    if (m_run || m_current || m_queue.empty())
        return;
    m_run = g_idle_source_new();
    g_source_set_callback(m_run, &NetkitMailer::OnRun, this, nullptr);
    g_source_attach(m_run, m_pump.Context());
}

// m_run is released and cleared before RunNext, so a ScheduleRun during the run can make a new
// source. The attached source keeps its own reference until G_SOURCE_REMOVE destroys it.
gboolean NetkitMailer::OnRun(gpointer selfPtr)
{
    auto* self = static_cast<NetkitMailer*>(selfPtr);
    g_source_unref(self->m_run);
    self->m_run = nullptr;
    self->RunNext();
    return G_SOURCE_REMOVE;
}

// Takes the oldest operation and resets the transfer count. SEND_OPEN, SEND_MESSAGE and SEND_CLOSE
// go to SMTP, every other kind to POP3. The dialogue ends the operation later through Finish.
void NetkitMailer::RunNext()
{
    if (m_current || m_queue.empty())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_transferred = 0;
    const MailOperation& op = *m_current;
    switch (op.kind) {
    case Kind::SEND_OPEN: m_smtp.Open(op.server); return;
    case Kind::SEND_MESSAGE: m_smtp.Send(*static_cast<NetkitMessage*>(op.message)); return;
    case Kind::SEND_CLOSE: m_smtp.Close(); return;
    default: m_pop3.Run(op); return;
    }
}

// The alive flag and the serial are copied before the callback, because it may delete the mailer
// or call Abort. m_serial is only read when *alive is still true. Example: the callback aborts,
// the serial goes from 5 to 6, and false is returned. Empty text is passed as a null reply.
bool NetkitMailer::Call(INetCoreMailerCallback cb, void* data, int code, const std::string& text)
{
    QK_ASSERT(g_main_depth() > 0, "NetkitMailer::Call",
              "operations run and call back from the context only (1)");
    auto alive = m_alive;
    const uint64_t serial = m_serial;
    String reply(text);
    cb(this, code, text.empty() ? nullptr : &reply, data, nullptr);
    return *alive && serial == m_serial;
}

void NetkitMailer::Finish(int code, const std::string& text)
{
    QK_ASSERT(m_current, "NetkitMailer::Finish", "an operation ends with one final callback (1)");
    if (!m_current)
        return;
    // The operation is moved out and m_current is reset before calling back. This lets the
    // callback queue new work that can be scheduled, and keeps an abort inside the callback from
    // finding it.
    const MailOperation op = std::move(*m_current);
    m_current.reset();
    if (Call(op.callback, op.data, code, text))
        ScheduleRun(); // the next queued operation, from the context again
}

bool NetkitMailer::Notify(int code, const std::string& text)
{
    QK_ASSERT(m_current, "NetkitMailer::Notify",
              "nothing of an ended or aborted operation calls back (2)");
    if (!m_current)
        return false;
    // The operation stays current, so its dialogue can go on after a true result.
    return Call(m_current->callback, m_current->data, code, text);
}

bool NetkitMailer::Progress(uint64_t bytes)
{
    if (!m_current)
        return false;
    // The count is stored for GetTransferCount even when no progress callback is set. SEND_MESSAGE
    // reports through the send callback and every other kind through the receive callback.
    m_transferred = bytes;
    const bool sending = m_current->kind == Kind::SEND_MESSAGE;
    const Progressor& p = sending ? m_sendProgress : m_recvProgress;
    if (!p.callback)
        return true;
    return Call(p.callback, p.data, INETMAIL_OK, {});
}

} // namespace qk::netkit
