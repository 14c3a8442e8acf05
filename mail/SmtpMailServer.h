// SmtpMailServer: mail driver 6. Sends mails to an SMTP server and fetches
// mails from a POP3 server through the internet library's core mailer. Each
// network operation is started, then awaited by running the event loop (the
// GLib default context, which the platform's Qt loop dispatches too) until
// its callback comes, the host cancels, or the time limit passes. A cancel
// or a time-out aborts the mailer, so no late callback reaches the server.
//
// Fetching never loses mail: a message is deleted on the server only after
// it was retrieved completely and stored in the host's folder, deletions end
// with QUIT, and the last fetched id advances oldest first, one stored mail
// at a time, so a fetch that stops part way resumes with the rest.
#pragma once

#include "mail/MailInfo.h"
#include "mail/MailServer.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qk {

class INetCoreMailer;
class INetCoreMIMEMessage;
class INetSession;
struct INetCoreMailerListEntry;
struct MimeMessageHolder;

// Time limits of the waits, in milliseconds.
inline constexpr uint32_t SMTP_SHORT_WAIT_MS = 90000; // open, list, header, delete
inline constexpr uint32_t SMTP_LONG_WAIT_MS = 360000; // one message, one whole send

class QK_EXPORT SmtpMailServer : public MailServer {
public:
    // Answers whether the host wants the running operation cancelled.
    using CancelQuery = std::function<bool()>;

    // A server with a new mailer of `session`, made under a wait cursor;
    // null without a session or when the session makes no mailer.
    [[nodiscard]] static std::unique_ptr<SmtpMailServer>
    Create(const MailSystem& system, INetSession* session, const MailInfoHeader& header);
    SmtpMailServer(const MailSystem& system, std::unique_ptr<INetCoreMailer> mailer,
                   const MailInfoHeader& header);
    ~SmtpMailServer() override;

    int32_t Send(OutgoingMail& mail) override;
    String GetAddresses(Window* parent, const String& addresses) override;
    MailAddressBook GetDirectory() override;
    void LoadMailList(MessageRefList& list, bool bAppend) override;
    void LoadMailAttributes(MessageRef* ref, MessageRef* ref2, OutgoingMail& mail,
                            bool bComplete) override;
    bool MarkMailAsRead(MessageRef* ref) override;
    bool RemoveMail(MessageRef* ref) override;
    // Deletes on the server the messages whose Message-Id is in `ids` and
    // ends the session with QUIT, which makes the deletions take effect;
    // 1 when every message was looked at and the named ones are gone.
    int32_t DeleteFromServer(QkStringsDtor* ids) override;
    int32_t HasNewMail() override { return 0; }

    // Sends `mail` inside the application's wait state (left on every way
    // out, before the box of refused receivers); answers the error code.
    int32_t Sending_Impl(OutgoingMail& mail);
    // Opens and logs in to the POP3 server; answers whether connected.
    // Without a stored password the login dialog asks first; a login the
    // server refuses may be retried with a password asked anew.
    bool DoOpen_Impl();
    // The login dialog over `parent` for this driver, the user shown and no
    // password: after OK its user and password are the ones to log in with.
    bool DoLoginDlg_Impl(Window* parent);

    void SetCancelQuery(CancelQuery query) { m_cancelQuery = std::move(query); }
    // Shorter limits for tests of slow servers.
    void SetTimeLimits(uint32_t shortMs, uint32_t longMs);

    [[nodiscard]] const String& GetRefusedReceivers() const { return m_refused; }
    [[nodiscard]] const String& GetReplyLog() const { return m_replyLog; }
    [[nodiscard]] const String& GetLastFetchedId() const { return m_lastFetchedId; }
    [[nodiscard]] bool IsConnected() const { return m_connected; }

private:
    enum class Wait { DONE, CANCELLED, TIMED_OUT };
    struct Pending {
        uint32_t number = 0;
        uint32_t size = 0;
        String id;
        String subject;
    };
    // One message retrieve and its outcome.
    struct Fetch {
        std::shared_ptr<MimeMessageHolder> message;
        bool started = false;
        bool done = false;
        int result = 0;
    };

    static int SendOpenCallback(INetCoreMailer*, int code, String* text, void* data, void*);
    static int SendMailCallback(INetCoreMailer*, int code, String* text, void* data, void*);
    static int CloseCallback(INetCoreMailer*, int code, String* text, void* data, void*);
    static int RecvCallback(INetCoreMailer*, int code, String* text, void* data, void*);
    // Progress of a message read: the limit starts again.
    static int RecvTransferCallback(INetCoreMailer*, int code, String* text, void* data, void*);

    static int FetchCallback(INetCoreMailer*, int code, String* text, void* data, void*);

    // Runs the event loop until `done` (the callback's flag m_done when
    // null), a cancel or the limit.
    Wait WaitFor(uint32_t ms, bool withCancel, const bool* done = nullptr);
    // Starts a receiving operation and waits for it; true on success.
    bool RunRecv(const std::function<bool()>& start, uint32_t ms);
    // One open and login with the settings' user and password; `opened`
    // tells whether the server answered the connection at all.
    bool Login(bool& opened);
    void LogReply(int code, const String* text);
    // The application's status line (empty clears it); the status text's
    // "%size" is shown as `bytes`.
    void ShowStatus(const String& text);
    void ShowProgress(uint64_t bytes);
    // Asks for message `number` into a new `fetch`; WaitFetch waits for it.
    bool StartFetch(uint32_t number, Fetch& fetch);
    bool WaitFetch(const Fetch& fetch);
    // The status line's text for a pending mail being received.
    String ReceivingText(const Pending& mail, bool named) const;
    bool BuildMessage();
    // Ends the receiving session with QUIT; false when it was not open or
    // the server did not take the QUIT (deletions then did not happen).
    bool CloseRecv();
    bool IsKnown(const String& id, const MessageRefList& list) const;

    std::unique_ptr<INetCoreMailer> m_mailer;
    MailInfo m_info;
    CancelQuery m_cancelQuery;
    uint32_t m_shortMs = SMTP_SHORT_WAIT_MS;
    uint32_t m_longMs = SMTP_LONG_WAIT_MS;
    bool m_connected = false;
    bool m_done = false;
    int64_t m_deadline = 0; // of the running wait, in GLib monotonic microseconds
    uint32_t m_waitMs = 0;
    int m_result = 0;
    String m_lastFetchedId;
    std::set<String> m_fetchedIds; // this session's, for messages without a usable id
    String m_refused;
    String m_replyLog;
    String m_statusText; // of the running send or message read
    // The mail being sent and its message parts (alive until the send ends).
    OutgoingMail* m_sending = nullptr;
    std::vector<std::shared_ptr<MimeMessageHolder>> m_sendParts;
};

} // namespace qk
