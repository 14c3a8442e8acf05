// DocColumnsDialog: orders a group's 20 columns; a separator line in the
// list marks how many of them stay frozen at the left.
#pragma once

#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

namespace qk {
class Button;
class ListBox;
class PushButton;
} // namespace qk

namespace qk::docmgr {

class ImplDocConfig;

class DocColumnsDialog : public ModalDialog {
public:
    DocColumnsDialog(Window* parent, ImplDocConfig* config, unsigned short group);

    long OKHdl(Button* button);
    long UpHdl(Button* button);
    long DownHdl(Button* button);
    long EntriesHdl(ListBox* box);

    [[nodiscard]] ListBox* GetColumnsBox() const { return m_columns; }
    [[nodiscard]] PushButton* GetUp() const { return m_up; }
    [[nodiscard]] PushButton* GetDown() const { return m_down; }

private:
    [[nodiscard]] uint16_t SeparatorPos() const;
    void Exchange(uint16_t a, uint16_t b);

    ImplDocConfig* m_config;
    unsigned short m_group;
    ListBox* m_columns;
    PushButton* m_up;
    PushButton* m_down;
    std::array<uint16_t, 20> m_ids{}; // the working copy of COLUMNID0..19
};

} // namespace qk::docmgr
