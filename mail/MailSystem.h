// MailSystem: what a host creates once to use the mail library. It owns the
// library's resource manager, knows which mail drivers this machine offers,
// holds the host's hooks (internet session, mail account, status bar,
// cancel manager) and creates mail servers.
//
// Driver list: per available driver in ascending number its display name,
// ',', its number, and ';' between entries ("UNIX mail,5;Internet mail,6").
#pragma once

#include "mail/MailInfo.h"
#include "mail/MailTypes.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qk {

class INetSession;
class MailServer;
class ResMgr;
class TaskStatusBar;
class ZfxCancelManager;

// Resource ids of the drivers' names and of the local-folder progress text.
inline constexpr uint32_t STR_MAILDRIVER_VIM = 14802;
inline constexpr uint32_t STR_MAILDRIVER_MAPI = 14803;
inline constexpr uint32_t STR_MAILDRIVER_CMC = 14804;
inline constexpr uint32_t STR_MAILDRIVER_4 = 14810;
inline constexpr uint32_t STR_MAILDRIVER_UNIX = 14811;
inline constexpr uint32_t STR_MAILDRIVER_SMTP = 14812;
inline constexpr uint32_t STR_MAIL_LOADLOCAL = 14828;
// Status-line texts of the SMTP/POP3 driver.
inline constexpr uint32_t STR_MAIL_CONNECTING = 14826;
inline constexpr uint32_t STR_MAIL_CLOSING = 14827;
inline constexpr uint32_t STR_MAIL_SENDING = 14830;   // "%1" subject, "%size" bytes sent
inline constexpr uint32_t STR_MAIL_RECEIVING = 14831; // "%1" subject, "%2" size, "%size" bytes
inline constexpr uint32_t STR_MAIL_FETCHED = 14832;
inline constexpr uint32_t STR_MAIL_ARRIVED = 14833; // replaces what follows the last ": "
// The info boxes of a fetch without a receiving server, and of a receiving
// connection that cannot be started.
inline constexpr uint32_t STR_MAIL_NO_RECV_SERVER = 14821;
inline constexpr uint32_t STR_MAIL_NO_RECV_CONNECTION = 14822;
// The question after a refused POP3 login (14802 names a driver already).
inline constexpr uint32_t STR_MAIL_LOGIN_AGAIN = 14834;

using MailINetSessionFunc = std::function<INetSession*()>;
using MailInfoFunc = std::function<void(MailInfo*)>;
using TaskStatusBarFunc = std::function<TaskStatusBar*()>;
// Asks the host to choose a driver among the list's; answers false on cancel.
using MailDriverChoiceFunc = std::function<bool(const String& driverList, MailDriver&)>;

// Whether the driver is available here; its display name goes to rName.
QK_EXPORT bool IsDriverAvailable(uint16_t nDriver, String& rName, const ResMgr* resMgr);
QK_EXPORT void InitDriverList(String& rList, const ResMgr* resMgr);
QK_EXPORT void GetMailDefaults(MailDriver driver, String& rUser, bool& rUserEditable,
                               String& rMailbox, bool& rMailboxEditable, bool& rPasswordEditable);
QK_EXPORT void GetSMTPMailDefaults(String& rUser, bool& rUserEditable, String& rMailbox,
                                   bool& rMailboxEditable, bool& rPasswordEditable);

class QK_EXPORT MailSystem {
public:
    MailSystem();
    ~MailSystem();
    MailSystem(const MailSystem&) = delete;
    MailSystem& operator=(const MailSystem&) = delete;

    // The library's texts; null when the resource file is missing.
    [[nodiscard]] ResMgr* GetResMgr() const { return m_resMgr.get(); }
    [[nodiscard]] String GetText(uint32_t id) const;

    void SetMailINetSessionFunc(MailINetSessionFunc f) { m_sessionFunc = std::move(f); }
    void SetMailInfoFunc(MailInfoFunc f) { m_infoFunc = std::move(f); }
    void SetTaskStatusBarFunc(TaskStatusBarFunc f) { m_statusBarFunc = std::move(f); }
    // Replaces the driver-choice dialog (MailServerDialog), shown when a
    // server is asked for without a driver and the choice is not plain.
    void SetDriverChoiceFunc(MailDriverChoiceFunc f) { m_choiceFunc = std::move(f); }
    void SetCancelManager(ZfxCancelManager* m) { m_cancelManager = m; }
    [[nodiscard]] ZfxCancelManager* GetCancelManager() const { return m_cancelManager; }

    void GetMailSmtpInfo(MailInfo* info) const;
    [[nodiscard]] TaskStatusBar* GetApplTaskBar() const;
    [[nodiscard]] INetSession* GetINetSession() const;

    [[nodiscard]] static uint32_t GetDriverTextId(MailDriver driver);
    [[nodiscard]] bool QueryMailDriver(MailDriver driver, String* pName) const;
    void CheckDrivers();
    [[nodiscard]] const String& GetDriverList() const { return m_driverList; }
    void GetDefaults(MailDriver driver, String& rUser, bool& rUserEditable, String& rMailbox,
                     bool& rMailboxEditable, bool& rPasswordEditable) const;
    bool GetDefaultDriver(MailDriver& rDriver) const;

    // New servers the caller owns, or null (no driver, no choice, the
    // driver could not log in).
    [[nodiscard]] std::unique_ptr<MailServer> CreateServer(MailDriver driver);
    [[nodiscard]] std::unique_ptr<MailServer> CreateServer(MailDriver driver, const String& r1,
                                                           const String& r2, const String& r3,
                                                           const String& r4, const String& r5,
                                                           int n);
    [[nodiscard]] std::unique_ptr<MailServer> CreateServer(const MailInfoHeader& header);

private:
    // The driver-choice dialog; false on cancel.
    bool ChooseDriver(MailDriver& rDriver);

    std::unique_ptr<ResMgr> m_resMgr;
    ZfxCancelManager* m_cancelManager = nullptr; // the host's
    MailINetSessionFunc m_sessionFunc;
    MailInfoFunc m_infoFunc;
    TaskStatusBarFunc m_statusBarFunc;
    MailDriverChoiceFunc m_choiceFunc;
    String m_driverList;
};

} // namespace qk
