// DocManager: the modal document manager a host derives from. It lists the
// documents of the user's groups of folders with their summaries, and the
// host reads back the documents chosen. The host fills in two operations:
// reading a document's summary and letting the user edit it.
#pragma once

#include "docmanager/DocInfo.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/ui/Dialog.h"

#include <memory>

namespace qk {
class Button;
class CheckBox;
class Config;
class FixedText;
class ListBox;
class MenuButton;
class PopupMenu;
} // namespace qk

namespace qk::docmgr {

class DocBrowser;
class DocSummaryWindow;
class ImplDocConfig;

// Answers of Execute besides RET_OK (1, open) and RET_CANCEL (0, close).
inline constexpr short DOCMGR_RET_PRINT = 10;

class QK_EXPORT DocManager : public ModalDialog {
public:
    // `paths` (folders separated by ';') are scanned when the working group
    // names no active folder; `openMode` non-zero offers "open read-only".
    // The second string is not used. A DocManagerDll must exist.
    DocManager(Window* parent, const String& unused, const String& paths, unsigned char openMode);
    // The configuration is read from and written to `config`, which stays
    // the host's; without one the file "dmgdump.cfg" is used.
    DocManager(Window* parent, Config* config, const String& paths, unsigned char openMode);
    ~DocManager() override;

    // Reads the configuration the first time, collects the documents again
    // later, then runs the dialog: 1 open, 0 close, DOCMGR_RET_PRINT print.
    short Execute();

    // A new summary of `file`, taken over by the library (which sets its
    // file and size), or null when the file is no document the host reads.
    virtual DocInfo* ReadDocInfo(const DirEntry& file) = 0;
    // Lets the user edit the summary of `file`; non-zero when it changed.
    virtual unsigned char EditDocSummary(Window* parent, const DirEntry& file) = 0;

    // After Execute: the chosen documents (absolute), null after the last.
    DirEntry* GetFirstDoc();
    DirEntry* GetNextDoc();
    // 1 when opened in open mode with "read-only" checked.
    [[nodiscard]] unsigned char IsReadOnly() const;
    // The export string of the whole configuration ("" before Execute).
    [[nodiscard]] String GetConfig() const;

    // Runs one of the commands 20..25 (delete, edit summary, copy, rename,
    // print the documents, print the list).
    void Command(uint16_t id);
    using Window::Command;

    // For the document list and tests.
    [[nodiscard]] DocBrowser* GetBrowser() const { return m_browser.get(); }
    [[nodiscard]] ImplDocConfig* GetDocConfig() const { return m_docConfig.get(); }
    [[nodiscard]] const String& GetStartPaths() const { return m_startPaths; }
    // The folders of the last scan.
    [[nodiscard]] const String& GetScanPaths() const { return m_scanPaths; }
    [[nodiscard]] bool IsModified() const { return m_modified != 0; }
    void SetModified(bool modified) { m_modified = modified ? 1 : 0; }
    // Enables the OK button and the commands by the selection and access.
    void WatchControls();
    // Scans the working group's active folders again.
    void CollectFiles();
    // Asks whether to keep the working group's changes (when there are).
    void QuerySave();
    // Handlers of the controls.
    long SectionHdl(ListBox* box);
    long GroupHdl(ListBox* box);
    long SummaryHdl(CheckBox* box);
    long OpenHdl(Button* button);
    long CloseHdl(Button* button);
    long CommandsHdl(MenuButton* button);
    long GroupsHdl(Button* button);
    long PathsHdl(Button* button);
    long FilterHdl(Button* button);
    long SortHdl(Button* button);
    long ColumnsHdl(Button* button);
    // The summary window while the summary box is checked, else null.
    [[nodiscard]] DocSummaryWindow* GetSummaryWindow() const { return m_summaryWindow.get(); }

private:
    friend class DocBrowser;

    void Init();
    void FillSectionBox(bool collect);
    void SelectSection(const String& section, bool collect);
    void ResizeBrowser();
    void SetStatusCount(size_t count);
    void DeleteSelected();
    template <class D> void RunListDialog();

    // Controls of dialog 15700 (owned by the dialog's layout).
    FixedText* m_sectionText;
    ListBox* m_sections;
    FixedText* m_groupText;
    ListBox* m_groups;
    CheckBox* m_summary;
    CheckBox* m_readOnly;
    Button* m_ok;
    Button* m_cancel;
    MenuButton* m_commands;
    FixedText* m_status;
    std::unique_ptr<DocBrowser> m_browser;
    std::unique_ptr<PopupMenu> m_commandMenu;
    std::unique_ptr<DocSummaryWindow> m_summaryWindow;
    Config* m_givenConfig;               // the host's, or null
    std::unique_ptr<Config> m_ownConfig; // "dmgdump.cfg" when none was given
    std::unique_ptr<ImplDocConfig> m_docConfig;
    bool m_summaryShown = false;
    unsigned char m_modified = 0;
    String m_startPaths;
    unsigned char m_openMode;
    String m_cacheName;
    String m_filePattern;
    String m_scanPaths; // the folders of the last scan (the status line shows them)
};

} // namespace qk::docmgr
