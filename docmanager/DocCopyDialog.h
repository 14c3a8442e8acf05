// DocCopyDialog: copies or moves the documents chosen in the document
// manager into a folder picked in the folder tree.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>

namespace qk {
class Button;
class CheckBox;
class ListBox;
} // namespace qk

namespace qk::docmgr {

class DocDirBox;
class DocManager;

class DocCopyDialog : public ModalDialog {
public:
    explicit DocCopyDialog(DocManager* parent);

    long OKHdl(Button* button);
    long FolderHdl(Button* button);
    long DirectoriesHdl(ListBox* box);
    // Documents copied or moved; non-zero means the folders changed.
    [[nodiscard]] uint16_t GetCount() const { return m_count; }

    [[nodiscard]] DocDirBox* GetDirBox() const { return m_dirs; }
    [[nodiscard]] CheckBox* GetMoveBox() const { return m_move; }
    [[nodiscard]] Button* GetOK() const { return m_ok; }

private:
    DocManager& m_manager;
    DocDirBox* m_dirs;
    CheckBox* m_move;
    Button* m_ok;
    uint16_t m_count = 0;
};

} // namespace qk::docmgr
