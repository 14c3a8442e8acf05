// DocCopyDialog: copying and moving through FileCopier.
//
// OK stays disabled until the user picks a target folder, so an OK without
// a choice copies nothing. A document is never copied onto itself, an
// existing file is replaced only when the user says so, and a move whose
// source cannot be removed is reported and not counted (the copy is taken
// back, so no document is left twice).
#include "docmanager/DocCopyDialog.h"

#include "docmanager/DocDirBox.h"
#include "docmanager/DocFolderDialog.h"
#include "docmanager/DocManager.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "platform/tools/FileCopier.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/WaitCursor.h"

namespace qk::docmgr {

namespace {
enum : uint16_t { ID_DIRS = 23, ID_OK = 18, ID_FOLDER = 35, ID_MOVE = 101 };
} // namespace

DocCopyDialog::DocCopyDialog(DocManager* parent)
    : ModalDialog(parent, DocMgrResources(), DLG_COPY), m_manager(*parent)
{
    m_dirs = static_cast<DocDirBox*>(ReplaceControl(ID_DIRS, std::make_unique<DocDirBox>(this)));
    m_move = GetControl<CheckBox>(ID_MOVE);
    m_ok = GetControl<Button>(ID_OK);
    m_ok->SetClickHdl(Link::Make<&DocCopyDialog::OKHdl>(this));
    GetControl<Button>(ID_FOLDER)->SetClickHdl(Link::Make<&DocCopyDialog::FolderHdl>(this));
    m_dirs->SetSelectHdl(Link::Make<&DocCopyDialog::DirectoriesHdl>(this));
    // No folder is chosen until the user picks one (the root too).
    m_dirs->SetNoSelection();
    m_ok->Disable();
}

long DocCopyDialog::DirectoriesHdl(ListBox*)
{
    m_ok->Enable(m_dirs->GetSelectEntryPos() != LISTBOX_ENTRY_NOTFOUND);
    return 0;
}

long DocCopyDialog::FolderHdl(Button*)
{
    const uint16_t pos = m_dirs->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    DocFolderDialog dlg(this, DirEntry(m_dirs->GetDir(pos)));
    if (dlg.Execute() == RET_OK && !dlg.GetFolder().IsCurrent()) {
        m_dirs->ReadDirs();
        m_dirs->SelectDir(dlg.GetFolder().GetFull());
        DirectoriesHdl(m_dirs);
    }
    return 0;
}

long DocCopyDialog::OKHdl(Button*)
{
    const uint16_t pos = m_dirs->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    WaitCursor wait;
    const DirEntry target(m_dirs->GetDir(pos));
    const bool move = m_move->IsChecked();
    for (DirEntry* doc = m_manager.GetFirstDoc(); doc; doc = m_manager.GetNextDoc()) {
        const DirEntry from = *doc;
        const String name = from.GetName();
        const DirEntry to = target + DirEntry(name);
        if (FileCopier::IsSameFile(from, to)) {
            InfoBox(this, DocMgrText(STR_SAME_FILE_1) + name + DocMgrText(STR_SAME_FILE_2))
                .Execute();
            continue;
        }
        FileReplace replace = FileReplace::NEVER;
        if (to.Exists()) {
            const String q =
                DocMgrText(STR_REPLACE_QUERY_1) + name + DocMgrText(STR_REPLACE_QUERY_2);
            if (QueryBox(this, WB_YES_NO | WB_DEF_NO, q).Execute() != RET_YES)
                continue;
            replace = FileReplace::ALWAYS;
        }
        const FileCopyResult r =
            move ? FileCopier::Move(from, to, replace) : FileCopier::Copy(from, to, replace);
        if (r == FileCopyResult::OK) {
            ++m_count;
            continue;
        }
        const uint16_t first = move ? STR_MOVE_FAILED_1 : STR_COPY_FAILED_1;
        const uint16_t second = move ? STR_MOVE_FAILED_2 : STR_COPY_FAILED_2;
        InfoBox(this, DocMgrText(first) + name + DocMgrText(second)).Execute();
    }
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk::docmgr
