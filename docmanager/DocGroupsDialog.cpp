// DocGroupsDialog: the group list and its editing.
//
// Invariants:
//  1. m_groupOfPos has one element per list entry: the index of the saved
//     group that entry shows. New groups are appended to the configuration,
//     renames keep the group's index, and a removal lowers the indexes
//     above it, so a sorted list never edits, deletes or chooses the wrong
//     group.
//
// An operation that changes the group the document manager shows (the
// configuration's current group) sets the touched flag (Touch).
#include "docmanager/DocGroupsDialog.h"

#include "docmanager/DocColumnsDialog.h"
#include "docmanager/DocFilterDialog.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/DocPathsDialog.h"
#include "docmanager/DocSortDialog.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/tools/Assert.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/MoreButton.h"
#include "platform/ui/PopupMenu.h"

#include <algorithm>

namespace qk::docmgr {

namespace {

enum : uint16_t {
    ID_GROUPS = 12,
    ID_NAME_TEXT = 14,
    ID_NAME = 15,
    ID_SECTION_TEXT = 10,
    ID_SECTION = 11,
    ID_GROUP_BOX = 16,
    ID_OK = 18,
    ID_CLOSE = 19,
    ID_SETTINGS = 22,
    ID_MORE = 23,
    ID_NEW = 20,
    ID_CHANGE = 24,
    ID_DELETE = 21,
};

enum : uint16_t {
    ITEM_PATHS = 10,
    ITEM_FILTER = 11,
    ITEM_SORT = 12,
    ITEM_COLUMNS = 13,
    ITEM_BY_EXAMPLE = 14,
};

// Drops only the character ' ' (tabs and other white space stay), so "My Group" becomes "MyGroup";
// names and sections are compared and stored in this form.
String WithoutSpaces(const String& text)
{
    String out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

} // namespace

// Only fetches the controls, wires the handlers and fills the lists. The More button gets the
// editing controls so that it shows or hides them together, with STR_MORE and STR_LESS as its two
// captions.
DocGroupsDialog::DocGroupsDialog(Window* parent, ImplDocConfig* config)
    : ModalDialog(parent, DocMgrResources(), DLG_GROUPS), m_config(config)
{
    m_groups = GetControl<ListBox>(ID_GROUPS);
    m_name = GetControl<Edit>(ID_NAME);
    m_section = GetControl<ComboBox>(ID_SECTION);
    m_ok = GetControl<Button>(ID_OK);
    m_close = GetControl<Button>(ID_CLOSE);
    m_settings = GetControl<MenuButton>(ID_SETTINGS);
    m_more = GetControl<MoreButton>(ID_MORE);
    m_new = GetControl<Button>(ID_NEW);
    m_change = GetControl<Button>(ID_CHANGE);
    m_delete = GetControl<Button>(ID_DELETE);
    m_menu = std::make_unique<PopupMenu>(DocMgrResources(), MENU_GROUPSETTINGS);

    m_groups->SetSelectHdl(Link::Make<&DocGroupsDialog::GroupsHdl>(this));
    m_ok->SetClickHdl(Link::Make<&DocGroupsDialog::OKHdl>(this));
    m_close->SetClickHdl(Link::Make<&DocGroupsDialog::CloseHdl>(this));
    m_settings->SetPopupMenu(m_menu.get());
    m_settings->SetSelectHdl(Link::Make<&DocGroupsDialog::SelectHdl>(this));
    m_new->SetClickHdl(Link::Make<&DocGroupsDialog::NewHdl>(this));
    m_change->SetClickHdl(Link::Make<&DocGroupsDialog::ChangeHdl>(this));
    m_delete->SetClickHdl(Link::Make<&DocGroupsDialog::DeleteHdl>(this));
    m_name->SetModifyHdl(Link::Make<&DocGroupsDialog::ModifyHdl>(this));
    m_section->SetModifyHdl(Link::Make<&DocGroupsDialog::ModifyHdl>(this));
    m_more->SetStateTexts(DocMgrText(STR_MORE), DocMgrText(STR_LESS));
    for (uint16_t id : {ID_NEW, ID_CHANGE, ID_DELETE, ID_NAME_TEXT, ID_NAME, ID_SECTION_TEXT,
                        ID_SECTION, ID_GROUP_BOX})
        m_more->AddWindow(GetControl(id));

    FillSections();
    // InsertEntry returns the place the entry actually took, which in a sorted list may come
    // before earlier entries. The group index is inserted at that same place to keep invariant 1:
    // saved groups "B" (0) and "A" (1) give [0] and then [1, 0].
    for (uint16_t i = 0; i < m_config->GetGroupCount(); ++i) {
        const uint16_t pos = m_groups->InsertEntry(m_config->GetGroup(i)->name);
        m_groupOfPos.insert(m_groupOfPos.begin() + pos, i);
    }
    // Selects the entry of the document manager's current group; when no entry maps to it (for
    // example WORKING_GROUP), position 0 is selected instead.
    const uint16_t cur = m_config->GetCurGroupIndex();
    const auto at = std::find(m_groupOfPos.begin(), m_groupOfPos.end(), cur);
    m_groups->SelectEntryPos(at == m_groupOfPos.end() ? 0 : uint16_t(at - m_groupOfPos.begin()));
    // Called directly so the name and section fields and the button states match the entry
    // selected above.
    GroupsHdl(m_groups);
    CheckInvariants();
}

void DocGroupsDialog::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    // Both checks exist only in builds with QK_ENABLE_ASSERTS; each entry's text must equal the
    // name of the group it maps to.
    QK_ASSERT(m_groupOfPos.size() == m_groups->GetEntryCount(), "DocGroupsDialog",
              "one saved group per list entry (1)");
    for (uint16_t pos = 0; pos < m_groupOfPos.size(); ++pos) {
        const DocGroupConfig* g = m_config->GetGroup(m_groupOfPos[pos]);
        QK_ASSERT(g && g->name == m_groups->GetEntry(pos), "DocGroupsDialog",
                  "each list entry shows the saved group it stands for (1)");
    }
#endif
}

DocGroupsDialog::~DocGroupsDialog() = default;

uint16_t DocGroupsDialog::GroupAt(uint16_t pos) const
{
    // Any position at or past the end, including a "nothing selected" position, yields
    // WORKING_GROUP. Callers treat that as "no saved group".
    return pos < m_groupOfPos.size() ? m_groupOfPos[pos] : WORKING_GROUP;
}

uint16_t DocGroupsDialog::SelectedGroup() const
{
    return GroupAt(m_groups->GetSelectEntryPos());
}

void DocGroupsDialog::Touch(uint16_t group)
{
    // Only edits to the group the document manager currently shows count. The flag is never
    // cleared here, and CloseHdl reads it to choose its return value.
    if (group != WORKING_GROUP && group == m_config->GetCurGroupIndex())
        m_touched = 1;
}

void DocGroupsDialog::FillSections()
{
    m_section->Clear();
    for (uint16_t i = 0; i < m_config->GetGroupCount(); ++i) {
        const String& s = m_config->GetGroup(i)->section;
        // 0xFFFF from GetEntryPos means the section is not listed yet, so each distinct section
        // appears once.
        if (m_section->GetEntryPos(s) == 0xFFFF)
            m_section->InsertEntry(s);
    }
}

long DocGroupsDialog::GroupsHdl(ListBox*)
{
    // The selected group's name is compared with the localized default group name. The default
    // group can be neither deleted nor renamed, and with no group at all every editing control is
    // disabled and both fields are cleared.
    m_curPos = m_groups->GetSelectEntryPos();
    const DocGroupConfig* g = m_config->GetGroup(SelectedGroup());
    const bool isDefault = g && g->name == DocMgrText(STR_DEFAULT_GROUP);
    if (g) {
        m_ok->Enable();
        m_settings->Enable();
        m_name->SetText(g->name);
        m_section->SetText(g->section);
        m_delete->Enable(!isDefault);
    } else {
        m_ok->Disable();
        m_settings->Disable();
        m_name->SetText(String());
        m_section->SetText(String());
        m_delete->Disable();
    }
    // The default group keeps its name and section.
    const bool editable = g && !isDefault;
    m_change->Enable(editable);
    m_name->Enable(editable);
    m_section->Enable(editable);
    // Rechecks the current texts so Change starts in the right state. When the group is not
    // editable, Change stays disabled from the line above.
    if (editable)
        ModifyHdl(m_name);
    return 0;
}

long DocGroupsDialog::ModifyHdl(Control*)
{
    // Change needs a non-empty name and section after blanks are removed, and a name that no other
    // entry shows. Matching the selected entry itself is allowed, so that a section-only edit
    // passes: with entries "A" and "B" and "B" selected, typing "A" disables Change, while "B"
    // keeps it enabled.
    const String name = WithoutSpaces(m_name->GetText());
    const String section = WithoutSpaces(m_section->GetText());
    bool ok = !name.empty() && !section.empty();
    const uint16_t pos = m_groups->GetEntryPos(name);
    if (pos != LISTBOX_ENTRY_NOTFOUND && pos != m_groups->GetSelectEntryPos())
        ok = false;
    // IsEnabled keeps Change off for the default group, whose name field GroupsHdl disables.
    m_change->Enable(ok && m_name->IsEnabled());
    return 0;
}

long DocGroupsDialog::NewHdl(Button*)
{
    const String prefix = DocMgrText(STR_NEW_GROUP);
    String name;
    // Takes the first free number: when prefix+"1" and prefix+"2" are already listed, the new
    // group gets prefix+"3".
    for (unsigned n = 1;; ++n) {
        name = prefix + std::to_string(n);
        if (m_groups->GetEntryPos(name) == LISTBOX_ENTRY_NOTFOUND)
            break;
    }
    // The group is appended at the end of the configuration, so every index already in
    // m_groupOfPos stays valid. It is not the current group, so nothing is touched.
    const uint16_t index = m_config->GetGroupCount();
    m_config->InsertGroup(index);
    DocGroupConfig* g = m_config->GetGroup(index);
    g->name = name;
    g->section = DocMgrText(STR_DEFAULT_SECTION);
    const uint16_t pos = m_groups->InsertEntry(name);
    m_groupOfPos.insert(m_groupOfPos.begin() + pos, index);
    m_groups->SelectEntryPos(pos);
    if (m_section->GetEntryPos(g->section) == 0xFFFF)
        m_section->InsertEntry(g->section);
    GroupsHdl(m_groups);
    CheckInvariants();
    return 0;
}

long DocGroupsDialog::ChangeHdl(Button*)
{
    Modify();
    return 0;
}

void DocGroupsDialog::Modify()
{
    // An empty name after blank removal restores the entry's text and returns, so a pending
    // section edit is also dropped. A name that is already listed, including the group's own
    // unchanged name, skips the rename and moves on to the section.
    const uint16_t group = SelectedGroup();
    DocGroupConfig* g = m_config->GetGroup(group);
    if (!g || group == WORKING_GROUP)
        return;
    if (m_name->IsModified()) {
        const String name = WithoutSpaces(m_name->GetText());
        m_name->SetText(name);
        if (name.empty()) {
            m_name->SetText(m_groups->GetSelectEntry());
            return;
        }
        if (m_groups->GetEntryPos(name) == LISTBOX_ENTRY_NOTFOUND) {
            Touch(group);
            g->name = name;
            // The rename keeps the group's index. Only its list entry and its m_groupOfPos slot
            // are removed and inserted again at the position the list reports.
            const uint16_t old = m_groups->GetSelectEntryPos();
            m_groups->RemoveEntry(old);
            m_groupOfPos.erase(m_groupOfPos.begin() + old);
            // An unsorted list keeps the place; a sorted one finds its own.
            const uint16_t pos =
                m_groups->InsertEntry(name, m_groups->GetStyle() & WB_SORT ? LISTBOX_APPEND : old);
            m_groupOfPos.insert(m_groupOfPos.begin() + pos, group);
            m_groups->SelectEntryPos(pos);
            m_curPos = pos;
            CheckInvariants();
        }
    }
    if (m_section->IsModified()) {
        const String section = WithoutSpaces(m_section->GetText());
        m_section->SetText(section);
        if (section.empty())
            return;
        Touch(group);
        // g already has its new section when the other groups are scanned, so the old section
        // leaves the combo box only when no group uses it any more.
        const String old = g->section;
        g->section = section;
        bool oldUsed = false;
        for (uint16_t i = 0; i < m_config->GetGroupCount(); ++i)
            oldUsed = oldUsed || m_config->GetGroup(i)->section == old;
        if (!oldUsed && m_section->GetEntryPos(old) != 0xFFFF)
            m_section->RemoveEntry(m_section->GetEntryPos(old));
        if (m_section->GetEntryPos(section) == 0xFFFF)
            m_section->InsertEntry(section);
        m_section->SetText(section);
    }
    // Rechecks Change against the normalized texts written back into the fields.
    ModifyHdl(m_name);
}

long DocGroupsDialog::DeleteHdl(Button*)
{
    const uint16_t pos = m_groups->GetSelectEntryPos();
    const uint16_t group = GroupAt(pos);
    if (group == WORKING_GROUP)
        return 0;
    // Touch runs before RemoveGroup, while the current index still refers to the group being
    // deleted.
    Touch(group);
    m_config->RemoveGroup(group);
    m_groups->RemoveEntry(pos);
    m_groupOfPos.erase(m_groupOfPos.begin() + pos);
    // The configuration lowers every index above the removed one, and this loop does the same
    // here. For example, [2, 0, 3, 1] with group 1 deleted at position 3 becomes [2, 0, 3] and
    // then [1, 0, 2].
    for (uint16_t& g : m_groupOfPos)
        if (g > group)
            --g;
    if (m_groups->GetEntryCount() > 0)
        m_groups->SelectEntryPos(std::min<uint16_t>(pos, uint16_t(m_groups->GetEntryCount() - 1)));
    // Refilled because the deleted group may have been the only user of its section.
    FillSections();
    GroupsHdl(m_groups);
    CheckInvariants();
    return 0;
}

void DocGroupsDialog::RunSetting(uint16_t item)
{
    // Each sub-dialog edits the saved group directly, not the working group. Unknown item ids do
    // nothing, and only a RET_OK result touches the group.
    const uint16_t group = SelectedGroup();
    if (group == WORKING_GROUP)
        return;
    std::unique_ptr<ModalDialog> dlg;
    switch (item) {
    case ITEM_PATHS: dlg = std::make_unique<DocPathsDialog>(this, m_config, group); break;
    case ITEM_FILTER: dlg = std::make_unique<DocFilterDialog>(this, m_config, group); break;
    case ITEM_SORT: dlg = std::make_unique<DocSortDialog>(this, m_config, group); break;
    case ITEM_COLUMNS: dlg = std::make_unique<DocColumnsDialog>(this, m_config, group); break;
    case ITEM_BY_EXAMPLE:
        m_config->SetGroupByExample(group);
        Touch(group);
        return;
    default: return;
    }
    if (dlg->Execute() == RET_OK)
        Touch(group);
}

long DocGroupsDialog::SelectHdl(MenuButton* button)
{
    RunSetting(button->GetCurItemId());
    return 0;
}

long DocGroupsDialog::OKHdl(Button*)
{
    // The group is read before SaveConfig runs. RET_OK makes DocManager::GroupsHdl refill its
    // lists and collect the files again.
    const uint16_t group = SelectedGroup();
    m_config->SaveConfig();
    if (group != WORKING_GROUP)
        m_config->SetCurGroup(group);
    EndDialog(RET_OK);
    return 0;
}

long DocGroupsDialog::CloseHdl(Button*)
{
    // Changes are saved on Close too. An untouched dialog returns RET_CANCEL, so the caller
    // refills its lists without scanning the folders again.
    m_config->SaveConfig();
    if (!m_touched) {
        EndDialog(RET_CANCEL);
        return 0;
    }
    const uint16_t cur = m_config->GetCurGroupIndex();
    const uint16_t selected = SelectedGroup();
    if (cur == WORKING_GROUP || cur == selected) {
        // The group shown is gone or was changed: the selected one (when
        // there is any) takes its place.
        if (selected != WORKING_GROUP)
            m_config->SetCurGroup(selected);
        EndDialog(RET_OK);
        return 0;
    }
    // Still there, another one selected: the list shows its new name.
    DocGroupConfig& working = m_config->GetWorkingGroup();
    working.name = m_config->GetGroup(cur)->name;
    working.section = m_config->GetGroup(cur)->section;
    // RET_CANCEL: the caller refills its lists but does not scan the folders again.
    EndDialog(RET_CANCEL);
    return 0;
}

} // namespace qk::docmgr
