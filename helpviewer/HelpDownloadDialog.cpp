// HelpDownloadDialog: the wizard's state machine, the listing and the
// transfers over one FTP connection, and the hand-over to HelpUpdater.
//
// The server account travels only inside the FTP connection (never in a URL);
// the description file comes over the same connection. Progress is computed
// in 64 bits and a total of 0 never divides. A wait for a transfer ends when
// the transfer ends, fails (the connection's own failures included) or the
// user cancels. While the update runs (state 5) connection failures are
// ignored: the update needs the connection no more, and its page stays.
//
// Invariants:
//  1. The state only moves forward; every page change goes through
//     ShowPage (the chooser goes before the list it points into).
//  2. Server names are checked before they are used: an archive whose
//     folder or file name is not a plain name is never offered, and the
//     fetched archives are stored under names of our own (qkhd_<i>) in a
//     private folder made by mkdtemp (0700); the process's working folder
//     is never changed.
#include "helpviewer/HelpDownloadDialog.h"

#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpRemote.h"
#include "help/HelpResId.h"
#include "help/base/HelpURL.h"
#include "helpviewer/HelpDownloadChooserPage.h"
#include "helpviewer/HelpDownloadConnectPage.h"
#include "helpviewer/HelpDownloadErrorPage.h"
#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadLoadedPage.h"
#include "helpviewer/HelpDownloadLoadingPage.h"
#include "helpviewer/HelpDownloadNothingToDoPage.h"
#include "helpviewer/HelpDownloadUpdateDonePage.h"
#include "helpviewer/HelpDownloadUpdatingPage.h"
#include "helpviewer/HelpDownloadWelcomePage.h"
#include "helpviewer/HelpUpdateName.h"
#include "helpviewer/HelpUpdater.h"
#include "helpviewer/MailLibrary.h"
#include "helpviewer/TabCheckBox.h"
#include "platform/netkit/INetSession.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"
#include "platform/ui/FixedLine.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qk::viewer {

namespace {

// The help library's resources; QkHApp::StartDownload runs the wizard only
// when there are some.
const ResMgr& resources()
{
    return *HelpDLL::Get()->GetResMgr();
}

} // namespace

// Only the first line break becomes a blank; then all leading digits go (for an all-digit text
// find_first_not_of gives npos, which min turns into the whole size), then leading blanks.
String HelpDownloadDialog::CleanErrorText(const String& text)
{
    String s = text;
    if (const size_t nl = s.find('\n'); nl != String::npos)
        s[nl] = ' ';
    s.erase(0, std::min(s.find_first_not_of("0123456789"), s.size()));
    s.EraseLeadingChars(' ');
    return s;
}

// The buttons may be missing from the resource, so each hookup checks; both share one handler that
// tells them apart by pointer.
HelpDownloadDialog::HelpDownloadDialog(Window* parent)
    : ModalDialog(parent, resources(), DLG_DOWNLOAD), aSettings(HelpUpdateSettings::Read())
{
    m_line = GetControl<FixedLine>(LID_LINE);
    m_cancel = GetControl<CancelButton>(LID_CANCEL);
    m_next = GetControl<PushButton>(LID_NEXT);
    const Hdl click([this](void* b) { return ButtonClickHdl(static_cast<Button*>(b)); });
    if (m_cancel)
        m_cancel->SetClickHdl(click);
    if (m_next)
        m_next->SetClickHdl(click);
}

// Requests are released before the connection is aborted, the page (which may point into
// m_fileList) goes next, and the temporary folder with its fetched archives is removed last.
HelpDownloadDialog::~HelpDownloadDialog()
{
    ImplCloseFTPRequests();
    CloseConnection(true);
    m_page.reset();
    RemoveTempDir();
}

