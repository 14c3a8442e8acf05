// DocFolderDialog: one mkdir below the parent; a name that would reach
// another folder ('/', "." or "..") is refused with a message.
#include "docmanager/DocFolderDialog.h"

#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <sys/stat.h>

namespace qk::docmgr {

namespace {
enum : uint16_t { ID_NAME = 15, ID_OK = 18 };
} // namespace

// Also refuses an embedded NUL, which would end the path passed to mkdir early.
bool IsPlainName(const String& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == String::npos &&
           name.find('\0') == String::npos;
}

DocFolderDialog::DocFolderDialog(Window* parent, const DirEntry& parentDir)
    : ModalDialog(parent, DocMgrResources(), DLG_FOLDER), m_parentDir(parentDir)
{
    SetText(GetText() + " [" + m_parentDir.GetFull() + "]");
    m_name = GetControl<Edit>(ID_NAME);
    m_ok = GetControl<Button>(ID_OK);
    m_name->SetModifyHdl(Link::Make<&DocFolderDialog::ModifyHdl>(this));
    m_ok->SetClickHdl(Link::Make<&DocFolderDialog::OKHdl>(this));
    // Called once here so that OK starts disabled for an empty name.
    ModifyHdl(m_name);
}

long DocFolderDialog::ModifyHdl(Edit*)
{
    m_ok->Enable(!m_name->GetText().empty());
    return 0;
}

long DocFolderDialog::OKHdl(Button*)
{
    const String name = m_name->GetText();
    if (!IsPlainName(name)) {
        InfoBox(this, DocMgrText(STR_BAD_NAME) + name).Execute();
        // A refused name still ends the dialog with RET_OK and no folder made; callers tell the
        // cases apart by GetFolder.
        EndDialog(RET_OK);
        return 0;
    }
    const DirEntry folder = m_parentDir + DirEntry(name);
    // Makes only the last level, and the process umask trims mode 0777. On failure m_made keeps
    // its value.
    if (::mkdir(folder.GetFull().c_str(), 0777) == 0) {
        m_made = folder;
    } else {
        String parent = m_parentDir.GetFull();
        // Keeps the message from showing a doubled slash when the parent is "/".
        if (!parent.ends_with("/"))
            parent += "/";
        InfoBox(this,
                DocMgrText(STR_MKDIR_FAILED_1) + parent + name + DocMgrText(STR_MKDIR_FAILED_2))
            .Execute();
    }
    EndDialog(RET_OK);
    return 0;
}

DirEntry DocFolderDialog::GetFolder() const
{
    return m_made;
}

} // namespace qk::docmgr
