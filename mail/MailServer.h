// MailServer: the base of the mail drivers. It keeps the message list of one
// mailbox, makes IncomingMail objects of its entries on demand, walks the
// list for a viewer, reports progress on the host's status bar, reads the
// host's local folders, and offers the extension <-> content-type tables and
// the library's temporary files.
//
// Mails handed out are shared: a host that keeps one keeps it valid; when
// the server refreshes or drops its entry the mail is detached (it keeps
// its contents and read state, and belongs to no server any more).
#pragma once

#include "mail/MailAddressBook.h"
#include "mail/MailTypes.h"
#include "mail/MessageRef.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qk {

class DirEntry;
class IncomingMail;
class Mail;
class MailFolderManager;
class MailSystem;
class MailTempFile;
class OutgoingMail;
class ResMgr;
class Window;

using QkStringsDtor = std::vector<String>;
// The host's e-mail address source: fills the list, answers whether it did.
using MailAddressSource = std::function<bool(QkStringsDtor&)>;
// The host's local folders: a new manager for a folder key, or null.
using MailFolderManagerFactory = std::function<std::unique_ptr<MailFolderManager>(const String&)>;

// Inserts `entry` before the first entry whose mail is later; entries
// without a mail are passed over; equal times keep insertion order. An
// entry without a mail is not inserted (and is given back as null).
QK_EXPORT void SortInList(MessageRefList& list, std::unique_ptr<MessageRef> entry);

class QK_EXPORT MailServer {
public:
    explicit MailServer(const MailSystem& system);
    virtual ~MailServer();
    MailServer(const MailServer&) = delete;
    MailServer& operator=(const MailServer&) = delete;

    // Driver operations; the base versions do what a driver without the
    // feature answers.
    virtual int32_t Send(OutgoingMail& mail);
    virtual String GetAddresses(Window* parent, const String& addresses);
    virtual MailAddressBook GetDirectory();
    virtual MailAddressBook GetMailList();
    virtual MailAddressBook GetPrivateList();
    virtual void LoadMailList(MessageRefList& list, bool b);
    virtual void LoadMailAttributes(MessageRef* ref, MessageRef* ref2, OutgoingMail& mail,
                                    bool bComplete);
    virtual bool MarkMailAsRead(MessageRef* ref);
    virtual bool RemoveMail(MessageRef* ref);
    virtual int32_t DeleteFromServer(QkStringsDtor* ids);
    virtual void ClearMailReference(MessageRef* ref);
    virtual int32_t HasNewMail();

    // The list.
    [[nodiscard]] uint16_t GetMailCount();
    void UpdateMailList(bool b);
    [[nodiscard]] std::shared_ptr<IncomingMail> GetMail(uint16_t nPos, bool bComplete,
                                                        bool bReverse);
    [[nodiscard]] std::shared_ptr<IncomingMail> NextMail(const IncomingMail* mail);
    [[nodiscard]] std::shared_ptr<IncomingMail> PrevMail(const IncomingMail* mail);
    [[nodiscard]] bool HasNextMail(const IncomingMail* mail) const;
    [[nodiscard]] bool HasPrevMail(const IncomingMail* mail) const;
    // The position of the mail's entry; NOT_FOUND when it has none here.
    [[nodiscard]] uint16_t GetPos(const IncomingMail& mail) const;
    void ReadMail(uint16_t nPos, bool bReverse);
    static constexpr uint16_t NOT_FOUND = 0xFFFF;

    [[nodiscard]] const String& GetLastId() const { return m_lastId; }
    void SetLastId(const String& id) { m_lastId = id; }
    [[nodiscard]] ResMgr* GetResMgr() const;
    [[nodiscard]] bool IsEqual(MailDriver driver, const String& rUser, const String& rKey) const;
    [[nodiscard]] bool GetEmailAddresses(QkStringsDtor& list) const;
    void SetHintLink(const Link& link) { m_hintLink = link; }
    // The server's report of an action; the base does nothing.
    virtual void Hint(MailAction action, const Mail* mail);