// Finds the text by id in the dialog's string list; an id it lacks gives "Error <id>" so something
// still shows.
String HelpDownloadDialog::LocalText(uint16_t lid) const
{
    if (const auto list = resources().GetStringList(DLG_DOWNLOAD_TEXTS))
        for (const ResStringListEntry& e : *list)
            if (e.value == lid)
                return e.text;
    return String("Error ") + String::CreateFromUInt64(lid);
}

// A URL with a scheme becomes a path, and one that cannot gives an empty path, which
// IsValidUpdateFile treats as no root, so nothing is offered.
String HelpDownloadDialog::RootPath() const
{
    if (HelpURL::HasScheme(aUpdateRootURL))
        return HelpURL::ToPath(aUpdateRootURL).value_or(String());
    return aUpdateRootURL;
}

// Each run starts at state 0 with a fresh session and the welcome page; afterwards the connection
// is aborted only when the result is 0, and the temporary folder is removed either way.
short HelpDownloadDialog::Execute()
{
    if (!m_next || !m_cancel)
        return 0; // a resource file without the wizard's dialog
    LoadMailLibrary();
    m_session = HelpSessionFactory();
    m_state = 0;
    ShowPage(std::make_unique<HelpDownloadWelcomePage>(this));
    const short result = ModalDialog::Execute() == 1 ? 1 : 0;
    ImplCloseFTPRequests();
    m_descriptionRequest.Clear();
    CloseConnection(result == 0);
    RemoveTempDir();
    m_page.reset();
    return result;
}

// The old page is destroyed as the new one takes its place, so anything needed from it must be
// read before this call.
void HelpDownloadDialog::ShowPage(std::unique_ptr<HelpDownloadPage> page)
{
    m_page = std::move(page);
    m_page->SetPosPixel(Point(0, 0));
    m_page->Show();
    m_page->Update();
}

// m_ended makes later Next and Cancel presses do nothing.
void HelpDownloadDialog::End(short result)
{
    m_ended = true;
    EndDialog(result);
}

long HelpDownloadDialog::ButtonClickHdl(Button* button)
{
    if (button == m_cancel)
        CancelClicked();
    else
        NextClicked();
    return 0;
}

