// MailServer: the message list and its mails, navigation, progress and the
// host's local folders. The content-type tables and temporary files are in
// MailServerTables.cpp.
//
// Invariants: every entry of m_list is owned by the list; an entry's mail
// points back to it (or is detached before the entry goes), so a mail the
// host holds never points at a freed entry.
#include "mail/MailServer.h"

#include "mail/IncomingMail.h"
#include "mail/MailAddressDialog.h"
#include "mail/MailDialog.h"
#include "mail/MailFolderManager.h"
#include "mail/MailHint.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/TaskStatusBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessBox.h"

namespace qk {

// Scans for the first entry strictly later by date, then by time, and inserts before it. An entry
// with no mail is dropped rather than inserted.
void SortInList(MessageRefList& list, std::unique_ptr<MessageRef> entry)
{
    if (!entry || !entry->mail)
        return;
    const Mail& mail = *entry->mail;
    auto later = [&mail](const std::unique_ptr<MessageRef>& e) {
        if (!e->mail)
            return false;
        if (e->mail->GetDate() != mail.GetDate())
            return e->mail->GetDate() > mail.GetDate();
        return e->mail->GetTime() > mail.GetTime();
    };
    auto at = std::find_if(list.begin(), list.end(), later);
    list.insert(at, std::move(entry));
}

MailServer::MailServer(const MailSystem& system) : m_system(&system) {}

MailServer::~MailServer()
{
    Hint(MAILACTION_DYING, nullptr);
    ClearList();
}

void MailServer::ClearList()
{
    // Detaching before clearing means a mail the host still holds never points into the freed
    // entries.
    for (auto& entry : m_list)
        if (entry->mail)
            entry->mail->Detach();
    m_list.clear();
}

int32_t MailServer::Send(OutgoingMail& mail)
{
    // The base reports the mail as sent and succeeds without sending anything.
    Hint(MAILACTION_SENT, &mail);
    return MAILERR_OK;
}

String MailServer::GetAddresses(Window*, const String&)
{
    return {};
}

String MailServer::RunAddressDialog(Window* parent, const String& addresses)
{
    // Without resources no dialog can be built, so the answer is empty, the same as after a
    // cancel.
    if (!GetResMgr())
        return {};
    MailAddressDialog dlg(parent, this);
    dlg.SetReceivers(addresses);
    return dlg.Execute() == RET_OK ? dlg.GetReceivers() : String();
}

int32_t MailServer::RunMailDialog(OutgoingMail& mail, uint8_t hideMask)
{
    if (!GetResMgr())
        return MAILERR_CANCELLED;
    MailDialog dlg(Application::GetAppWindow(), this, mail);
    dlg.HideControls(hideMask);
    if (dlg.Execute() != RET_OK)
        return MAILERR_CANCELLED;
    // Receivers are counted after OK, so OK with none gives MAILERR_NO_RECEIVER.
    return mail.GetReceiverCount() == 0 ? MAILERR_NO_RECEIVER : MAILERR_OK;
}

std::optional<int32_t> MailServer::PrepareSend(OutgoingMail& mail, uint8_t hideMask)
{
    // nullopt means go on and send; a value is the code to return without sending. A mail with
    // receivers and no forced dialog skips the dialog, and if none is a mail receiver MAILERR_OK
    // comes back unsent. Any non-OK dialog result is passed through.
    if (mail.GetReceiverCount() > 0 && mail.GetAlwaysShowDialog() == 0) {
        if (!mail.HasMailReceiver())
            return MAILERR_OK;
    } else if (const int32_t shown = RunMailDialog(mail, hideMask); shown != MAILERR_OK) {
        return shown;
    }
    // Reply address and sender both become the server's user, replacing the mail's own; date and
    // time are stamped once sending is decided.
    mail.SetReplyAddress(m_user);
    mail.SetSender(m_user);
    mail.SetDate(Date::Today());
    mail.SetTime(Time::Now());
    return std::nullopt;
}

MailAddressBook MailServer::HostDirectory() const
{
    MailAddressBook book;
    QkStringsDtor addresses;
    if (!GetEmailAddresses(addresses))
        return book;
    MailAddressList list;
    // Each host address becomes an entry with only its name set.
    for (const String& a : addresses) {
        auto entry = std::make_unique<MailAddressEntry>();
        entry->name = a;
        list.push_back(std::move(entry));
    }
    book.SetAddressList(std::move(list));
    return book;
}

MailAddressBook MailServer::GetDirectory()
{
    return {};
}
MailAddressBook MailServer::GetMailList()
{
    return {};
}
MailAddressBook MailServer::GetPrivateList()
{
    return {};
}
void MailServer::LoadMailList(MessageRefList&, bool) {}
void MailServer::LoadMailAttributes(MessageRef*, MessageRef*, OutgoingMail&, bool) {}
void MailServer::ClearMailReference(MessageRef*) {}
int32_t MailServer::DeleteFromServer(QkStringsDtor*)
{
    return 0;
}
int32_t MailServer::HasNewMail()
{
    return 0;
}
void MailServer::Hint(MailAction, const Mail*) {}

bool MailServer::MarkMailAsRead(MessageRef* ref)
{
    // The base only reports the read and answers true; the entry's unread flag is untouched.
    Hint(MAILACTION_READ, ref ? ref->mail.get() : nullptr);
    return true;
}

bool MailServer::RemoveMail(MessageRef* ref)
{
    auto it = std::find_if(m_list.begin(), m_list.end(),
                           [ref](const std::unique_ptr<MessageRef>& e) { return e.get() == ref; });
    if (it == m_list.end())
        return false;
    // The entry leaves the list before the driver drops its reference. Its mail is then told of
    // the kill and detached, and the entry is freed at return. A ref not in this list, null
    // included, gives false.
    std::unique_ptr<MessageRef> entry = std::move(*it);
    m_list.erase(it);
    ClearMailReference(entry.get());
    if (entry->mail) {
        entry->mail->BroadcastKill();
        entry->mail->Detach();
    }
    return true;
}

void MailServer::PrepareMailList()
{
    // The list is loaded once, on first need after login; UpdateMailList reloads it.
    if (m_loggedIn && !m_listLoaded) {
        m_listLoaded = 1;
        LoadMailList(m_list, false);
    }
}

uint16_t MailServer::GetMailCount()
{
    PrepareMailList();
    // Capped at 0xFFFE so the count fits uint16_t and never equals NOT_FOUND.
    return uint16_t(std::min<size_t>(m_list.size(), 0xFFFE));
}

void MailServer::UpdateMailList(bool b)
{
    if (!m_loggedIn)
        return;
    // Unlike PrepareMailList it reloads even when the list was loaded; the driver gets the
    // existing list.
    m_listLoaded = 1;
    LoadMailList(m_list, b);
}

std::shared_ptr<IncomingMail> MailServer::GetMail(uint16_t nPos, bool bComplete, bool bReverse)
{
    if (!m_loggedIn)
        return nullptr;
    uint16_t count = GetMailCount();
    if (nPos >= count)
        return nullptr;
    // bReverse counts from the back: with 5 mails, position 0 reversed is index 4.
    MessageRef& entry = *m_list[bReverse ? count - nPos - 1 : nPos];
    // A complete fetch replaces any existing mail, except under SMTP. The old mail is detached
    // first, so a host holding it keeps a valid object.
    if (bComplete && m_driver != MAILDRIVER_SMTP && entry.mail) {
        entry.mail->Detach(); // a host still holding it keeps its copy
        entry.mail.reset();
    }
    if (!entry.mail)
        entry.mail = std::make_shared<IncomingMail>(&entry, this, bComplete);
    if (entry.mail->GetLocalName().empty())
        entry.mail->SetLocalName("SRV##" + std::to_string(m_driver) + m_user);
    return entry.mail;
}

size_t MailServer::IndexOf(const IncomingMail* mail) const
{
    if (!mail)
        return m_list.size();
    // Matches by the mail's MessageRef pointer. size() means not found, which the navigation
    // treats as having no neighbours. A mail from CreateMail owns its entry and is never found
    // here.
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].get() == mail->GetMessageRef())
            return i;
    return m_list.size();
}

