// SmtpMailServer: sending through SMTP, fetching through POP3, each wait a
// loop over the GLib default context with a time limit and the host's cancel.
#include "mail/SmtpMailServer.h"

#include "mail/IncomingMail.h"
#include "mail/MailDialog.h"
#include "mail/MailFolderManager.h"
#include "mail/MailLoginDialog.h"
#include "mail/MailSystem.h"
#include "mail/MimeConversion.h"
#include "mail/OutgoingMail.h"
#include "mail/TaskStatusBar.h"
#include "platform/framework/ZfxCancelManager.h"
#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetSession.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>
#include <deque>
#include <glib.h>

namespace qk {

namespace {

// This also bounds how late a wait notices its deadline or a cancel: about this much past it at
// most.
constexpr guint WAKE_MS = 50; // how often a wait looks at the cancel query

// The error box of a send without a sending server.
constexpr const char* NO_SERVER_NAME = "Es wurde kein Servername angegeben";

// What the compose dialog does not offer for this driver.
constexpr uint8_t SEND_DIALOG_HIDDEN =
    MailDialog::HIDE_PRIORITY | MailDialog::HIDE_RECEIPT | MailDialog::HIDE_ATTACH;

// Controls (a line break above all) become blanks in header texts.
String HeaderSafe(const String& text)
{
    String out = text;
    // For example, the subject "Hi\r\nBcc: x" becomes "Hi  Bcc: x", which stays on one header
    // line.
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return out;
}

// The tables' types as they may go on the wire.
String WireContentType(const String& type)
{
    // The type tables spell the octet-stream type this way, and it goes on the wire under the
    // standard name. A bare subtype such as "pdf" becomes "application/pdf".
    if (type == "application/octect-stream")
        return "application/octet-stream";
    if (type.find('/') == String::npos)
        return "application/" + type;
    return type;
}

// Joins the names of one role, comma-separated and in receiver order, each cleaned by HeaderSafe;
// the result is empty when no receiver has the role. For example, To a, Cc b, To c with MAILRCV_TO
// gives "a,c".
String JoinReceivers(const OutgoingMail& mail, MailReceiverRole role)
{
    String out;
    for (uint16_t n = 0; n < mail.GetReceiverCount(); ++n) {
        if (mail.GetReceiverRole(n) != role)
            continue;
        if (!out.empty())
            out += ',';
        out += HeaderSafe(mail.GetReceiverName(n));
    }
    return out;
}

String Replaced(String text, const String& what, const String& with)
{
    // The search goes on past the inserted text, so a replacement that contains `what` is not
    // replaced again: "%1-%1" with "%1" to "x%1y" gives "x%1y-x%1y", and the loop ends.
    for (size_t at = text.find(what); at != String::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The holder owns the memory stream that the message uses as its document, so both live as long as
// any pointer to the holder. The answer is null when the mailer makes no message.
std::shared_ptr<MimeMessageHolder> NewMemoryMessage(INetCoreMailer& mailer)
{
    auto holder = std::make_shared<MimeMessageHolder>();
    holder->stream = std::make_unique<QkMemoryStream>();
    holder->message = mailer.NewMessage();
    if (!holder->message)
        return nullptr;
    holder->message->SetDocumentStream(holder->stream.get());
    return holder;
}

} // namespace

std::unique_ptr<SmtpMailServer>
SmtpMailServer::Create(const MailSystem& system, INetSession* session, const MailInfoHeader& header)
{
    // Without a session, or when the session gives no mailer, the caller gets null.
    if (!session)
        return nullptr;
    WaitCursor wait;
    INetSessionRef ref(session);
    std::unique_ptr<INetCoreMailer> mailer = session->NewMailer();
    if (!mailer)
        return nullptr;
    return std::make_unique<SmtpMailServer>(system, std::move(mailer), header);
}

// User and password always come from the header. The header's servers replace those of the
// system's SMTP settings only when they are given.
SmtpMailServer::SmtpMailServer(const MailSystem& system, std::unique_ptr<INetCoreMailer> mailer,
                               const MailInfoHeader& header)
    : MailServer(system), m_mailer(std::move(mailer)), m_lastFetchedId(header.lastId)
{
    m_driver = MAILDRIVER_SMTP;
    m_folderKey = header.folderKey;
    m_deleteAfterFetch = header.deleteAfterFetch != 0;
    system.GetMailSmtpInfo(&m_info);
    m_info.user = header.user;
    m_info.password = header.password;
    m_user = header.user;
    if (!header.sendServer.empty())
        m_info.sendServer = header.sendServer;
    if (!header.recvServer.empty())
        m_info.recvServer = header.recvServer;
    m_loggedIn = 1;
}

SmtpMailServer::~SmtpMailServer()
{
    // No callback may come once the server is gone: abort synchronously.
    if (m_mailer)
        m_mailer->Abort();
    m_loggedIn = 0;
    ClearList();
}

// The short limit bounds connecting, logging in, listing, header reads, deletions and closing; the
// long one bounds a send and each whole message fetched.
void SmtpMailServer::SetTimeLimits(uint32_t shortMs, uint32_t longMs)
{
    m_shortMs = shortMs;
    m_longMs = longMs;
}

// Runs the default context until *done is set (m_done unless given), the host cancels, or the
// deadline passes. m_waitMs is kept so that RecvTransferCallback can push the deadline out.
SmtpMailServer::Wait SmtpMailServer::WaitFor(uint32_t ms, bool withCancel, const bool* done)
{
    if (!done)
        done = &m_done;
    m_waitMs = ms;
    m_deadline = g_get_monotonic_time() + gint64(ms) * 1000;
    // The host cancels through its cancel manager (or the cancel query).
    std::unique_ptr<ZfxCancellable> cancellable;
    if (withCancel)
        cancellable = std::make_unique<ZfxCancellable>(m_system->GetCancelManager(), "TX!");
    // The timer only wakes the blocking iteration every WAKE_MS, so cancel and deadline are
    // checked even when no other event comes.
    guint tick = g_timeout_add(
        WAKE_MS, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    Wait result = Wait::DONE;
    // When *done is already set, the loop is skipped and DONE is answered without touching the
    // connection.
    while (!*done) {
        if (withCancel && (cancellable->IsCancelled() || (m_cancelQuery && m_cancelQuery()))) {
            result = Wait::CANCELLED;
            break;
        }
        if (g_get_monotonic_time() >= m_deadline) {
            result = Wait::TIMED_OUT;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(tick);
    if (result != Wait::DONE) {
        // Drops the connections: no late callback, and nothing half done
        // is taken for complete.
        m_mailer->Abort();
        m_connected = false;
    }
    return result;
}

// For code 550 with the text "no such user", the log grows by "ReplyCode = 550\nno such user\n".
void SmtpMailServer::LogReply(int code, const String* text)
{
    m_replyLog += "ReplyCode = " + std::to_string(code) + "\n";
    if (text)
        m_replyLog += *text;
    m_replyLog += "\n";
}

void SmtpMailServer::ShowStatus(const String& text)
{
    if (TaskStatusBar* bar = m_system->GetApplTaskBar())
        bar->ShowStatusText(text);
}

// Nothing is shown while m_statusText is empty; otherwise each "%size" in it becomes the byte
// count.
void SmtpMailServer::ShowProgress(uint64_t bytes)
{
    if (!m_statusText.empty())
        ShowStatus(Replaced(m_statusText, "%size", std::to_string(bytes)));
}

// When PrepareSend yields a value, that value is returned and nothing is sent.
int32_t SmtpMailServer::Send(OutgoingMail& mail)
{
    if (const std::optional<int32_t> answer = PrepareSend(mail, SEND_DIALOG_HIDDEN))
        return *answer;
    m_errorCode = Sending_Impl(mail);
    return m_errorCode;
}

String SmtpMailServer::GetAddresses(Window* parent, const String& addresses)
{
    return RunAddressDialog(parent, addresses);
}

MailAddressBook SmtpMailServer::GetDirectory()
{
    return HostDirectory();
}

// Drives one send through a chain of callbacks: OpenSendConnection leads to SendOpenCallback,
// which builds and starts the message; SendMailCallback collects refused recipients and closes the
// connection; CloseCallback sets m_done, which ends the wait. MAILERR_OK stays only when no step
// reported a failure.
int32_t SmtpMailServer::Sending_Impl(OutgoingMail& mail)
{
    m_done = false;
    m_errorCode = MAILERR_OK;
    m_refused.clear();
    // The callbacks only append to these, so what a previous send left is cleared first.
    m_replyLog.clear();
    if (m_info.sendServer.empty()) {
        m_replyLog = "no sending server\n";
        ErrorBox(Application::GetAppWindow(), WB_OK | WB_DEF_OK, NO_SERVER_NAME).Execute();
        return MAILERR_CANCELLED;
    }
    {
        // The application is in its wait state while the mail goes, and
        // leaves it however the send ends, before any box is shown.
        WaitCursor wait;
        m_sending = &mail;
        m_statusText =
            Replaced(m_system->GetText(STR_MAIL_SENDING), "%1", HeaderSafe(mail.GetSubject()));
        ShowProgress(0);
        // If the connection cannot even be started, m_done is set at once, so WaitFor answers DONE
        // without waiting and MAILERR_FAILED stands.
        if (!m_mailer->OpenSendConnection(m_info.sendServer, &SendOpenCallback, this)) {
            m_replyLog += "SendOpenConnection failed\n";
            m_errorCode = MAILERR_FAILED;
            m_done = true;
        }
        Wait w = WaitFor(m_longMs, true);
        if (w == Wait::CANCELLED)
            m_errorCode = MAILERR_CANCELLED;
        else if (w == Wait::TIMED_OUT)
            m_errorCode = MAILERR_FAILED;
        // m_sendParts holds the built message's parts and their streams through the whole wait;
        // they are released only after it.
        m_sending = nullptr;
        m_sendParts.clear();
    }
    m_statusText.clear();
    ShowStatus(String());
    // All refused recipients are shown in one box. The send still counts as successful when the
    // final reply was a success; any failure is then reported as MAILERR_CANCELLED instead.
    if (!m_refused.empty()) {
        ErrorBox(Application::GetDefDialogParent(), WB_OK | WB_DEF_OK, m_refused).Execute();
        if (m_errorCode != MAILERR_OK)
            m_errorCode = MAILERR_CANCELLED;
    }
    if (m_errorCode == MAILERR_OK) {
        mail.SetSent(true);
        Hint(MAILACTION_SENT, &mail);
    }
    return m_errorCode;
}

// Builds the wire message for m_sending and starts sending it. An alternative message without
// attachments goes as it is. With neither alternative nor attachments, the root itself is the
// text/plain body. Otherwise the root is multipart mixed: first the alternative message or a new
// text part, then one child per attachment. Every part made here is kept in m_sendParts.
bool SmtpMailServer::BuildMessage()
{
    OutgoingMail& mail = *m_sending;
    m_sendParts.clear();
    const bool hasAttachments = mail.GetAttachCount() > 0;
    std::shared_ptr<INetCoreMIMEMessage> alternative = mail.GetAlternativeMessageRef();
    INetCoreMIMEMessage* top = nullptr;
    if (alternative && !hasAttachments) {
        top = alternative.get();
    } else {
        std::shared_ptr<MimeMessageHolder> root = NewMemoryMessage(*m_mailer);
        if (!root)
            return false;
        m_sendParts.push_back(root);
        top = root->message.get();
        INetCoreMIMEMessage* textPart = top;
        if (hasAttachments || alternative) {
            top->SetMessageKind(INETMSG_KIND_MIXED);
            if (alternative) {
                top->AttachChild(*alternative);
                textPart = nullptr;
            } else {
                std::shared_ptr<MimeMessageHolder> text = NewMemoryMessage(*m_mailer);
                if (!text)
                    return false;
                m_sendParts.push_back(text);
                textPart = text->message.get();
                top->AttachChild(*textPart);
            }
        }
        if (textPart) {
            textPart->SetContentType("text/plain; charset=UTF-8");
            QkStream* s = textPart->GetDocumentStream();
            s->Write(mail.GetBody().data(), mail.GetBody().size());
            // Rewinds after writing the body, so the message is read from its first byte.
            s->Seek(0);
        }
        for (uint16_t n = 0; n < mail.GetAttachCount(); ++n) {
            auto part = std::make_shared<MimeMessageHolder>();
            const std::string file = mail.GetAttachFile(n);
            auto stream = std::make_unique<QkFileStream>(file, STREAM_READ);
            part->message = m_mailer->NewMessage();
            // An attachment that cannot be opened fails the whole message; SendOpenCallback then
            // closes the connection.
            if (!stream->IsOpen() || !part->message) {
                m_replyLog += "attachment cannot be read\n";
                return false;
            }
            part->stream = std::move(stream);
            part->message->SetDocumentStream(part->stream.get());
            String name = HeaderSafe(mail.GetAttachName(n));
            // The name goes between the quotes of filename="..."; a quote inside it would end the
            // parameter early.
            std::erase(name, '"');
            // The extension is what follows the last dot of the path, unless a '/' comes after
            // that dot: "/tmp/report.pdf" gives "pdf", and "/tmp/v1.2/report" gives none.
            size_t dot = file.rfind('.');
            String ext = dot == std::string::npos || file.find('/', dot) != std::string::npos
                             ? String()
                             : String(file.substr(dot + 1));
            part->message->SetContentType(WireContentType(MailServer::GetContentType4Ext(ext)));
            part->message->SetContentDisposition("attachment; filename=\"" + name + "\"");
            m_sendParts.push_back(part);
            top->AttachChild(*part->message);
        }
    }
    // The sender and the receivers are cleaned as well, so no line break from the mail or the
    // settings starts a header line of its own.
    top->SetFrom(HeaderSafe(m_info.sender));
    top->SetSubject(HeaderSafe(mail.GetSubject()));
    top->SetTo(JoinReceivers(mail, MAILRCV_TO));
    top->SetCc(JoinReceivers(mail, MAILRCV_CC));
    top->SetBcc(JoinReceivers(mail, MAILRCV_BCC)); // envelope only
    // Priority goes out as 2 for high, 4 for low and 3 otherwise: a high-priority mail with a
    // receipt request gives "1#2", a normal one without a request "0#3".
    const int priority = mail.GetPriority() == MAILPRIO_HIGH  ? 2
                         : mail.GetPriority() == MAILPRIO_LOW ? 4
                                                              : 3;
    top->SetReceiptPriority(String(mail.IsReceiptRequested() ? "1#" : "0#") +
                            std::to_string(priority));
    return m_mailer->SendMessage(*top, &SendMailCallback, this);
}

int SmtpMailServer::SendOpenCallback(INetCoreMailer*, int code, String* text, void* data, void*)
{
    auto* self = static_cast<SmtpMailServer*>(data);
    // A reply outside 2xx (421, for example) ends the send before anything is built: the code is
    // logged, and the wait ends with MAILERR_FAILED.
    if (code / 100 != 2) {
        self->LogReply(code, text);
        self->m_errorCode = MAILERR_FAILED;
        self->m_done = true;
        return 0;
    }
    // When the message cannot be built, the connection is still closed, and the wait ends in
    // CloseCallback; if closing cannot start, m_done is set here.
    if (!self->BuildMessage()) {
        self->m_errorCode = MAILERR_FAILED;
        if (!self->m_mailer->CloseSendConnection(&CloseCallback, self))
            self->m_done = true;
    }
    return 0;
}

int SmtpMailServer::SendMailCallback(INetCoreMailer*, int code, String* text, void* data, void*)
{
    auto* self = static_cast<SmtpMailServer*>(data);
    if (code == SMTP_RCPT_BUSY || code == SMTP_RCPT_UNKNOWN || code == SMTP_RCPT_BAD_NAME) {
        // One refused recipient; the final answer follows.
        self->LogReply(code, text);
        if (text)
            self->m_refused += *text + "\n";
        return 0;
    }
    // Any other final reply outside 2xx is logged. No reply at all counts as MAILERR_FAILED; every
    // other code counts as MAILERR_CANCELLED.
    if (code / 100 != 2) {
        self->LogReply(code, text);
        self->m_errorCode = code == INETMAIL_NO_REPLY ? MAILERR_FAILED : MAILERR_CANCELLED;
    }
    // The connection is closed after the final reply, whatever it was.
    if (!self->m_mailer->CloseSendConnection(&CloseCallback, self))
        self->m_done = true;
    return 0;
}

int SmtpMailServer::CloseCallback(INetCoreMailer*, int, String*, void* data, void*)
{
    static_cast<SmtpMailServer*>(data)->m_done = true;
    return 0;
}

// Shared by the POP3 steps run through RunRecv: the reply code goes to m_result, and m_done ends
// the current wait.
int SmtpMailServer::RecvCallback(INetCoreMailer*, int code, String*, void* data, void*)
{
    auto* self = static_cast<SmtpMailServer*>(data);
    self->m_result = code;
    self->m_done = true;
    return 0;
}

// Each chunk of data moves the deadline to a full m_waitMs from now, so the limit bounds a pause
// in the transfer, not the whole transfer. With 60000 ms, a download that delivers data every few
// seconds never times out.
int SmtpMailServer::RecvTransferCallback(INetCoreMailer*, int, String*, void* data, void*)
{
    auto* self = static_cast<SmtpMailServer*>(data);
    self->m_deadline = g_get_monotonic_time() + gint64(self->m_waitMs) * 1000;
    self->ShowProgress(self->m_mailer->GetTransferCount());
    return 0;
}

// Each fetch reports to the Fetch record passed as data, so two fetches in flight keep their own
// result and done flag.
int SmtpMailServer::FetchCallback(INetCoreMailer*, int code, String*, void* data, void*)
{
    auto* fetch = static_cast<Fetch*>(data);
    fetch->result = code;
    fetch->done = true;
    return 0;
}

// The record is reset first. started stays false when no message can be made or the request cannot
// be sent; WaitFetch then fails at once.
bool SmtpMailServer::StartFetch(uint32_t number, Fetch& fetch)
{
    fetch = Fetch();
    fetch.message = NewMemoryMessage(*m_mailer);
    fetch.started = fetch.message && m_mailer->RetrieveMessage(number, *fetch.message->message,
                                                               &FetchCallback, &fetch);
    return fetch.started;
}

bool SmtpMailServer::WaitFetch(const Fetch& fetch)
{
    if (!fetch.started)
        return false;
    const Wait w = WaitFor(m_longMs, true, &fetch.done);
    if (w == Wait::CANCELLED)
        m_errorCode = MAILERR_CANCELLED;
    else if (w == Wait::TIMED_OUT)
        m_errorCode = MAILERR_FAILED;
    // True only when the wait ended normally and the mailer answered INETMAIL_OK; a cancel or a
    // timeout also sets m_errorCode.
    return w == Wait::DONE && fetch.result == INETMAIL_OK;
}

// %1 is the subject, or the mail's number when the mail is unnamed, and %2 is the size: for
// unnamed mail 3 of 2048 bytes, these are "3" and "2048".
String SmtpMailServer::ReceivingText(const Pending& mail, bool named) const
{
    // Without its header read, a mail is named by its number.
    const String name = named ? HeaderSafe(mail.subject) : String(std::to_string(mail.number));
    return Replaced(Replaced(m_system->GetText(STR_MAIL_RECEIVING), "%1", name), "%2",
                    std::to_string(mail.size));
}

// Runs one POP3 step: clears m_done and m_result, starts the step and waits up to ms. When start
// answers false, nothing is awaited and m_errorCode stays as it was.
bool SmtpMailServer::RunRecv(const std::function<bool()>& start, uint32_t ms)
{
    m_done = false;
    m_result = 0;
    if (!start())
        return false;
    Wait w = WaitFor(ms, true);
    if (w == Wait::CANCELLED)
        m_errorCode = MAILERR_CANCELLED;
    else if (w == Wait::TIMED_OUT)
        m_errorCode = MAILERR_FAILED;
    return w == Wait::DONE && m_result == INETMAIL_OK;
}

// opened tells whether the connection itself came up, so that DoOpen_Impl can tell a missing
// server from a refused login. Any failure aborts the connection.
bool SmtpMailServer::Login(bool& opened)
{
    ShowStatus(m_system->GetText(STR_MAIL_CONNECTING));
    opened = RunRecv(
        [&] { return m_mailer->OpenRecvConnection(m_info.recvServer, &RecvCallback, this); },
        m_shortMs);
    const bool connected = opened && RunRecv(
                                         [&] {
                                             return m_mailer->LoginRecvConnection(
                                                 m_info.user, m_info.password, &RecvCallback, this);
                                         },
                                         m_shortMs);
    ShowStatus(String());
    if (!connected)
        m_mailer->Abort();
    return connected;
}

// An empty user fails without a box, and a missing password is asked for first. After each failed
// login, the user is asked whether to try again and then asked for the password anew. The loop
// ends on success, on cancel, when no connection came up, or when a box or the dialog is declined.
bool SmtpMailServer::DoOpen_Impl()
{
    if (m_connected)
        return true;
    Window* parent = Application::GetDefDialogParent();
    if (m_info.recvServer.empty()) {
        InfoBox(parent, m_system->GetText(STR_MAIL_NO_RECV_SERVER)).Execute();
        return false;
    }
    if (m_info.user.empty())
        return false;
    if (m_info.password.empty() && !DoLoginDlg_Impl(parent))
        return false;
    for (;;) {
        // Reset on each attempt, so that after a failure it tells a cancel apart from a refused
        // login.
        m_errorCode = MAILERR_OK;
        bool opened = false;
        if (Login(opened)) {
            m_connected = true;
            return true;
        }
        // Without a resource manager the attempt ends without asking, as DoLoginDlg_Impl also
        // refuses then.
        if (m_errorCode == MAILERR_CANCELLED || !m_system->GetResMgr())
            return false;
        if (!opened) {
            // No server to log in to: asking for the password again is no help.
            InfoBox(parent, m_system->GetText(STR_MAIL_NO_RECV_CONNECTION)).Execute();
            return false;
        }
        QueryBox again(parent, WB_YES_NO | WB_DEF_YES, m_system->GetText(STR_MAIL_LOGIN_AGAIN));
        if (again.Execute() != RET_YES)
            return false;
        // The old password is cleared before the dialog, so a cancelled dialog leaves none stored.
        m_info.password.clear();
        if (!DoLoginDlg_Impl(parent))
            return false;
    }
}

// The user field starts with the current user and the password field starts empty. Nothing changes
// unless the dialog ends with OK, and a field the dialog lacks leaves its value as it was.
bool SmtpMailServer::DoLoginDlg_Impl(Window* parent)
{
    if (!m_system->GetResMgr())
        return false;
    MailLoginDialog dlg(parent, *m_system, MAILDRIVER_SMTP, m_system->GetText(STR_MAILDRIVER_SMTP));
    dlg.HideControls(MailLoginDialog::HIDE_CHECKBOX);
    if (Edit* user = dlg.GetUserField())
        user->SetText(m_info.user);
    dlg.ClearPassword();
    if (dlg.Execute() != RET_OK)
        return false;
    if (dlg.GetUserField())
        m_info.user = dlg.GetUserField()->GetText();
    if (dlg.GetPasswordField())
        m_info.password = dlg.GetPasswordField()->GetText();
    return true;
}

// False when not connected or when QUIT fails; either way, the connection counts as closed
// afterwards.
bool SmtpMailServer::CloseRecv()
{
    if (!m_connected)
        return false;
    // QUIT makes the deletions take effect.
    ShowStatus(m_system->GetText(STR_MAIL_CLOSING));
    const bool quit =
        RunRecv([&] { return m_mailer->CloseRecvConnection(&RecvCallback, this); }, m_shortMs);
    m_connected = false;
    ShowStatus(String());
    return quit;
}

// An empty id is never known, so a message without an id never stops the header scan. The list is
// searched from its end, where the latest fetched mails are.
bool SmtpMailServer::IsKnown(const String& id, const MessageRefList& list) const
{
    if (id.empty())
        return false;
    if (m_fetchedIds.count(id))
        return true;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->mail && (*it)->mail->GetMessageId() == id)
            return true;
    }
    return false;
}

// Fetches new mails into list. Without bAppend, the old entries are detached and dropped first; an
// empty own list is first filled from the local mails. The server is then listed, the new messages
// are found and fetched oldest first, and each is converted, stored and perhaps deleted on the
// server. QUIT comes last.
void SmtpMailServer::LoadMailList(MessageRefList& list, bool bAppend)
{
    m_errorCode = MAILERR_OK;
    if (!bAppend) {
        for (auto& entry : list)
            if (entry->mail)
                entry->mail->Detach();
        list.clear();
    }
    if (list.empty() && &list == &m_list)
        LoadLocalMails();
    if (!m_connected && !DoOpen_Impl())
        return;

    std::vector<INetCoreMailerListEntry> entries;
    if (!RunRecv([&] { return m_mailer->GetMessageList(entries, &RecvCallback, this); },
                 m_shortMs)) {
        CloseRecv();
        return;
    }
    // The mark is the last fetched id or, failing that, the id of the list's last mail.
    String mark = m_lastFetchedId;
    if (mark.empty() && !list.empty() && list.back()->mail)
        mark = list.back()->mail->GetMessageId();

    // With nothing fetched before, every listed message is new: no header
    // needs reading first. Otherwise newest to oldest, up to the last
    // fetched one: what is new.
    std::deque<Pending> pending;
    const bool allNew = mark.empty() && m_fetchedIds.empty() &&
                        std::none_of(list.begin(), list.end(), [](const auto& e) {
                            return e->mail && !e->mail->GetMessageId().empty();
                        });
    if (allNew) {
        for (const INetCoreMailerListEntry& e : entries)
            pending.push_back({e.number, e.size, String(), String()});
    }
    // For server entries 1 to 5 and a mark equal to the id of 3, the headers of 5, 4 and 3 are
    // read, and pending becomes 4, 5. A header that cannot be read ends the scan; what was found
    // so far is still fetched.
    for (auto it = entries.rbegin(); !allNew && it != entries.rend(); ++it) {
        std::shared_ptr<MimeMessageHolder> header = NewMemoryMessage(*m_mailer);
        if (!header || !RunRecv(
                           [&] {
                               return m_mailer->RetrieveMessageHeader(it->number, *header->message,
                                                                      &RecvCallback, this);
                           },
                           m_shortMs))
            break;
        const String id = header->message->GetMessageId();
        if ((!mark.empty() && id == mark) || IsKnown(id, list))
            break;
        pending.push_front({it->number, it->size, id, header->message->GetSubject()});
    }

    // One folder manager serves the whole fetch. Without a factory or a key, nothing is stored,
    // and so nothing is deleted on the server either.
    std::unique_ptr<MailFolderManager> folders =
        m_folderFactory && !m_folderKey.empty() ? m_folderFactory(m_folderKey) : nullptr;
    m_mailer->SetRecvTransferCallback(&RecvTransferCallback, this);
    // Oldest first; the mark advances one stored mail at a time. The next
    // mail is asked for before this one is converted and stored, so that the
    // server sends it meanwhile; a deletion still waits for the store, and
    // the status line names the mail on the way from its request on.
    auto current = std::make_unique<Fetch>();
    auto next = std::make_unique<Fetch>();
    if (!pending.empty()) {
        m_statusText = ReceivingText(pending.front(), !allNew);
        ShowProgress(0);
        StartFetch(pending.front().number, *current);
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        // A failed fetch, or a connection already dropped by an aborted wait, ends the loop with
        // at least MAILERR_FAILED.
        if (!m_connected || !WaitFetch(*current)) {
            if (m_errorCode == MAILERR_OK)
                m_errorCode = MAILERR_FAILED;
            break;
        }
        const std::shared_ptr<MimeMessageHolder> message = current->message;
        // "...: <bytes>" becomes "...: arrived".
        const size_t colon = m_statusText.rfind(':');
        // The min keeps the cut inside the text when the colon is its last character.
        if (colon != String::npos)
            ShowStatus(m_statusText.substr(0, std::min(colon + 2, m_statusText.size())) +
                       m_system->GetText(STR_MAIL_ARRIVED));
        if (i + 1 < pending.size()) {
            m_statusText = ReceivingText(pending[i + 1], !allNew);
            ShowProgress(0);
            // One turn of the loop sends the request (the mailer starts its
            // operations from the context).
            if (StartFetch(pending[i + 1].number, *next))
                g_main_context_iteration(nullptr, FALSE);
        }
        OutgoingMail mail;
        ExtractMailFromMessage(message, m_mailer.get(), true, mail);
        // Without a header read, the id comes from the fetched message itself.
        const String id = allNew ? message->message->GetMessageId() : p.id;
        auto entry = std::make_unique<MessageRef>();
        entry->number = p.number;
        entry->id = id;
        entry->mail = std::make_shared<IncomingMail>(entry.get(), this, mail);
        bool stored = folders && folders->AddMail(*entry->mail, MAILFOLDER_RECEIVED) != 0;
        list.push_back(std::move(entry));
        // A mail without an id neither moves the mark nor is remembered.
        if (!id.empty()) {
            m_fetchedIds.insert(id);
            m_lastFetchedId = id;
            SetLastId(id);
        }
        if (stored && m_deleteAfterFetch) {
            const uint32_t number = p.number;
            RunRecv([&] { return m_mailer->DeleteMessage(number, &RecvCallback, this); },
                    m_shortMs);
        }
        // The finished record becomes next and is reset for the mail after the coming one.
        std::swap(current, next);
    }
    m_mailer->SetRecvTransferCallback(nullptr, nullptr);
    m_statusText.clear();
    ShowStatus(m_system->GetText(STR_MAIL_FETCHED));
    CloseRecv();
}

// A mail already fetched is copied without going to the server. Otherwise the whole message is
// fetched with the long limit, and both refs get its id and are marked unread.
void SmtpMailServer::LoadMailAttributes(MessageRef* ref, MessageRef* ref2, OutgoingMail& mail, bool)
{
    if (!ref)
        return;
    if (ref->mail) {
        // Only the Mail part is assigned; the dialog flag of mail stays as it was.
        static_cast<Mail&>(mail) = *ref->mail;
        return;
    }
    if (!m_connected && !DoOpen_Impl())
        return;
    std::shared_ptr<MimeMessageHolder> message = NewMemoryMessage(*m_mailer);
    if (!message || !RunRecv(
                        [&] {
                            return m_mailer->RetrieveMessage(ref->number, *message->message,
                                                             &RecvCallback, this);
                        },
                        m_longMs)) {
        if (m_errorCode == MAILERR_OK)
            m_errorCode = MAILERR_FAILED;
        return;
    }
    ExtractMailFromMessage(message, m_mailer.get(), true, mail);
    for (MessageRef* r : {ref, ref2}) {
        if (r) {
            r->id = message->message->GetMessageId();
            r->unread = 1;
        }
    }
}

// The local copy in the received folder is flagged read first when a folder can be made; the base
// class gives the answer.
bool SmtpMailServer::MarkMailAsRead(MessageRef* ref)
{
    if (ref && ref->mail && m_folderFactory && !m_folderKey.empty()) {
        if (std::unique_ptr<MailFolderManager> folders = m_folderFactory(m_folderKey))
            folders->SetReadFlag(*ref->mail, MAILFOLDER_RECEIVED, 1);
    }
    return MailServer::MarkMailAsRead(ref);
}

// Nothing is removed from the list unless the local copy could be moved out of the received
// folder.
bool SmtpMailServer::RemoveMail(MessageRef* ref)
{
    if (!ref || !ref->mail || !m_folderFactory || m_folderKey.empty())
        return false;
    std::unique_ptr<MailFolderManager> folders = m_folderFactory(m_folderKey);
    if (!folders || folders->MoveMail(*ref->mail, MAILFOLDER_RECEIVED, 3) == 0)
        return false;
    return MailServer::RemoveMail(ref);
}

// Every header is read, newest first, to find the numbers of the messages whose id is in ids;
// those messages are then deleted. A failed header read stops the scan, but the numbers found so
// far are still deleted.
int32_t SmtpMailServer::DeleteFromServer(QkStringsDtor* ids)
{
    if (!ids || (!m_connected && !DoOpen_Impl()))
        return 0;
    std::vector<INetCoreMailerListEntry> entries;
    if (!RunRecv([&] { return m_mailer->GetMessageList(entries, &RecvCallback, this); },
                 m_shortMs)) {
        CloseRecv();
        return 0;
    }
    // 1 only when every message was looked at and each one named is gone:
    // its deletion accepted, and the session ended with QUIT.
    bool deleted = true;
    std::vector<uint32_t> numbers;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::shared_ptr<MimeMessageHolder> header = NewMemoryMessage(*m_mailer);
        if (!header || !RunRecv(
                           [&] {
                               return m_mailer->RetrieveMessageHeader(it->number, *header->message,
                                                                      &RecvCallback, this);
                           },
                           m_shortMs)) {
            deleted = false;
            break;
        }
        const String& id = header->message->GetMessageId();
        // Messages without an id are never deleted here.
        if (!id.empty() && std::find(ids->begin(), ids->end(), id) != ids->end())
            numbers.push_back(it->number);
    }
    for (uint32_t number : numbers) {
        if (!RunRecv([&] { return m_mailer->DeleteMessage(number, &RecvCallback, this); },
                     m_shortMs))
            deleted = false;
    }
    if (!CloseRecv())
        deleted = false;
    return deleted ? 1 : 0;
}

} // namespace qk