// Moves one step along the state machine; states 1, 3 and 5 reach it themselves through
// ImplFileListDone, StartDownload and StartUpdate.
void HelpDownloadDialog::NextClicked()
{
    if (m_ended)
        return;
    [[maybe_unused]] const auto before = m_state;
    std::unique_ptr<HelpDownloadPage> page;
    // A pending error wins over the state: the error page (state 8) appears with only a Close
    // button, and the following Next ends the dialog with 0.
    if (!m_errorText.empty()) {
        m_cancel->Disable();
        m_next->Enable();
        m_next->SetText(HelpResString(STR_CLOSE, "Close"));
        m_next->GrabFocus();
        auto error = std::make_unique<HelpDownloadErrorPage>(this);
        if (error->pErrorText)
            error->pErrorText->SetText(CleanErrorText(m_errorText));
        page = std::move(error);
        m_state = 8;
        m_errorText.clear();
    } else {
        switch (m_state) {
        case 0:
            m_state = 1;
            // The connect page must be up before listing starts, since SetStatusText writes into
            // it; the return skips the common ShowPage below.
            ShowPage(std::make_unique<HelpDownloadConnectPage>(this));
            LoadURL(String(), true);
            return;
        case 1: {
            // Drops names that are unsafe or not newer than the installed file and sorts the rest;
            // if only common archives remain, the nothing-to-do page replaces the chooser.
            StripAndSortFileList();
            bool offered = false;
            for (size_t i = 0; i < m_fileList.Count(); ++i)
                offered |= !HelpUpdateName(m_fileList.GetObject(i)->name).IsCommon();
            if (offered) {
                auto chooser = std::make_unique<HelpDownloadChooserPage>(this, &m_fileList);
                chooser->onWantDescriptions = [this] { RequestDescriptions(); };
                page = std::move(chooser);
                m_state = 2;
            } else {
                m_next->SetText(HelpResString(STR_CLOSE, "Close"));
                m_next->GrabFocus();
                page = std::make_unique<HelpDownloadNothingToDoPage>(this);
                m_state = 7;
                m_cancel->Disable();
            }
            break;
        }
        case 2: {
            auto* chooser = static_cast<HelpDownloadChooserPage*>(m_page.get());
            // An empty choice keeps state 2 with the chooser still shown.
            if (chooser->aChosenList.empty()) {
                InfoBox(this, HelpResString(STR_NOTHING_CHOSEN, "Choose at least one update."))
                    .Execute();
                return;
            }
            // Keep the chosen entries, in the list's order.
            INetFileInfoList chosen;
            // m_total is what SetProgress divides by: archives of 300 and 700 bytes give 1000, so
            // 250 bytes fetched shows 25.
            m_total = 0;
            for (size_t i = 0; i < m_fileList.Count(); ++i) {
                INetFileInfo* e = m_fileList.GetObject(i);
                if (std::find(chooser->aChosenList.begin(), chooser->aChosenList.end(), e) !=
                    chooser->aChosenList.end()) {
                    chosen.Insert(std::make_unique<INetFileInfo>(*e));
                    m_total += e->size;
                }
            }
            // Dropped so no description answer is read once the chooser is gone.
            m_descriptionRequest.Clear();
            m_page.reset(); // it points into the old list
            m_fileList = std::move(chosen);
            m_state = 3;
            page = std::make_unique<HelpDownloadLoadingPage>(this);
            m_cancel->Disable();
            m_next->Disable();
            break;
        }
        // Reached when StartDownload presses Next after its loop; the buttons come back so the
        // user can go on or cancel.
        case 3:
            m_state = 4;
            m_cancel->Enable();
            m_next->Enable();
            page = std::make_unique<HelpDownloadLoadedPage>(this);
            break;
        case 4:
            m_state = 5;
            m_cancel->Disable();
            m_next->Disable();
            // Both buttons stay off while StartUpdate runs.
            page = std::make_unique<HelpDownloadUpdatingPage>(this);
            break;
        case 5:
            m_state = 6;
            m_next->SetText(HelpResString(STR_FINISH, "Finish"));
            m_cancel->Disable();
            m_next->Enable();
            page = std::make_unique<HelpDownloadUpdateDonePage>(this);
            break;
        // States 6, 7 and 8 end the dialog; only 6, a completed update, returns 1.
        default: End(m_state == 6 ? 1 : 0); return;
        }
    }
    QK_ASSERT(m_state >= before, "HelpDownloadDialog::NextClicked",
              "the state only moves forward (1)");
    if (!page)
        return;
    ShowPage(std::move(page));
    // Work starts only after its page is shown: StartDownload and StartUpdate run their loops
    // inside this call, rescheduling so the page keeps updating.
    if (m_state == 3)
        StartDownload();
    else if (m_state == 5)
        StartUpdate();
}

void HelpDownloadDialog::CancelClicked()
{
    // Besides an enabled button, state 3 and states 6 and up accept Cancel though their button may
    // be disabled.
    const bool acted = (m_cancel && m_cancel->IsEnabled()) || m_state == 3 || m_state >= 6;
    if (!acted || m_ended)
        return;
    // m_cancelled ends StartDownload's wait and fetch loops and keeps it from pressing Next
    // afterwards.
    m_cancelled = true;
    ImplCloseFTPRequests();
    m_descriptionRequest.Clear();
    CloseConnection(true);
    End(0);
}

void HelpDownloadDialog::ImplCloseFTPRequests()
{
    m_listRequest.Clear();
    m_retrieveRequest.Clear();
}

// Without abort the connection is only detached and released; with it, the transfer is aborted and
// the session closes the connection by id.
void HelpDownloadDialog::CloseConnection(bool abort)
{
    if (!m_connection)
        return;
    m_connection->RemoveListener(this);
    if (abort) {
        m_connection->Abort();
        if (m_session)
            m_session->CloseFTPConnection(m_connection->GetId());
    }
    m_connection.Clear();
}