std::shared_ptr<IncomingMail> MailServer::NextMail(const IncomingMail* mail)
{
    size_t i = IndexOf(mail);
    // Not found gives i == size, which this test also covers. A neighbour without a mail is built
    // complete; an existing one is returned as it is.
    if (i + 1 >= m_list.size())
        return nullptr;
    if (!m_list[i + 1]->mail)
        return GetMail(uint16_t(i + 1), true, false);
    return m_list[i + 1]->mail;
}

std::shared_ptr<IncomingMail> MailServer::PrevMail(const IncomingMail* mail)
{
    size_t i = IndexOf(mail);
    // Excludes both the first entry and a mail not found.
    if (i == 0 || i >= m_list.size())
        return nullptr;
    if (!m_list[i - 1]->mail)
        return GetMail(uint16_t(i - 1), true, false);
    return m_list[i - 1]->mail;
}

bool MailServer::HasNextMail(const IncomingMail* mail) const
{
    return IndexOf(mail) + 1 < m_list.size();
}

bool MailServer::HasPrevMail(const IncomingMail* mail) const
{
    size_t i = IndexOf(mail);
    return i > 0 && i < m_list.size();
}

uint16_t MailServer::GetPos(const IncomingMail& mail) const
{
    size_t i = IndexOf(&mail);
    return i < m_list.size() ? uint16_t(i) : NOT_FOUND;
}

