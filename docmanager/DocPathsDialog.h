// DocPathsDialog: edits the folders of one group. The folders the group
// marks active (GUIS '1') are shown and edited; the others are kept as they
// are and written after the shown ones.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <vector>

namespace qk {
class Button;
class CheckBox;
class ListBox;
class PushButton;
} // namespace qk

namespace qk::docmgr {

class DocDirBox;
class ImplDocConfig;

class DocPathsDialog : public ModalDialog {
public:
    // `group`: WORKING_GROUP or a saved group's index.
    DocPathsDialog(Window* parent, ImplDocConfig* config, unsigned short group);
    ~DocPathsDialog() override;

    long OKHdl(Button* button);
    long AddHdl(Button* button);
    long RemoveHdl(Button* button);
    long RemoveAllHdl(Button* button);
    long IncludeHdl(Button* button);
    long PathsHdl(ListBox* box);
    long DirectoriesHdl(ListBox* box);

    [[nodiscard]] ListBox* GetPathsBox() const { return m_paths; }
    [[nodiscard]] DocDirBox* GetDirBox() const { return m_dirs; }

private:
    ImplDocConfig* m_config;
    unsigned short m_group;
    ListBox* m_paths;
    DocDirBox* m_dirs;
    PushButton* m_add;
    PushButton* m_remove;
    PushButton* m_removeAll;
    CheckBox* m_include;
    Button* m_ok;
    // The folders not shown and their marks, in their order; a folder
    // without a mark keeps none ('\0' is never written).
    std::vector<String> m_keptPaths;
    std::vector<char> m_keptMarks;
};

} // namespace qk::docmgr