void HelpDownloadDialog::LoadURL(const String& path, bool list)
{
    m_busy = true;
    // A kept connection is reused only if host and port still match, and user and password too
    // where the settings set them; empty ones are not compared.
    if (m_connection &&
        (m_connection->GetHost() != aSettings.host || m_connection->GetPort() != aSettings.port ||
         (!aSettings.user.empty() && m_connection->GetUser() != aSettings.user) ||
         (!aSettings.password.empty() && m_connection->GetPassword() != aSettings.password)))
        CloseConnection(true);
    // No host in the settings means no connection, so no request below can start.
    if (!m_connection && m_session && !aSettings.host.empty()) {
        m_connection = m_session->NewFTPConnection();
        if (m_connection) {
            m_connection->SetHost(aSettings.host);
            m_connection->SetPort(aSettings.port);
            if (!aSettings.user.empty()) {
                m_connection->SetUser(aSettings.user);
                m_connection->SetPassword(aSettings.password);
            }
            m_connection->AddListener(this);
        }
    }
    // Only one list or retrieve request lives at a time; late hints from a released one fail the
    // id checks in Notify.
    ImplCloseFTPRequests();
    if (m_state == 1)
        SetStatusText(String());
    // An empty path means a new listing, so the old list is emptied; a fetch passes the archive
    // name and keeps the list StartDownload iterates.
    if (path.empty())
        m_fileList.DeleteAndDestroy(0, m_fileList.Count());
    bool started = false;
    if (m_connection && list) {
        m_listRequest = m_connection->NewListRequest("*");
        m_listRequest->SetPath(UPDATE_FOLDER);
        started = m_listRequest->Start();
    } else if (m_connection) {
        m_retrieveRequest = m_connection->NewRetrieveRequest();
        m_retrieveRequest->SetPath(String(UPDATE_FOLDER) + path);
        started = m_retrieveRequest->Start();
    }
    // A started request disables Next until its end presses Next or the fetch wait ends; Cancel
    // stays usable.
    if (started) {
        m_next->Disable();
        m_cancel->Enable();
    } else if (list) {
        // Next stays on: it finds an empty list and ends on the nothing-to-do page.
        ImplCloseFTPRequests();
        if (m_state == 1)
            SetStatusText(LocalText(TXT_LOGIN_FAILED));
    } else {
        // A transfer that cannot start ends the wait at once.
        ImplCloseFTPRequests();
        m_errorText = LocalText(TXT_TRANSFER_FAILED);
        m_busy = false;
    }
}

// The cast to the connect page holds only in state 1, hence the check.
void HelpDownloadDialog::SetStatusText(const String& text)
{
    if (m_state != 1 || !m_page)
        return;
    if (FixedText* status = static_cast<HelpDownloadConnectPage*>(m_page.get())->pStatusText)
        status->SetText(text);
}

// In state 1 the listing ends with the error, which NextClicked turns into the error page; in
// state 3 the error with m_busy cleared ends the wait; other states ignore it.
void HelpDownloadDialog::ConnectionFailed(const String& text)
{
    if (m_state == 1) {
        m_errorText = text;
        SetStatusText(text);
        ImplFileListDone(false);
    } else if (m_state == 3) {
        m_errorText = text; // StartDownload's wait ends and shows it
        ImplCloseFTPRequests();
        m_busy = false;
    }
}

