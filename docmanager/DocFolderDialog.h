// DocFolderDialog: makes a new folder inside a given one.
#pragma once

#include "platform/tools/DirEntry.h"
#include "platform/ui/Dialog.h"

namespace qk {
class Button;
class Edit;
} // namespace qk

namespace qk::docmgr {

class DocFolderDialog : public ModalDialog {
public:
    DocFolderDialog(Window* parent, const DirEntry& parentDir);

    long ModifyHdl(Edit* edit);
    long OKHdl(Button* button);
    // The folder made, or the current-directory entry when none was.
    [[nodiscard]] DirEntry GetFolder() const;
    [[nodiscard]] Edit* GetNameField() const { return m_name; }

private:
    DirEntry m_parentDir;
    DirEntry m_made; // the current-directory entry until a folder is made
    Edit* m_name;
    Button* m_ok;
};

// True when `name` names an entry inside a folder: not empty, no '/', and
// neither "." nor "..".
[[nodiscard]] bool IsPlainName(const String& name);

} // namespace qk::docmgr
