// DocRenameDialog: a rename inside the document's folder; names that would
// reach another folder are refused, and an existing file is replaced only
// when the user says so.
#include "docmanager/DocRenameDialog.h"

#include "docmanager/DocFolderDialog.h"
#include "docmanager/DocManager.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "platform/tools/FileCopier.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

namespace qk::docmgr {

namespace {
enum : uint16_t { ID_OLD = 111, ID_NEW = 113, ID_OK = 18 };
} // namespace

DocRenameDialog::DocRenameDialog(DocManager* parent)
    : ModalDialog(parent, DocMgrResources(), DLG_RENAME)
{
    // With no chosen document, m_doc keeps its default value and both fields show that entry's
    // name.
    if (const DirEntry* first = parent->GetFirstDoc())
        m_doc = *first;
    m_oldName = GetControl<Edit>(ID_OLD);
    m_newName = GetControl<Edit>(ID_NEW);
    m_ok = GetControl<Button>(ID_OK);
    m_oldName->SetText(m_doc.GetName());
    m_newName->SetText(m_doc.GetName());
    m_newName->SetModifyHdl(Link::Make<&DocRenameDialog::ModifyHdl>(this));
    m_ok->SetClickHdl(Link::Make<&DocRenameDialog::OKHdl>(this));
    // Run once by hand so that OK starts disabled when the name is empty.
    ModifyHdl(m_newName);
}

long DocRenameDialog::ModifyHdl(Edit*)
{
    // Only emptiness is checked here; whether the name is plain is checked in OKHdl.
    m_ok->Enable(!m_newName->GetText().empty());
    return 0;
}

long DocRenameDialog::OKHdl(Button*)
{
    const String newName = m_newName->GetText(), oldName = m_oldName->GetText();
    // An unchanged name, or an entry for which IsCurrent() holds, renames nothing; the dialog
    // still closes with RET_OK and m_count stays 0.
    if (newName != oldName && !m_doc.IsCurrent()) {
        const String failed =
            DocMgrText(STR_RENAME_FAILED_1) + oldName + DocMgrText(STR_RENAME_FAILED_2);
        // A refused name closes the dialog after the message instead of letting the user edit it
        // again.
        if (!IsPlainName(newName)) {
            InfoBox(this, DocMgrText(STR_BAD_NAME) + newName).Execute();
            EndDialog(RET_OK);
            return 0;
        }
        DirEntry to = m_doc;
        to.SetName(newName);
        // The first try never replaces; TARGET_EXISTS leads to the question below.
        FileCopyResult r = FileCopier::Move(m_doc, to);
        if (r == FileCopyResult::TARGET_EXISTS) {
            const String q =
                DocMgrText(STR_REPLACE_QUERY_1) + newName + DocMgrText(STR_REPLACE_QUERY_2);
            // A "no" is mapped to TARGET_EXISTS so that the next check can close the dialog
            // without a failure message.
            r = QueryBox(this, WB_YES_NO | WB_DEF_NO, q).Execute() == RET_YES
                    ? FileCopier::Move(m_doc, to, FileReplace::ALWAYS)
                    : FileCopyResult::TARGET_EXISTS;
            if (r == FileCopyResult::TARGET_EXISTS) {
                EndDialog(RET_OK); // the user kept the other file
                return 0;
            }
        }
        // Only a successful move counts; any other result, including a failed replace, shows the
        // message built from the old name.
        if (r == FileCopyResult::OK)
            ++m_count;
        else
            InfoBox(this, failed).Execute();
    }
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk::docmgr