void HelpDownloadDialog::Notify(INetFTPConnection& broadcaster, const INetTransferHint& hint)
{
    // Hints from any connection other than the current one are dropped.
    if (hint.nType != INET_TRANSFER_HINT_TYPE || &broadcaster != m_connection.get())
        return;
    const uint32_t id = hint.nRequestId;
    // The answer is used only while the chooser is shown; a failure or a later state just drops
    // it.
    if (m_descriptionRequest && id == m_descriptionRequest->GetId()) {
        if (hint.nCode == INETHINT_DONE && m_state == 2 && m_page) {
            const QkLockBytes* data = m_descriptionRequest->GetData();
            // At most 1 << 20 bytes are read, and the text is cut to what ReadAt reports.
            String text(size_t(std::min<uint64_t>(data->GetSize(), 1 << 20)), '\0');
            size_t read = 0;
            data->ReadAt(0, text.data(), text.size(), &read);
            text.resize(read);
            static_cast<HelpDownloadChooserPage*>(m_page.get())->SetDescriptions(text);
        }
        return;
    }
    // The listing's end, success or not, goes to ImplFileListDone, which presses Next.
    if (m_listRequest && id == m_listRequest->GetId()) {
        switch (hint.nCode) {
        case INETHINT_DATA:
            if (hint.pFileInfo)
                InsertName(*hint.pFileInfo);
            break;
        case INETHINT_REQUEST_REFUSED:
        case INETHINT_REQUEST_FAILED: ImplFileListDone(false); break;
        case INETHINT_DONE: ImplFileListDone(true); break;
        default: break;
        }
        return;
    }
    // A failure sets the error and ends StartDownload's wait; DATA hints carry bytes of the
    // current archive, added to what earlier archives brought.
    if (m_retrieveRequest && id == m_retrieveRequest->GetId()) {
        switch (hint.nCode) {
        case INETHINT_REQUEST_REFUSED:
        case INETHINT_REQUEST_FAILED:
            m_errorText = m_connection->GetErrorText();
            if (m_errorText.empty())
                m_errorText = LocalText(TXT_TRANSFER_FAILED);
            m_busy = false;
            break;
        case INETHINT_DATA: SetProgress(m_fetched + hint.nDatum); break;
        case INETHINT_DONE: ArchiveFetched(hint.nDatum); break;
        default: break;
        }
        return;
    }
    // Id 0 marks hints about the connection itself.
    if (id != 0)
        return; // a request released earlier
    switch (hint.nCode) {
    case INETHINT_CONNECTING: SetStatusText(LocalText(TXT_CONNECTING)); break;
    case INETHINT_LOGGED_IN: SetStatusText(LocalText(TXT_LOGGED_IN)); break;
    case INETHINT_TRANSFERRING: SetStatusText(LocalText(TXT_TRANSFERRING)); break;
    case INETHINT_CONNECT_FAILED: ConnectionFailed(LocalText(TXT_CONNECT_FAILED)); break;
    case INETHINT_LOGIN_FAILED: ConnectionFailed(LocalText(TXT_LOGIN_FAILED)); break;
    case INETHINT_REQUEST_REFUSED:
    case INETHINT_REQUEST_FAILED: ConnectionFailed(LocalText(TXT_TRANSFER_FAILED)); break;
    case INETHINT_CONNECTION_LOST:
    case INETHINT_TIMED_OUT:
        // A lost or timed-out connection matters only while listing or fetching; nothing waits on
        // it in other states.
        if (m_state == 1 || m_state == 3) {
            m_errorText = HelpResString(STR_CONNECTION_FAILED, "The connection failed.");
            if (m_state == 1) {
                ImplFileListDone(false);
            } else {
                ImplCloseFTPRequests();
                m_busy = false;
            }
        }
        break;
    default: break;
    }
}

void HelpDownloadDialog::SetProgress(uint64_t done)
{
    if (m_state != 3 || !m_page)
        return;
    if (ProgressBar* bar = static_cast<HelpDownloadLoadingPage*>(m_page.get())->pProgressBar)
        bar->SetValue(m_total == 0 ? 0 : uint16_t(std::min<uint64_t>(100, 100 * done / m_total)));
}