void MailServer::ReadMail(uint16_t nPos, bool bReverse)
{
    if (nPos >= m_list.size())
        return;
    // Only the unread flag is cleared, with no hint and no driver call; out-of-range positions are
    // ignored.
    m_list[bReverse ? m_list.size() - nPos - 1 : nPos]->unread = 0;
}

ResMgr* MailServer::GetResMgr() const
{
    return m_system->GetResMgr();
}

bool MailServer::IsEqual(MailDriver driver, const String& rUser, const String& rKey) const
{
    // A server matches only when driver, user and folder key all agree.
    return driver == m_driver && rUser == m_user && rKey == m_folderKey;
}

bool MailServer::GetEmailAddresses(QkStringsDtor& list) const
{
    // With no source installed, the answer is false and the list is untouched.
    return m_addressSource ? m_addressSource(list) : false;
}

std::shared_ptr<IncomingMail> MailServer::CreateMail(const Mail* p)
{
    auto entry = std::make_unique<MessageRef>();
    std::shared_ptr<IncomingMail> mail =
        p ? std::make_shared<IncomingMail>(entry.get(), nullptr, *p)
          : std::make_shared<IncomingMail>(entry.get(), nullptr, false);
    // The mail owns its new entry, so the entry lives as long as the mail. No server is given, so
    // no server's IndexOf finds it.
    mail->OwnEntry(std::move(entry));
    return mail;
}

void MailServer::LoadLocalMails()
{
    if (!m_folderFactory || m_folderKey.empty())
        return;
    std::unique_ptr<MailFolderManager> manager = m_folderFactory(m_folderKey);
    if (!manager)
        return;
    // m_folderManager points at the manager only during the loop; the manager is freed when the
    // function returns.
    m_folderManager = manager.get();
    uint32_t n = manager->GetMailCount(MAILFOLDER_RECEIVED);
    SetProgress(0, n, STR_MAIL_LOADLOCAL, false);
    for (uint32_t i = 0; i < n; ++i) {
        auto entry = std::make_unique<MessageRef>();
        std::unique_ptr<Mail> mail = manager->GetMail(i, MAILFOLDER_RECEIVED, false);
        // Progress advances for every read, including reads that return no mail. Each mail found
        // is copied into an IncomingMail bound to this server and sorted in by date and time.
        SetProgress(i + 1, n, STR_MAIL_LOADLOCAL, false);
        if (mail) {
            entry->mail = std::make_shared<IncomingMail>(entry.get(), this, *mail);
            SortInList(m_list, std::move(entry));
        }
    }
    SetProgress(0, 0, 0, true);
    m_folderManager = nullptr;
}

void MailServer::SetProgress(uint32_t nCur, uint32_t nMax, uint32_t nTextId, bool bEnd)
{
    TaskStatusBar* bar = m_system->GetApplTaskBar();
    if (!bar)
        return;
    if (bEnd) {
        // Only a progress mode this server started is ended.
        if (m_progress & 1) {
            bar->EndProgressMode();
            m_progress &= ~1;
        }
        return;
    }
    if (!(m_progress & 1)) {
        // While another owner's progress mode is running, these calls change nothing.
        if (bar->IsProgressMode())
            return; // someone else's
        bar->StartProgressMode(m_system->GetText(nTextId));
        m_progress |= 1;
    }
    // The product is computed in 64 bits so nCur*100 cannot overflow. nMax 0 shows 100, and 3 of 8
    // shows 37.
    bar->SetProgressValue(nMax == 0 ? 100 : uint16_t(uint64_t(nCur) * 100 / nMax));
}

} // namespace qk
