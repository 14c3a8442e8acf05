// DocPathsDialog: the group's folder list beside the folder tree.
//
// Invariant: m_keptPaths and m_keptMarks have the same length; a folder of
// PATHS with no GUIS character at its position is kept with the mark '0'
// (not active), so writing never reads past the marks.
#include "docmanager/DocPathsDialog.h"

#include "docmanager/DocDirBox.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/DocPaths.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/WaitCursor.h"

namespace qk::docmgr {

namespace {

// Control ids inside dialog 15701.
enum : uint16_t {
    ID_PATHS = 21,
    ID_DIRS = 23,
    ID_ADD = 32,
    ID_REMOVE = 26,
    ID_REMOVE_ALL = 33,
    ID_INCLUDE = 28,
    ID_OK = 18,
};

} // namespace

DocPathsDialog::DocPathsDialog(Window* parent, ImplDocConfig* config, unsigned short group)
    : ModalDialog(parent, DocMgrResources(), DLG_PATHS), m_config(config), m_group(group)
{
    m_paths = GetControl<ListBox>(ID_PATHS);
    m_dirs = static_cast<DocDirBox*>(ReplaceControl(ID_DIRS, std::make_unique<DocDirBox>(this)));
    m_add = GetControl<PushButton>(ID_ADD);
    m_remove = GetControl<PushButton>(ID_REMOVE);
    m_removeAll = GetControl<PushButton>(ID_REMOVE_ALL);
    m_include = GetControl<CheckBox>(ID_INCLUDE);
    m_ok = GetControl<Button>(ID_OK);
    m_ok->SetClickHdl(Link::Make<&DocPathsDialog::OKHdl>(this));
    m_add->SetClickHdl(Link::Make<&DocPathsDialog::AddHdl>(this));
    m_remove->SetClickHdl(Link::Make<&DocPathsDialog::RemoveHdl>(this));
    m_removeAll->SetClickHdl(Link::Make<&DocPathsDialog::RemoveAllHdl>(this));
    m_include->SetClickHdl(Link::Make<&DocPathsDialog::IncludeHdl>(this));
    m_paths->SetSelectHdl(Link::Make<&DocPathsDialog::PathsHdl>(this));
    m_dirs->SetSelectHdl(Link::Make<&DocPathsDialog::DirectoriesHdl>(this));

    const DocGroupConfig* g = m_config->GetGroup(m_group);
    // A missing group or an empty folder string gives no folders at all, instead of one empty
    // token.
    const size_t count = !g || g->paths.empty() ? 0 : g->paths.GetTokenCount(';');
    for (size_t i = 0; i < count; ++i) {
        const String token = g->paths.GetToken(i, ';');
        // A folder past the end of the marks counts as '0'. For example, paths "a;b;c" with marks
        // "10" shows a and keeps b and c, each with '0'.
        const char mark = i < g->pathMarks.size() ? g->pathMarks[i] : '0';
        if (mark == '1') {
            // The index is the folder's position in PATHS, capped at LISTBOX_APPEND.
            m_paths->InsertEntry(token, uint16_t(std::min<size_t>(i, LISTBOX_APPEND)));
        } else {
            m_keptPaths.push_back(token);
            m_keptMarks.push_back(mark);
        }
    }
    // Select the first folder and run both handlers once so the buttons start in the state the
    // lists imply.
    m_paths->SelectEntryPos(0);
    PathsHdl(m_paths);
    DirectoriesHdl(m_dirs);
}

DocPathsDialog::~DocPathsDialog() = default;

long DocPathsDialog::AddHdl(Button*)
{
    // The folder selected in the tree is appended and selected; Add is disabled because that
    // folder is now listed.
    m_paths->InsertEntry(m_dirs->GetDir(m_dirs->GetSelectEntryPos()));
    m_paths->SelectEntryPos(uint16_t(m_paths->GetEntryCount() - 1));
    PathsHdl(m_paths);
    m_add->Disable();
    return 0;
}

long DocPathsDialog::RemoveHdl(Button*)
{
    const uint16_t pos = m_paths->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    m_paths->RemoveEntry(pos);
    if (m_paths->GetEntryCount() > 0)
        m_paths->SelectEntryPos(std::min<uint16_t>(pos, uint16_t(m_paths->GetEntryCount() - 1)));
    PathsHdl(m_paths);
    // The removed folder may be the one selected in the tree, so Add may be allowed again.
    DirectoriesHdl(m_dirs);
    return 0;
}

long DocPathsDialog::RemoveAllHdl(Button*)
{
    m_paths->Clear();
    PathsHdl(m_paths);
    DirectoriesHdl(m_dirs);
    return 0;
}

long DocPathsDialog::IncludeHdl(Button*)
{
    const uint16_t pos = m_paths->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    const String path = m_paths->GetEntry(pos);
    m_paths->RemoveEntry(pos);
    // Toggles the suffix by removing the entry and reinserting it at the same position;
    // reselecting keeps the check box in step with the entry.
    m_paths->InsertEntry(TestSub(path) ? WoutSub(path) : WithSub(path), pos);
    m_paths->SelectEntryPos(pos);
    PathsHdl(m_paths);
    return 0;
}

long DocPathsDialog::PathsHdl(ListBox*)
{
    const bool any = m_paths->GetEntryCount() > 0;
    m_remove->Enable(any);
    m_removeAll->Enable(any);
    m_include->Enable(any);
    m_include->Check(any && TestSub(m_paths->GetSelectEntry()));
    return 0;
}

long DocPathsDialog::DirectoriesHdl(ListBox*)
{
    const String dir = m_dirs->GetDir(m_dirs->GetSelectEntryPos());
    // A folder whose name holds the list separator cannot be stored.
    bool add = !dir.empty() && dir.find(';') == String::npos;
    // Entries are compared without the suffix, so a folder with the suffix and the same folder
    // without it count as one.
    for (uint16_t i = 0; add && i < m_paths->GetEntryCount(); ++i)
        if (WoutSub(m_paths->GetEntry(i)) == dir)
            add = false;
    m_add->Enable(add);
    return 0;
}

// Shown folders are written first, each marked '1', then the kept folders with their own marks.
// For example, shown "a" and kept "b" with '0' give paths "a;b" and marks "10". Without the group
// nothing is written, but the dialog still ends with RET_OK.
long DocPathsDialog::OKHdl(Button*)
{
    WaitCursor wait;
    DocGroupConfig* g = m_config->GetGroup(m_group);
    if (g) {
        g->paths.clear();
        g->pathMarks.clear();
        for (uint16_t i = 0; i < m_paths->GetEntryCount(); ++i) {
            if (i > 0)
                g->paths += ";";
            g->paths += m_paths->GetEntry(i);
            g->pathMarks += '1';
        }
        for (size_t j = 0; j < m_keptPaths.size(); ++j) {
            // When no folder is shown, the first kept folder gets no leading separator.
            if (!g->paths.empty())
                g->paths += ";";
            g->paths += m_keptPaths[j];
            g->pathMarks += m_keptMarks[j];
        }
    }
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk::docmgr