void HelpDownloadDialog::ArchiveFetched(uint64_t bytes)
{
    const QkLockBytes* data = m_retrieveRequest->GetData();
    bool written = false;
    // O_EXCL and O_NOFOLLOW make the open fail when the name already exists, link or not, so no
    // file is overwritten; 0600 limits it to the user.
    const int fd = ::open(m_currentTempFile.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        written = true;
        char buffer[65536];
        // Copies in 64 KiB chunks, looping on short writes; a read error, or a read of 0 bytes
        // before the reported size, counts as failure.
        for (uint64_t pos = 0; written && pos < data->GetSize();) {
            size_t read = 0;
            if (data->ReadAt(pos, buffer, sizeof buffer, &read) != ERRCODE_NONE || read == 0)
                written = false;
            for (size_t off = 0; written && off < read;) {
                const ssize_t w = ::write(fd, buffer + off, read - off);
                if (w <= 0)
                    written = false;
                else
                    off += size_t(w);
            }
            pos += read;
        }
        // Close must succeed too; the name is recorded once the file exists, whether or not the
        // copy worked.
        written = ::close(fd) == 0 && written;
        m_tempFiles.push_back(m_currentTempFile);
    }
    if (!written)
        m_errorText = LocalText(TXT_TRANSFER_FAILED);
    m_busy = false;
    // Progress counts the DONE hint's bytes even after a write failure; the error text then ends
    // the fetch loop.
    m_fetched += bytes;
    SetProgress(m_fetched);
}

// Every listing entry updates the status; empty names, folders and links are not kept.
void HelpDownloadDialog::InsertName(const INetFileInfo& entry)
{
    SetStatusText(LocalText(TXT_TRANSFERRING));
    if (entry.name.empty() || (entry.attributes & (INETFILE_DIRECTORY | INETFILE_LINK)))
        return;
    m_fileList.Insert(std::make_unique<INetFileInfo>(entry));
}

void HelpDownloadDialog::DisableBoxes()
{
    m_fileList.DeleteAndDestroy(0, m_fileList.Count());
    SetStatusText(String());
}

// Ends the listing and presses Next: success leads to sorting and the chooser or nothing-to-do
// page, failure empties the list and leaves an error text, the connection's own if none was set,
// for the error page.
void HelpDownloadDialog::ImplFileListDone(bool ok)
{
    ImplCloseFTPRequests();
    m_busy = false;
    m_next->Enable();
    if (!ok) {
        DisableBoxes();
        if (m_errorText.empty() && m_connection)
            m_errorText = m_connection->GetErrorText();
        if (m_errorText.empty())
            m_errorText = LocalText(TXT_TRANSFER_FAILED);
    } else {
        SetStatusText(String());
    }
    NextClicked();
}

// A name passes only when it is safe, its folder exists under the root, and, unless common, the
// installed file exists with a lower version: installed 3 passes an offered 4 but not 3. An
// unreadable header counts as version 0.
bool HelpDownloadDialog::IsValidUpdateFile(const INetFileInfo& entry) const
{
    const HelpUpdateName name(entry.name);
    if (!name.IsSafe())
        return false;
    const String folder = RootPath() + "/" + name.GetDir();
    if (RootPath().empty() || !DirEntry(folder).Exists(FSYS_KIND_DIR))
        return false;
    if (name.IsCommon())
        return true;
    const String file = folder + "/" + name.GetFile() + ".qkh";
    if (!DirEntry(file).Exists(FSYS_KIND_FILE))
        return false;
    HelpDocInfo doc;
    doc.ReadHeader(file, true);
    const uint16_t installed = doc.pReader ? doc.pReader->GetVersionNumber() : 0;
    return installed < name.GetVersion();
}

