// TabCheckBox: the chooser page's list: a tab list box with a check button
// in front of each row and five columns (folder, help file, version, size,
// description) whose starts follow the font and the check button's width.
#pragma once

#include "platform/controls/QkTabListBox.h"

namespace qk::viewer {

class TabCheckBox : public QkTabListBox {
public:
    explicit TabCheckBox(Window* parent);
    ~TabCheckBox() override;

    // Rows by position; positions at or behind the row count do nothing
    // (IsChecked answers false there).
    void CheckEntryPos(uint32_t pos, bool check);
    [[nodiscard]] bool IsChecked(uint32_t pos) const { return GetCheckButtonState(pos); }
    [[nodiscard]] uint32_t GetCheckedEntryCount() const;
};

} // namespace qk::viewer
