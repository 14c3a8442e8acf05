// DocGroupsDialog: creates, renames, re-sections and deletes the saved
// groups and opens the per-group dialogs for the group chosen.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {
class Button;
class ComboBox;
class Control;
class Edit;
class ListBox;
class MenuButton;
class MoreButton;
class PopupMenu;
} // namespace qk

namespace qk::docmgr {

class ImplDocConfig;

class DocGroupsDialog : public ModalDialog {
public:
    // `config` is the document manager's configuration.
    DocGroupsDialog(Window* parent, ImplDocConfig* config);
    ~DocGroupsDialog() override;

    long GroupsHdl(ListBox* box);
    long OKHdl(Button* button);
    long CloseHdl(Button* button);
    long SelectHdl(MenuButton* button);
    long NewHdl(Button* button);
    long ChangeHdl(Button* button);
    long DeleteHdl(Button* button);
    long ModifyHdl(Control* control);

    // Runs a sub-dialog of the group settings menu (items 10 to 13) or
    // takes over the working group's settings (14) for the selected group.
    void RunSetting(uint16_t item);
    // The saved group shown at a list position (WORKING_GROUP when none).
    [[nodiscard]] uint16_t GroupAt(uint16_t pos) const;
    [[nodiscard]] bool IsTouched() const { return m_touched != 0; }

    [[nodiscard]] ListBox* GetGroupsBox() const { return m_groups; }
    [[nodiscard]] Edit* GetNameField() const { return m_name; }
    [[nodiscard]] ComboBox* GetSectionField() const { return m_section; }
    [[nodiscard]] Button* GetChange() const { return m_change; }
    [[nodiscard]] Button* GetDelete() const { return m_delete; }
    [[nodiscard]] MoreButton* GetMore() const { return m_more; }

private:
    void FillSections();
    void Modify();
    void Touch(uint16_t group);
    [[nodiscard]] uint16_t SelectedGroup() const;
    // Checks the invariants listed in the source (debug and sanitizer builds).
    void CheckInvariants() const;

    ImplDocConfig* m_config;
    ListBox* m_groups;
    Edit* m_name;
    ComboBox* m_section;
    Button* m_ok;
    Button* m_close;
    MenuButton* m_settings;
    MoreButton* m_more;
    Button* m_new;
    Button* m_change;
    Button* m_delete;
    std::unique_ptr<PopupMenu> m_menu;
    // The saved group of each list position: the list may sort its entries.
    std::vector<uint16_t> m_groupOfPos;
    uint16_t m_curPos = 0xFFFF;
    unsigned char m_touched = 0;
};

} // namespace qk::docmgr