void HelpDownloadDialog::StripAndSortFileList()
{
    std::vector<INetFileInfo> kept;
    for (size_t i = 0; i < m_fileList.Count(); ++i)
        if (IsValidUpdateFile(*m_fileList.GetObject(i)))
            kept.push_back(*m_fileList.GetObject(i));
    // stable_sort keeps the server's order among equal names; the list is rebuilt from copies
    // because its old entries are destroyed.
    std::stable_sort(kept.begin(), kept.end(), [](const INetFileInfo& a, const INetFileInfo& b) {
        return HelpUpdateName::Less(HelpUpdateName(a.name), HelpUpdateName(b.name));
    });
    m_fileList.DeleteAndDestroy(0, m_fileList.Count());
    for (const INetFileInfo& e : kept)
        m_fileList.Insert(std::make_unique<INetFileInfo>(e));
}

void HelpDownloadDialog::RequestDescriptions()
{
    // Works only while the chooser is up and a connection exists; a request that cannot start is
    // released.
    if (!m_connection || m_state != 2)
        return;
    m_descriptionRequest = m_connection->NewRetrieveRequest();
    m_descriptionRequest->SetPath(String(UPDATE_FOLDER) + DESCRIPTION_FILE);
    if (!m_descriptionRequest->Start())
        m_descriptionRequest.Clear(); // the column stays empty
}

bool HelpDownloadDialog::EnsureTempDir()
{
    // Made at most once per run; mkdtemp fills in the X's and creates the folder with mode 0700,
    // and an empty or unset TMPDIR falls back to /tmp.
    if (!m_tempDir.empty())
        return true;
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/qkhd-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr)
        return false;
    m_tempDir = templ;
    return true;
}

void HelpDownloadDialog::RemoveTempDir()
{
    if (m_tempDir.empty())
        return;
    std::error_code ec;
    // Errors go into ec, so removal does not throw; the recorded file names are cleared with the
    // folder.
    fs::remove_all(std::string(m_tempDir), ec);
    m_tempDir.clear();
    m_tempFiles.clear();
}

// Fetches the chosen archives one at a time into qkhd_0, qkhd_1 and so on in list order, each wait
// spinning the event loop until the transfer ends, fails or is cancelled; the first error stops
// the loop and Next then shows it.
void HelpDownloadDialog::StartDownload()
{
    m_fetched = 0;
    m_errorText.clear();
    if (!EnsureTempDir())
        m_errorText = LocalText(TXT_TRANSFER_FAILED);
    for (size_t i = 0; i < m_fileList.Count() && m_errorText.empty() && !m_cancelled; ++i) {
        QK_ASSERT(IsValidUpdateFile(*m_fileList.GetObject(i)), "HelpDownloadDialog::StartDownload",
                  "only checked names are fetched (2)");
        m_currentTempFile = m_tempDir + "/qkhd_" + String::CreateFromUInt64(i);
        LoadURL(m_fileList.GetObject(i)->name, false);
        while (m_busy && !m_cancelled && m_errorText.empty())
            Application::Reschedule();
    }
    if (!m_cancelled)
        NextClicked();
}

// Runs HelpUpdater on the fetched folder within this call; its callbacks update the updating page
// and reschedule the UI, and a failure leaves its error for NextClicked to show instead of the
// done page.
void HelpDownloadDialog::StartUpdate()
{
    auto* page = static_cast<HelpDownloadUpdatingPage*>(m_page.get());
    HelpUpdater updater(RootPath(), m_tempDir, aSettings.archivePassword);
    updater.onStatus = [page](const String& text) {
        if (page->pStatusText)
            page->pStatusText->SetText(text);
    };
    updater.onProgress = [page](uint16_t percent) {
        if (page->pProgressBar)
            page->pProgressBar->SetValue(percent);
        page->Update();
    };
    updater.onReschedule = [] { Application::Reschedule(); };
    std::vector<String> names;
    for (size_t i = 0; i < m_fileList.Count(); ++i)
        names.push_back(m_fileList.GetObject(i)->name);
    if (!updater.Run(names))
        m_errorText = updater.GetError();
    NextClicked();
}

} // namespace qk::viewer
