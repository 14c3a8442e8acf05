// HelpDownloadDialog: the help update wizard. It lists the update archives
// on the update server, keeps those newer than the installed help files of
// the update root, lets the user choose, fetches the choice into a private
// temporary folder and applies it (HelpUpdater). Nine pages, one state
// machine driven by the Next and Cancel buttons:
//
//   0 welcome -> 1 listing -> 2 chooser -> 3 fetching -> 4 fetched
//     -> 5 updating -> 6 done;   7 nothing to do;   8 error
//
// States 1, 3 and 5 press Next themselves when their work ends.
#pragma once

#include "helpviewer/HelpUpdateSettings.h"
#include "platform/netkit/INetFTPConnection.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

namespace qk {
class Button;
class CancelButton;
class FixedLine;
class INetSession;
class PushButton;
} // namespace qk

namespace qk::viewer {

class HelpDownloadPage;

class HelpDownloadDialog : public ModalDialog, public INetTransferListener {
public:
    static constexpr const char* UPDATE_FOLDER = "/HelpUpdates/Updates/UNIX/";
    static constexpr const char* DESCRIPTION_FILE = "FILES.TXT";

    explicit HelpDownloadDialog(Window* parent);
    ~HelpDownloadDialog() override;

    // The update root as a file URL (or a path), set before Execute.
    String aUpdateRootURL;

    // Runs the wizard; 1 when the user finished a completed update.
    short Execute();
    void Notify(INetFTPConnection& broadcaster, const INetTransferHint& hint) override;

    // What a driver of the wizard (a test) sees and presses.
    [[nodiscard]] long GetState() const { return m_state; }
    [[nodiscard]] HelpDownloadPage* GetPage() const { return m_page.get(); }
    [[nodiscard]] PushButton* GetNextButton() const { return m_next; }
    [[nodiscard]] CancelButton* GetCancelButton() const { return m_cancel; }
    [[nodiscard]] bool IsEnded() const { return m_ended; }
    [[nodiscard]] const String& GetTempDir() const { return m_tempDir; }
    // What the error page shows of an error: the first line break as a
    // blank, without the leading reply number and blanks
    // ("550 No such file\n" -> "No such file ").
    [[nodiscard]] static String CleanErrorText(const String& text);

    // The settings Execute uses (read at construction; a test may change them).
    HelpUpdateSettings aSettings;

private:
    long ButtonClickHdl(Button* button);
    void NextClicked();
    void CancelClicked();
    void End(short result);
    void LoadURL(const String& path, bool list);
    void StripAndSortFileList();
    bool IsValidUpdateFile(const INetFileInfo& entry) const;
    void InsertName(const INetFileInfo& entry);
    void DisableBoxes();
    void ImplFileListDone(bool ok);
    void SetStatusText(const String& text);
    void ConnectionFailed(const String& text);
    void ImplCloseFTPRequests();
    void CloseConnection(bool abort);
    void StartDownload();
    void StartUpdate();
    void ArchiveFetched(uint64_t bytes);
    void RequestDescriptions();
    void SetProgress(uint64_t done);
    bool EnsureTempDir();
    void RemoveTempDir();
    [[nodiscard]] String LocalText(uint16_t lid) const;
    [[nodiscard]] String RootPath() const;
    void ShowPage(std::unique_ptr<HelpDownloadPage> page);

    FixedLine* m_line = nullptr;
    CancelButton* m_cancel = nullptr;
    PushButton* m_next = nullptr;
    String m_errorText;
    String m_currentTempFile;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_ended = false;
    std::unique_ptr<HelpDownloadPage> m_page;
    long m_state = 0;
    INetFileInfoList m_fileList;
    INetSession* m_session = nullptr; // the help library's, not owned
    QkRef<INetFTPConnection> m_connection;
    QkRef<INetFTPListRequest> m_listRequest;
    QkRef<INetFTPRetrieveRequest> m_retrieveRequest;
    QkRef<INetFTPRetrieveRequest> m_descriptionRequest;
    String m_tempDir; // private (mkdtemp, 0700); removed with its files by Execute
    std::vector<String> m_tempFiles;
    uint64_t m_total = 0;
    uint64_t m_fetched = 0;
};

} // namespace qk::viewer
