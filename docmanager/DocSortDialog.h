// DocSortDialog: chooses a group's sort column (or none) and direction.
#pragma once

#include "platform/ui/Dialog.h"

namespace qk {
class Button;
class ListBox;
class RadioButton;
} // namespace qk

namespace qk::docmgr {

class ImplDocConfig;

class DocSortDialog : public ModalDialog {
public:
    DocSortDialog(Window* parent, ImplDocConfig* config, unsigned short group);

    long OKHdl(Button* button);
    // Also run once from the constructor, so the direction buttons match the first selection.
    long EntriesHdl(ListBox* box);

    [[nodiscard]] ListBox* GetColumnsBox() const { return m_columns; }
    [[nodiscard]] RadioButton* GetAscending() const { return m_ascending; }
    [[nodiscard]] RadioButton* GetDescending() const { return m_descending; }

private:
    // OKHdl writes the column and direction into the group m_config returns for m_group; when that
    // lookup returns null, nothing is written.
    ImplDocConfig* m_config;
    // Index passed to ImplDocConfig::GetGroup on open and on OK.
    unsigned short m_group;
    ListBox* m_columns;
    RadioButton* m_ascending;
    RadioButton* m_descending;
};

} // namespace qk::docmgr
