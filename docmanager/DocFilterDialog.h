// DocFilterDialog: edits a group's filter: four summary patterns, the file
// pattern, the case switch and up to three linked conditions on columns.
#pragma once

#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

namespace qk {
class Button;
class CheckBox;
class ComboBox;
class DateField;
class Edit;
class TimeField;
} // namespace qk

namespace qk::docmgr {

class DocMoreButton;
class ImplDocConfig;

class DocFilterDialog : public ModalDialog {
public:
    DocFilterDialog(Window* parent, ImplDocConfig* config, unsigned short group);
    ~DocFilterDialog() override;

    long OKHdl(Button* button);
    // A field list (rows 1 to 3) or a link list (1, 2) changed.
    long SelectHdl(ComboBox* list);
    // Shows the one value control of each row that its field asks for.
    void ShowValueControls();
    // The selection handler again for the row-1 field list and both link
    // lists, then the value controls: after the rows were set or shown.
    void UpdateRows();

    // The controls of condition row `row` (0..2) and link `n` (0, 1).
    [[nodiscard]] ComboBox* GetFieldBox(size_t row) const { return m_rows[row].field; }
    [[nodiscard]] ComboBox* GetConditionBox(size_t row) const { return m_rows[row].condition; }
    [[nodiscard]] Edit* GetValueField(size_t row) const { return m_rows[row].text; }
    [[nodiscard]] DateField* GetDateField(size_t row) const { return m_rows[row].date; }
    [[nodiscard]] TimeField* GetTimeField(size_t row) const { return m_rows[row].time; }
    [[nodiscard]] ComboBox* GetLinkBox(size_t n) const { return m_links[n]; }
    [[nodiscard]] Edit* GetPatternField(size_t n) const { return m_patterns[n]; }
    [[nodiscard]] CheckBox* GetCaseBox() const { return m_case; }
    [[nodiscard]] DocMoreButton* GetMore() const { return m_more; }

private:
    struct Row {
        ComboBox* field = nullptr;
        ComboBox* condition = nullptr;
        Edit* text = nullptr;
        DateField* date = nullptr;
        TimeField* time = nullptr;
    };
    // The column kind a row's field list shows (rows 2 and 3 start at 1).
    [[nodiscard]] uint16_t FieldCode(size_t row) const;
    void UpdatePatternCondition(size_t row);
    void ShowValueControl(size_t row);
    void EnableRow(size_t row, bool on);

    ImplDocConfig* m_config;
    unsigned short m_group;
    std::array<Edit*, 5> m_patterns{};
    CheckBox* m_case = nullptr;
    std::array<Row, 3> m_rows;
    std::array<ComboBox*, 2> m_links{};
    DocMoreButton* m_more = nullptr;
};

} // namespace qk::docmgr
