// MailSystem: the driver registry, the host's hooks and server creation.
//
// The driver list is rebuilt on construction and before every server is
// created, so a driver whose library is installed later becomes available.
// Driver 6 (SMTP/POP3) is offered when the internet library can be found;
// its servers are made with the session the host's hook gives, also when a
// caller names driver 6 without it being offered.
#include "mail/MailSystem.h"

#include "mail/INetWrapper.h"
#include "mail/MailIniManager_Impl.h"
#include "mail/MailServer.h"
#include "mail/MailServerDialog.h"
#include "mail/SmtpMailServer.h"
#include "mail/UnxMailServer.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/International.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessBox.h"

namespace qk {

// The UNIX driver is always available, the SMTP driver only when the internet library is, and any
// other number never is. Both names are set even when SMTP is unavailable, and a name is empty
// without resources or its text.
bool IsDriverAvailable(uint16_t nDriver, String& rName, const ResMgr* resMgr)
{
    auto text = [resMgr](uint32_t id) {
        std::optional<String> s = resMgr ? resMgr->GetString(id) : std::nullopt;
        return s ? *s : String();
    };
    if (nDriver == MAILDRIVER_UNIX) {
        rName = text(STR_MAILDRIVER_UNIX);
        return true;
    }
    if (nDriver == MAILDRIVER_SMTP) {
        rName = text(STR_MAILDRIVER_SMTP);
        return INetWrapper::INetIsAvailable();
    }
    return false;
}

// Appends "name,number;" for each available driver from 1 to 6, then drops the last ';'. Without
// resources the list keeps its old content, so a MailSystem without resources keeps an empty list
// and creates no servers.
void InitDriverList(String& rList, const ResMgr* resMgr)
{
    if (resMgr) {
        rList.clear();
        for (uint16_t d = 1; d <= 6; ++d) {
            String name;
            if (IsDriverAvailable(d, name, resMgr))
                rList += name + "," + std::to_string(d) + ";";
        }
    }
    if (!rList.empty() && rList.back() == ';')
        rList.pop_back();
}

void GetSMTPMailDefaults(String& rUser, bool& rUserEditable, String& rMailbox,
                         bool& rMailboxEditable, bool& rPasswordEditable)
{
    rUser.clear();
    rMailbox.clear();
    rUserEditable = true;
    rMailboxEditable = false;
    rPasswordEditable = true;
}

// Other drivers leave every output as it was.
void GetMailDefaults(MailDriver driver, String& rUser, bool& rUserEditable, String& rMailbox,
                     bool& rMailboxEditable, bool& rPasswordEditable)
{
    if (driver == MAILDRIVER_UNIX)
        GetUnixMailDefaults(rUser, rUserEditable, rMailbox, rMailboxEditable, rPasswordEditable);
    else if (driver == MAILDRIVER_SMTP)
        GetSMTPMailDefaults(rUser, rUserEditable, rMailbox, rMailboxEditable, rPasswordEditable);
}

MailSystem::MailSystem() : m_resMgr(ResMgr::CreateResMgr("zfx", LANGUAGE_DONTKNOW))
{
    CheckDrivers();
}

MailSystem::~MailSystem() = default;

String MailSystem::GetText(uint32_t id) const
{
    std::optional<String> s = m_resMgr ? m_resMgr->GetString(id) : std::nullopt;
    return s ? *s : String();
}

void MailSystem::GetMailSmtpInfo(MailInfo* info) const
{
    if (m_infoFunc && info)
        m_infoFunc(info);
}

TaskStatusBar* MailSystem::GetApplTaskBar() const
{
    return m_statusBarFunc ? m_statusBarFunc() : nullptr;
}

INetSession* MailSystem::GetINetSession() const
{
    return m_sessionFunc ? m_sessionFunc() : nullptr;
}

uint32_t MailSystem::GetDriverTextId(MailDriver driver)
{
    switch (driver) {
    case 1: return STR_MAILDRIVER_VIM;
    case 2: return STR_MAILDRIVER_MAPI;
    case 3: return STR_MAILDRIVER_CMC;
    case 4: return STR_MAILDRIVER_4;
    case 5: return STR_MAILDRIVER_UNIX;
    case 6: return STR_MAILDRIVER_SMTP;
    default: return 0;
    }
}

// Each ';' token splits at its last ',', so a name may itself hold commas. With "UNIX
// mail,5;Internet mail,6", driver 6 matches the second token and pName gets "Internet mail".
bool MailSystem::QueryMailDriver(MailDriver driver, String* pName) const
{
    size_t n = m_driverList.GetTokenCount(';');
    for (size_t i = 0; i < n; ++i) {
        String entry = m_driverList.GetToken(i, ';');
        size_t comma = entry.rfind(',');
        if (comma == String::npos)
            continue;
        if (String(entry.substr(comma + 1)).ToUInt32() == driver) {
            if (pName)
                *pName = entry.substr(0, comma);
            return true;
        }
    }
    return false;
}

void MailSystem::CheckDrivers()
{
    InitDriverList(m_driverList, m_resMgr.get());
}

void MailSystem::GetDefaults(MailDriver driver, String& rUser, bool& rUserEditable,
                             String& rMailbox, bool& rMailboxEditable,
                             bool& rPasswordEditable) const
{
    GetMailDefaults(driver, rUser, rUserEditable, rMailbox, rMailboxEditable, rPasswordEditable);
    // For SMTP the user comes from the host's account hook and replaces the empty default. Without
    // a hook, info.user stays as MailInfo constructs it.
    if (driver == MAILDRIVER_SMTP) {
        MailInfo info;
        GetMailSmtpInfo(&info);
        rUser = info.user;
    }
}

// Tries numbers 1-6 whether or not they are in the driver list; the first whose default user is
// non-empty and has a stored password wins.
bool MailSystem::GetDefaultDriver(MailDriver& rDriver) const
{
    for (MailDriver d = 1; d <= 6; ++d) {
        String user, mailbox;
        bool userEditable = false, mailboxEditable = false, passwordEditable = false;
        GetDefaults(d, user, userEditable, mailbox, mailboxEditable, passwordEditable);
        if (!user.empty() && !MailIniManager_Impl::GetPassword(user, d).empty()) {
            rDriver = d;
            return true;
        }
    }
    return false;
}

bool MailSystem::ChooseDriver(MailDriver& rDriver)
{
    if (!m_resMgr)
        return false;
    // The user must see a normal pointer while choosing.
    int waits = 0;
    // Every nested wait state is left and counted, so the same number can be entered again
    // afterwards; two nested waits mean two LeaveWait calls now and two EnterWait calls later.
    for (; Application::IsWait(); ++waits)
        Application::LeaveWait();
    bool chosen = false;
    {
        // The block destroys the dialog before the wait pointer returns.
        MailServerDialog dlg(Application::GetAppWindow(), *this);
        if (dlg.Execute() == RET_OK) {
            rDriver = dlg.GetDriver();
            chosen = rDriver != MAILDRIVER_NONE;
        }
    }
    for (; waits > 0; --waits)
        Application::EnterWait();
    return chosen;
}

std::unique_ptr<MailServer> MailSystem::CreateServer(MailDriver driver)
{
    return CreateServer(driver, {}, {}, {}, {}, {}, 0);
}

// r1 is the text, r2 the user, r3 the password, r4 the folder key, r5 the last id and n the
// delete-after-fetch flag.
std::unique_ptr<MailServer> MailSystem::CreateServer(MailDriver driver, const String& r1,
                                                     const String& r2, const String& r3,
                                                     const String& r4, const String& r5, int n)
{
    MailInfoHeader header;
    header.driver = driver;
    header.user = r2;
    header.password = r3;
    header.folderKey = r4;
    header.lastId = r5;
    header.text = r1;
    header.deleteAfterFetch = n;
    return CreateServer(header);
}

std::unique_ptr<MailServer> MailSystem::CreateServer(const MailInfoHeader& header)
{
    // The list is rebuilt first so a driver installed since the last call counts. An empty list
    // means no driver is offered and no server is made.
    CheckDrivers();
    if (m_driverList.empty())
        return nullptr;
    MailDriver driver = header.driver;
    if (driver == MAILDRIVER_NONE) {
        // With a single entry its number is taken from after the last ',', so "Internet mail,6"
        // gives 6. Otherwise the code tries a default driver with stored credentials, then the
        // host's choice hook or the dialog. A cancelled choice leaves driver at MAILDRIVER_NONE,
        // which matches neither branch below.
        if (m_driverList.GetTokenCount(';') == 1) {
            String only = m_driverList;
            driver = MailDriver(String(only.substr(only.rfind(',') + 1)).ToUInt32());
        } else if (!GetDefaultDriver(driver)) {
            MailDriver chosen = MAILDRIVER_NONE;
            if (m_choiceFunc ? m_choiceFunc(m_driverList, chosen) : ChooseDriver(chosen))
                driver = chosen;
        }
    }
    std::unique_ptr<MailServer> server;
    // An explicit driver is used even if the list does not offer it, and any number other than
    // UNIX or SMTP yields no server.
    if (driver == MAILDRIVER_UNIX)
        server = UnxMailServer::Create(*this);
    else if (driver == MAILDRIVER_SMTP)
        server = SmtpMailServer::Create(*this, GetINetSession(), header);
    // A server reporting an error code is destroyed here and the caller gets null.
    if (!server || server->GetErrorCode() != 0)
        return nullptr;
    // The folder key and fetch deletion are applied only to a server that started without error.
    server->SetFolderKey(header.folderKey);
    server->SetDeleteAfterFetch(header.deleteAfterFetch != 0);
    return server;
}

} // namespace qk
