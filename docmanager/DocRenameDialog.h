// DocRenameDialog: gives the first document chosen in the document manager
// a new file name in its folder.
#pragma once

#include "platform/tools/DirEntry.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

namespace qk {
class Button;
class Edit;
} // namespace qk

namespace qk::docmgr {

class DocManager;

class DocRenameDialog : public ModalDialog {
public:
    explicit DocRenameDialog(DocManager* parent);

    long ModifyHdl(Edit* edit);
    long OKHdl(Button* button);
    // Renames done (0 or 1); non-zero means the folder changed.
    [[nodiscard]] uint16_t GetCount() const { return m_count; }
    [[nodiscard]] Edit* GetNewNameField() const { return m_newName; }
    [[nodiscard]] Button* GetOK() const { return m_ok; }

private:
    DirEntry m_doc;
    Edit* m_oldName;
    Edit* m_newName;
    Button* m_ok;
    uint16_t m_count = 0;
};

} // namespace qk::docmgr