    // State.
    [[nodiscard]] bool IsLoggedIn() const { return m_loggedIn != 0; }
    [[nodiscard]] int32_t GetErrorCode() const { return m_errorCode; }
    [[nodiscard]] MailDriver GetDriver() const { return m_driver; }
    [[nodiscard]] const String& GetUser() const { return m_user; }
    [[nodiscard]] const String& GetFolderKey() const { return m_folderKey; }
    void SetFolderKey(const String& key) { m_folderKey = key; }
    void SetDeleteAfterFetch(bool b) { m_deleteAfterFetch = b; }
    [[nodiscard]] bool IsDeleteAfterFetch() const { return m_deleteAfterFetch; }
    // What a host installs for local folders and for addresses.
    void SetEmailAddressSource(MailAddressSource source) { m_addressSource = std::move(source); }
    void SetFolderManagerFactory(MailFolderManagerFactory f) { m_folderFactory = std::move(f); }

    // A new mail bound to a new (unread) entry of its own and no server; a
    // copy of p when given.
    [[nodiscard]] static std::shared_ptr<IncomingMail> CreateMail(const Mail* p);

    // The tables between file extensions and content types.
    [[nodiscard]] static String GetContentType4Ext(const String& rExt);
    [[nodiscard]] static String GetExt4ContentType(const String& rType);

    // A new, empty, private file named after `rTemplate` ('*' the generated
    // part) in the library's own temporary folder; it is removed when the
    // last holder of `owner` lets it go. Answers whether the folder is
    // there; rEntry then names the file, else the folder.
    static bool GetTempFile(DirEntry& rEntry, const String& rTemplate,
                            std::shared_ptr<MailTempFile>* owner = nullptr);

protected:
    // The address dialog over `parent` showing the ';'-separated receivers
    // of `addresses`: its lines joined by ';' after OK, empty after cancel.
    String RunAddressDialog(Window* parent, const String& addresses);
    // The compose dialog over the application window, with the control
    // groups of `hideMask` hidden: MAILERR_OK after OK with a receiver,
    // MAILERR_NO_RECEIVER after OK without one, MAILERR_CANCELLED otherwise.
    int32_t RunMailDialog(OutgoingMail& mail, uint8_t hideMask);
    // What both sending drivers do before sending: a mail with receivers
    // that does not ask for the dialog goes as it is (nothing to send when
    // none of them is a real receiver); otherwise the compose dialog runs
    // with `hideMask`. Then the mail is signed with the server's user and
    // dated now. Answers the code to give back when nothing is to be sent.
    std::optional<int32_t> PrepareSend(OutgoingMail& mail, uint8_t hideMask);
    // The host's e-mail addresses as an address book of names (empty when
    // the host has none).
    [[nodiscard]] MailAddressBook HostDirectory() const;

    void PrepareMailList();
    void LoadLocalMails();
    void SetProgress(uint32_t nCur, uint32_t nMax, uint32_t nTextId, bool bEnd);
    // Drops every entry, detaching the mails the host still holds.
    void ClearList();
    [[nodiscard]] size_t IndexOf(const IncomingMail* mail) const;

    const MailSystem* m_system;
    int32_t m_loggedIn = 0;
    int32_t m_listLoaded = 0;
    int32_t m_errorCode = 0;
    MailDriver m_driver = MAILDRIVER_NONE;
    uint16_t m_progress = 0; // bit 0: this server started the bar's progress mode
    bool m_deleteAfterFetch = false;
    Link m_hintLink;
    String m_folderKey;
    String m_lastId;
    MessageRefList m_list;
    MailFolderManager* m_folderManager = nullptr; // during LoadLocalMails only
    String m_user;
    MailAddressSource m_addressSource;
    MailFolderManagerFactory m_folderFactory;
};

} // namespace qk
