// DocManager: the dialog's state, handlers and commands.
//
// The folders to scan travel as a member (m_scanPaths), not through the
// status line's text, which only shows them.
#include "docmanager/DocManager.h"

#include "docmanager/DocBrowser.h"
#include "docmanager/DocColumnsDialog.h"
#include "docmanager/DocCopyDialog.h"
#include "docmanager/DocFields.h"
#include "docmanager/DocFilterDialog.h"
#include "docmanager/DocGroupsDialog.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/DocPaths.h"
#include "docmanager/DocPathsDialog.h"
#include "docmanager/DocRenameDialog.h"
#include "docmanager/DocSortDialog.h"
#include "docmanager/DocSummaryWindow.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"

namespace qk::docmgr {

namespace {

// Local ids in dialog 15700.
enum : uint16_t {
    ID_SECTION_TEXT = 90,
    ID_SECTIONS = 91,
    ID_GROUP_TEXT = 92,
    ID_GROUPS = 93,
    ID_READONLY = 94,
    ID_SUMMARY = 95,
    ID_OK = 10,
    ID_CANCEL = 11,
    ID_STATUS = 20,
    ID_COMMANDS = 34,
    // Buttons that Init wires to the groups, folders, filter, sort and columns dialogs.
    ID_GROUPS_DLG = 13,
    ID_PATHS_DLG = 14,
    ID_FILTER_DLG = 15,
    ID_SORT_DLG = 16,
    ID_COLUMNS_DLG = 17,
};

constexpr long SUMMARY_WIDTH = 240; // dialog units taken from the list for the summary

const ResMgr& Resources()
{
    return DocMgrResources();
}

String Text(uint16_t id)
{
    return DocMgrText(id);
}

} // namespace

// The string argument is ignored. A null configuration makes Init create its own configuration
// file.
DocManager::DocManager(Window* parent, const String&, const String& paths, unsigned char openMode)
    : DocManager(parent, static_cast<Config*>(nullptr), paths, openMode)
{
}

// Only fetches the controls and creates the browser; the configuration is built by Init on the
// first Execute. Start paths equal to STR_SUBDIR_SUFFIX are dropped, so CollectFiles then falls
// back to an empty string.
DocManager::DocManager(Window* parent, Config* config, const String& paths, unsigned char openMode)
    : ModalDialog(parent, Resources(), DLG_DOCMANAGER), m_givenConfig(config), m_startPaths(paths),
      m_openMode(openMode)
{
    m_sectionText = GetControl<FixedText>(ID_SECTION_TEXT);
    m_sections = GetControl<ListBox>(ID_SECTIONS);
    m_groupText = GetControl<FixedText>(ID_GROUP_TEXT);
    m_groups = GetControl<ListBox>(ID_GROUPS);
    m_summary = GetControl<CheckBox>(ID_SUMMARY);
    m_readOnly = GetControl<CheckBox>(ID_READONLY);
    m_ok = GetControl<Button>(ID_OK);
    m_cancel = GetControl<Button>(ID_CANCEL);
    m_commands = GetControl<MenuButton>(ID_COMMANDS);
    m_status = GetControl<FixedText>(ID_STATUS);
    m_cacheName = Text(STR_CACHE_FILE);
    m_filePattern = Text(STR_FILE_PATTERN);
    m_browser = std::make_unique<DocBrowser>(this);
    if (m_startPaths == Text(STR_SUBDIR_SUFFIX))
        m_startPaths.clear();
}

DocManager::~DocManager()
{
    m_summaryWindow.reset();
    m_browser.reset();
}

short DocManager::Execute()
{
    // The first run builds everything, and FillSectionBox(true) collects the files. Later runs
    // keep the configuration and only scan the folders again.
    if (!m_docConfig)
        Init();
    else
        CollectFiles();
    return ModalDialog::Execute();
}

void DocManager::Init()
{
    Config* config = m_givenConfig;
    // Without a given configuration, the file dmgdump.cfg in the default configuration directory
    // is owned by this dialog for its lifetime.
    if (!config) {
        m_ownConfig = std::make_unique<Config>(Config::GetDefDirectory() + "/dmgdump.cfg");
        config = m_ownConfig.get();
    }
    // Besides the file pattern and the localized default group and section names, ImplDocConfig
    // gets a callback that shows the STR_NO_GROUPS message box.
    m_docConfig = std::make_unique<ImplDocConfig>(
        config, m_filePattern, Text(STR_DEFAULT_GROUP), Text(STR_DEFAULT_SECTION), Link([](void*) {
            InfoBox(nullptr, Text(STR_NO_GROUPS)).Execute();
            return 0L;
        }));
    SetDocInternational(Application::GetAppInternational());
    m_browser->Initialize();

    // Every control may be missing from the resource, so each step that uses one first checks it.
    if (m_status) {
        Font f = m_status->GetFont();
        f.SetWeight(WEIGHT_NORMAL);
        m_status->SetFont(f);
    }
    if (m_sections)
        m_sections->SetSelectHdl(Link::Make<&DocManager::SectionHdl>(this));
    if (m_groups)
        m_groups->SetSelectHdl(Link::Make<&DocManager::GroupHdl>(this));
    if (m_summary)
        m_summary->SetClickHdl(Link::Make<&DocManager::SummaryHdl>(this));
    if (m_ok)
        m_ok->SetClickHdl(Link::Make<&DocManager::OpenHdl>(this));
    if (m_cancel)
        m_cancel->SetClickHdl(Link::Make<&DocManager::CloseHdl>(this));
    m_commandMenu = std::make_unique<PopupMenu>(Resources(), MENU_DOCCOMMANDS);
    if (m_commands) {
        m_commands->SetPopupMenu(m_commandMenu.get());
        m_commands->SetSelectHdl(Link::Make<&DocManager::CommandsHdl>(this));
    }
    const std::pair<uint16_t, Link> buttons[] = {
        {ID_GROUPS_DLG, Link::Make<&DocManager::GroupsHdl>(this)},
        {ID_PATHS_DLG, Link::Make<&DocManager::PathsHdl>(this)},
        {ID_FILTER_DLG, Link::Make<&DocManager::FilterHdl>(this)},
        {ID_SORT_DLG, Link::Make<&DocManager::SortHdl>(this)},
        {ID_COLUMNS_DLG, Link::Make<&DocManager::ColumnsHdl>(this)},
    };
    for (const auto& [id, hdl] : buttons)
        if (Button* b = GetControl<Button>(id))
            b->SetClickHdl(hdl);

    if (m_readOnly)
        m_readOnly->Show(m_openMode != 0);
    // View mode 1 means the summary pane is shown. ResizeBrowser runs after the check so a saved
    // mode 1 opens the pane at once.
    if (m_summary)
        m_summary->Check(m_docConfig->GetViewMode() == 1);
    ResizeBrowser();
    if (m_ok)
        m_ok->SetText(Text(m_openMode ? STR_OK_OPEN : STR_OK_SELECT));
    // Last step: it selects the current group's section and collects its files.
    FillSectionBox(true);
    m_browser->GrabFocus();
}

void DocManager::FillSectionBox(bool collect)
{
    if (!m_sections)
        return;
    Application::EnterWait();
    m_sections->Clear();
    // Lists each distinct section once, in the order of the groups. The line after the loop
    // dereferences the current group, so a saved current group must exist.
    for (uint16_t i = 0; i < m_docConfig->GetGroupCount(); ++i) {
        const String& section = m_docConfig->GetGroup(i)->section;
        if (m_sections->GetEntryPos(section) == LISTBOX_ENTRY_NOTFOUND)
            m_sections->InsertEntry(section);
    }
    Application::LeaveWait();
    SelectSection(m_docConfig->GetGroup(m_docConfig->GetCurGroupIndex())->section, collect);
}

void DocManager::SelectSection(const String& section, bool collect)
{
    if (m_sections)
        m_sections->SelectEntry(section);
    Application::EnterWait();
    if (m_groups)
        m_groups->Clear();
    bool selected = false;
    uint16_t first = WORKING_GROUP;
    // Lists the section's groups in configuration order. For example, with groups 0 (S1), 1 (S2)
    // and 2 (S2) and current group 0, choosing S2 lists groups 1 and 2.
    for (uint16_t i = 0; i < m_docConfig->GetGroupCount(); ++i) {
        const DocGroupConfig& g = *m_docConfig->GetGroup(i);
        if (g.section != section)
            continue;
        // Without a groups box, position 0 is used and nothing is selected, but the first group is
        // still recorded.
        const uint16_t pos = m_groups ? m_groups->InsertEntry(g.name) : 0;
        if (first == WORKING_GROUP)
            first = i;
        if (i == m_docConfig->GetCurGroupIndex() && m_groups) {
            m_groups->SelectEntryPos(pos);
            selected = true;
        }
    }
    // The current group is not in this section, so the first group listed becomes current, or
    // WORKING_GROUP when the section is empty. The modified flag is cleared because a different
    // group is now shown.
    if (!selected) {
        if (m_groups && m_groups->GetEntryCount() > 0)
            m_groups->SelectEntryPos(0);
        m_docConfig->SetCurGroup(first);
        m_modified = 0;
    }
    Application::LeaveWait();
    if (collect)
        CollectFiles();
}

void DocManager::CollectFiles()
{
    const DocGroupConfig& g = m_docConfig->GetWorkingGroup();
    m_scanPaths.clear();
    // Keeps only folders whose mark character is '1'; a missing mark counts as inactive. For
    // example, paths "/a;/b;/c" with marks "10" give "/a".
    const size_t count = g.paths.empty() ? 0 : g.paths.GetTokenCount(';');
    for (size_t i = 0; i < count; ++i) {
        if (i >= g.pathMarks.size() || g.pathMarks[i] != '1')
            continue; // a folder without its mark is not active
        if (!m_scanPaths.empty())
            m_scanPaths += ";";
        m_scanPaths += g.paths.GetToken(i, ';');
    }
    // With no active folder, the paths given to the constructor are scanned.
    if (m_scanPaths.empty())
        m_scanPaths = m_startPaths;
    m_browser->CollectFiles(0);
    // The selection changed with the new list, so buttons and menu items are enabled again to
    // match it.
    WatchControls();
}

void DocManager::SetStatusCount(size_t count)
{
    // The count must come first: DeleteSelected replaces everything before the first blank with
    // the new count.
    if (m_status)
        m_status->SetText(std::to_string(count) + Text(STR_STATUS_COUNT) + m_scanPaths);
}

void DocManager::WatchControls()
{
    if (!m_docConfig)
        return;
    // OK needs at least one selected row. Each command needs its ACCESS bit from the
    // configuration, Edit Summary and Rename need exactly one row, Print Documents also needs open
    // mode, and Print List is always enabled.
    const long n = m_browser->GetSelectRowCount();
    const uint16_t a = m_docConfig->GetAccess();
    if (m_ok)
        m_ok->Enable(n > 0);
    if (!m_commandMenu)
        return;
    m_commandMenu->EnableItem(CMD_DELETE, n > 0 && (a & ACCESS_DELETE));
    m_commandMenu->EnableItem(CMD_EDIT_SUMMARY, n == 1);
    m_commandMenu->EnableItem(CMD_PRINT_DOCS, n > 0 && m_openMode && (a & ACCESS_PRINT));
    m_commandMenu->EnableItem(CMD_COPY, n > 0 && (a & ACCESS_COPY));
    m_commandMenu->EnableItem(CMD_RENAME, n == 1 && (a & ACCESS_RENAME));
    m_commandMenu->EnableItem(CMD_PRINT_LIST, true);
}

void DocManager::Command(uint16_t id)
{
    switch (id) {
    case CMD_DELETE: DeleteSelected(); break;
    case CMD_EDIT_SUMMARY: m_browser->EditDocInfo(); break;
    // Copy and Rename scan the folders again only when their dialog returns RET_OK and reports a
    // non-zero count.
    case CMD_COPY: {
        DocCopyDialog dlg(this);
        if (dlg.Execute() == RET_OK && dlg.GetCount() != 0)
            CollectFiles();
        break;
    }
    case CMD_RENAME: {
        DocRenameDialog dlg(this);
        if (dlg.Execute() == RET_OK && dlg.GetCount() != 0)
            CollectFiles();
        break;
    }
    // Ends the dialog; the caller sees DOCMGR_RET_PRINT instead of RET_OK.
    case CMD_PRINT_DOCS: EndDialog(DOCMGR_RET_PRINT); break;
    case CMD_PRINT_LIST: m_browser->PrintList(); break;
    default: break;
    }
}

void DocManager::DeleteSelected()
{
    if (QueryBox(this, WB_YES_NO, Text(STR_DELETE_QUERY)).Execute() != RET_YES)
        return;
    Application::EnterWait();
    // Rows that failed are deselected, so the loop ends.
    for (long row = m_browser->FirstSelectedRow(); row != BROWSER_ENDOFSELECTION;
         row = m_browser->FirstSelectedRow()) {
        const DocInfo* doc = m_browser->GetCollector().GetDoc(size_t(row));
        // A row without a document record stops the loop and leaves the rest of the selection as
        // it is.
        if (!doc)
            break;
        const DirEntry file = doc->file;
        if (!file.Kill()) {
            InfoBox(this, Text(STR_DELETE_FAILED_1) + file.GetFull() + Text(STR_DELETE_FAILED_2))
                .Execute();
            m_browser->SelectRow(row, false);
        } else {
            m_browser->RowRemoved(file);
        }
    }
    WatchControls();
    if (m_status) {
        // Keeps the text from the first blank on and puts the new row count in front of it: "12 X"
        // with two rows deleted becomes "10 X".
        const String text = m_status->GetText();
        const size_t blank = text.find(' ');
        m_status->SetText(std::to_string(m_browser->GetRowCount()) +
                          (blank == String::npos ? String() : String(text.substr(blank))));
    }
    Application::LeaveWait();
}

void DocManager::QuerySave()
{
    // The modified flag is set by the dialogs that edit the working group. Yes copies the working
    // group's settings into the current saved group and writes the configuration, while No calls
    // SetCurGroup(0). The flag itself is not cleared here.
    if (!m_modified || !m_docConfig)
        return;
    const String text =
        Text(STR_SAVE_GROUP_1) + m_docConfig->GetWorkingGroup().name + Text(STR_SAVE_GROUP_2);
    if (QueryBox(this, WB_YES_NO, text).Execute() == RET_YES) {
        m_docConfig->SetGroupByExample(m_docConfig->GetCurGroupIndex());
        m_docConfig->SaveConfig();
    } else {
        m_docConfig->SetCurGroup(0);
    }
}

void DocManager::ResizeBrowser()
{
    const bool want = m_summary && m_summary->IsChecked();
    // The pane's width in pixels: 240 dialog units converted for this dialog.
    const long shift = DialogUnitsToPixel(Size(SUMMARY_WIDTH, 0)).width;
    Size size = m_browser->GetSizePixel();
    // m_summaryShown keeps repeated calls from narrowing or widening the browser twice. Showing
    // the pane makes the browser narrower (never below 0), allows single selection only, and
    // places the pane to its right with the same height.
    if (want && !m_summaryShown) {
        size.width = std::max(0L, size.width - shift);
        m_browser->SetSizePixel(size);
        m_browser->SetSelectionMode(BROWSER_SINGLESELECT);
        m_summaryShown = true;
        m_summaryWindow = std::make_unique<DocSummaryWindow>(this);
        const Point at = m_browser->GetPosPixel();
        m_summaryWindow->SetPosSizePixel(Point(at.x + size.width, at.y), Size(shift, size.height));
        m_summaryWindow->Show();
    } else if (!want && m_summaryShown) {
        m_summaryWindow.reset();
        size.width += shift;
        m_browser->SetSizePixel(size);
        m_browser->SetSelectionMode(BROWSER_MULTISELECT);
        m_summaryShown = false;
    }
}

long DocManager::SectionHdl(ListBox* box)
{
    QuerySave();
    // Pending changes are offered for saving before another section's groups are listed and
    // scanned.
    SelectSection(box->GetSelectEntry(), true);
    return 0;
}

long DocManager::GroupHdl(ListBox* box)
{
    QuerySave();
    // Looks the group up by the selected entry's text. The modified flag is cleared because the
    // working group now holds the newly chosen group.
    m_docConfig->SetCurGroup(box->GetSelectEntry());
    m_modified = 0;
    CollectFiles();
    return 0;
}

long DocManager::SummaryHdl(CheckBox* box)
{
    m_docConfig->SetViewMode(box->IsChecked() ? 1 : 0);
    ResizeBrowser();
    // The columns are built again because the browser's width changed.
    m_browser->InsertColumns();
    return 0;
}

long DocManager::GroupsHdl(Button*)
{
    QuerySave();
    // Cleared whatever the answer was, so later edits in the groups dialog are not offered again
    // as working-group changes.
    m_modified = 0;
    DocGroupsDialog dlg(this, m_docConfig.get());
    // The lists are always refilled, since groups may have been renamed or deleted. The files are
    // collected again only for RET_OK.
    FillSectionBox(dlg.Execute() == RET_OK);
    return 0;
}

// The folder and filter dialogs change which documents are listed.
template <class D> void DocManager::RunListDialog()
{
    D dlg(this, m_docConfig.get(), WORKING_GROUP);
    // These dialogs edit WORKING_GROUP, not a saved group, so the flag makes QuerySave offer to
    // store the change later.
    if (dlg.Execute() == RET_OK) {
        m_modified = 1;
        CollectFiles();
    }
}

long DocManager::PathsHdl(Button*)
{
    RunListDialog<DocPathsDialog>();
    return 0;
}

long DocManager::FilterHdl(Button*)
{
    RunListDialog<DocFilterDialog>();
    return 0;
}

long DocManager::SortHdl(Button*)
{
    DocSortDialog dlg(this, m_docConfig.get(), WORKING_GROUP);
    if (dlg.Execute() != RET_OK)
        return 0;
    m_modified = 1;
    // With a sort column, the rows already read are sorted again after the selection is cleared.
    // With DOC_NO_COLUMN, the files are collected again instead.
    if (m_docConfig->GetWorkingGroup().sortColumn != DOC_NO_COLUMN) {
        m_browser->SetNoSelection();
        m_browser->SortFiles(1);
        WatchControls();
    } else {
        CollectFiles();
    }
    return 0;
}

long DocManager::ColumnsHdl(Button*)
{
    DocColumnsDialog dlg(this, m_docConfig.get(), WORKING_GROUP);
    if (dlg.Execute() == RET_OK) {
        m_modified = 1;
        // Only the columns change, so the folders are not scanned again.
        m_browser->InsertColumns();
    }
    return 0;
}

long DocManager::OpenHdl(Button*)
{
    QuerySave();
    // Unlike CloseHdl, the general section is not written here.
    EndDialog(RET_OK);
    return 0;
}

long DocManager::CloseHdl(Button*)
{
    // The general section is written before QuerySave can ask about the group.
    m_docConfig->SaveGeneralSection();
    QuerySave();
    EndDialog(RET_CANCEL);
    return 0;
}

long DocManager::CommandsHdl(MenuButton* button)
{
    Command(button->GetCurItemId());
    return 0;
}

DirEntry* DocManager::GetFirstDoc()
{
    // Both return null when there is no browser; otherwise the browser walks the documents.
    return m_browser ? m_browser->GetFirstDoc() : nullptr;
}

DirEntry* DocManager::GetNextDoc()
{
    return m_browser ? m_browser->GetNextDoc() : nullptr;
}

unsigned char DocManager::IsReadOnly() const
{
    // Returns 1 only in open mode, when the read-only box exists and is checked.
    return m_openMode && m_readOnly && m_readOnly->IsChecked() ? 1 : 0;
}

String DocManager::GetConfig() const
{
    // Empty before Init has created the configuration.
    return m_docConfig ? m_docConfig->Export() : String();
}

} // namespace qk::docmgr
