// DocFilterDialog: list positions and stored codes.
//
// Row 1's field list has "no condition" at position 0 (stored 0xFFFF) and
// the column kinds from position 1, so it stores its position; the lists of
// rows 2 and 3 start at kind 1 and store position + 1. The pattern
// condition "~" (code 6, always the last entry) is offered only for kinds
// that are neither dates (5, 8, 11) nor times (6, 9, 12). Link position 0
// ends the chain: the rows after it are disabled (their values are still
// written).
#include "docmanager/DocFilterDialog.h"

#include "docmanager/DocColumnNames.h"
#include "docmanager/DocFields.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/DocMoreButton.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/WaitCursor.h"

namespace qk::docmgr {

namespace {

// Control ids in the dialog resource. Each condition row uses five consecutive ids from its
// ROW_FIRST_ID: field list, condition list, text, date and time.
enum : uint16_t {
    ID_TITLE = 31,
    ID_TOPIC = 33,
    ID_AUTHOR = 35,
    ID_KEYWORDS = 37,
    ID_FILES = 39,
    ID_CASE = 40,
    ID_FIRST_EXTENDED = 42,
    ID_LAST_EXTENDED = 63,
    ID_LINK1 = 51,
    ID_LINK2 = 57,
    ID_OK = 18,
    ID_MORE = 27,
};
constexpr uint16_t ROW_FIRST_ID[3] = {46, 52, 58};
const String PATTERN_ENTRY = "~";
constexpr uint16_t INFO_KINDS = 4;

bool IsDateKind(uint16_t kind)
{
    return kind == COL_CREATED_DATE || kind == COL_CHANGED_DATE || kind == COL_PRINTED_DATE;
}
bool IsTimeKind(uint16_t kind)
{
    return kind == COL_CREATED_TIME || kind == COL_CHANGED_TIME || kind == COL_PRINTED_TIME;
}

// Selects `pos` pulled into the list's range: with 20 entries, 25 selects 19 and -1 selects 0. An
// empty list keeps no selection.
void SelectClamped(ComboBox* box, long pos)
{
    if (box->GetEntryCount() == 0)
        return;
    box->SelectEntryPos(uint16_t(std::clamp<long>(pos, 0, box->GetEntryCount() - 1)));
}

} // namespace

DocFilterDialog::DocFilterDialog(Window* parent, ImplDocConfig* config, unsigned short group)
    : ModalDialog(parent, DocMgrResources(), DLG_FILTER), m_config(config), m_group(group)
{
    WaitCursor wait;
    // The More control is swapped for a DocMoreButton that reruns UpdateRows on each toggle, so
    // the value controls follow its state.
    m_more = static_cast<DocMoreButton*>(
        ReplaceControl(ID_MORE, std::make_unique<DocMoreButton>(this, [this] { UpdateRows(); })));
    // The height the dialog grows by comes from the resource value of the More control, in dialog
    // units converted to pixels, or 0 when it has none.
    if (const ResDialog* res = GetResource())
        for (const ResControl& rc : res->controls)
            if (rc.id == ID_MORE)
                m_more->SetDelta(DialogUnitsToPixel(Size(0, rc.value.value_or(0))).height);
    m_more->SetStateTexts(DocMgrText(STR_MORE), DocMgrText(STR_LESS));
    // Every control from ID_FIRST_EXTENDED to ID_LAST_EXTENDED belongs to the extended part that
    // the button shows and hides.
    for (uint16_t id = ID_FIRST_EXTENDED; id <= ID_LAST_EXTENDED; ++id)
        m_more->AddWindow(GetControl(id));
    const uint16_t patternIds[5] = {ID_TITLE, ID_TOPIC, ID_AUTHOR, ID_KEYWORDS, ID_FILES};
    for (size_t i = 0; i < 5; ++i)
        m_patterns[i] = GetControl<Edit>(patternIds[i]);
    m_case = GetControl<CheckBox>(ID_CASE);
    for (size_t r = 0; r < 3; ++r) {
        const uint16_t id = ROW_FIRST_ID[r];
        m_rows[r] = {GetControl<ComboBox>(id), GetControl<ComboBox>(uint16_t(id + 1)),
                     GetControl<Edit>(uint16_t(id + 2)), GetControl<DateField>(uint16_t(id + 3)),
                     GetControl<TimeField>(uint16_t(id + 4))};
        // Only the field lists and the link lists get the select handler; the condition lists are
        // read only at OK.
        m_rows[r].field->SetSelectHdl(Link::Make<&DocFilterDialog::SelectHdl>(this));
    }
    m_links = {GetControl<ComboBox>(ID_LINK1), GetControl<ComboBox>(ID_LINK2)};
    for (ComboBox* l : m_links)
        l->SetSelectHdl(Link::Make<&DocFilterDialog::SelectHdl>(this));
    GetControl<Button>(ID_OK)->SetClickHdl(Link::Make<&DocFilterDialog::OKHdl>(this));

    // A missing group is shown with a new group's values, and OK then stores nothing.
    const DocGroupConfig* found = m_config->GetGroup(m_group);
    const DocGroupConfig empty;
    const DocGroupConfig& g = found ? *found : empty;
    m_patterns[0]->SetText(g.titleFilter);
    m_patterns[1]->SetText(g.topicFilter);
    m_patterns[2]->SetText(g.authorFilter);
    m_patterns[3]->SetText(g.keywordsFilter);
    m_patterns[4]->SetText(g.filePattern);
    m_case->Check(g.caseSensitive);
    for (size_t r = 0; r < 3; ++r) {
        // The info columns and the directory are appended after the resource's entries and named
        // from the group, so their positions continue the column kinds.
        for (uint16_t k = 0; k < INFO_KINDS; ++k)
            m_rows[r].field->InsertEntry(GetColumnName(g, uint16_t(COL_INFO0 + k)));
        m_rows[r].field->InsertEntry(GetColumnName(g, COL_DIRECTORY));
    }
    const uint16_t first = g.conditionField[0];
    // Row 1 stores its position, with DOC_NO_COLUMN shown as position 0. Rows 2 and 3 store
    // position + 1, so stored 5 selects 4, and stored 0 gives -1, which is clamped to 0.
    SelectClamped(m_rows[0].field, first == DOC_NO_COLUMN ? 0 : first);
    SelectClamped(m_rows[1].field, long(g.conditionField[1]) - 1);
    SelectClamped(m_rows[2].field, long(g.conditionField[2]) - 1);
    for (size_t r = 0; r < 3; ++r) {
        SelectClamped(m_rows[r].condition, g.conditionCode[r]);
        m_rows[r].text->SetText(g.conditionValue[r]);
        m_rows[r].date->SetDate(g.conditionDate[r]);
        m_rows[r].time->SetTime(g.conditionTime[r]);
    }
    SelectClamped(m_links[0], g.link[0]);
    SelectClamped(m_links[1], g.link[1]);
    // Runs after every selection is set, so enabling and the pattern entry follow the stored
    // values.
    UpdateRows();
}

DocFilterDialog::~DocFilterDialog() = default;

void DocFilterDialog::UpdateRows()
{
    SelectHdl(m_rows[0].field);
    SelectHdl(m_links[0]);
    SelectHdl(m_links[1]);
    ShowValueControls(); // also in the rows the links leave out
}

void DocFilterDialog::ShowValueControls()
{
    for (size_t r = 0; r < 3; ++r)
        ShowValueControl(r);
}

uint16_t DocFilterDialog::FieldCode(size_t row) const
{
    // 0xFFFF means no entry is selected; it gives kind 0, which is treated as no column.
    const uint16_t pos = m_rows[row].field->GetSelectEntryPos();
    if (pos == 0xFFFF)
        return 0;
    return row == 0 ? pos : uint16_t(pos + 1);
}

void DocFilterDialog::UpdatePatternCondition(size_t row)
{
    ComboBox* c = m_rows[row].condition;
    const uint16_t kind = FieldCode(row);
    // Kind 0 counts as neither a date nor a time, so an unselected field list also gets "~".
    const bool dated = IsDateKind(kind) || IsTimeKind(kind);
    const uint16_t at = c->GetEntryPos(PATTERN_ENTRY);
    // "~" is inserted at the end, since the pattern code is the last position. For dates and times
    // it is removed, and a selected "~" first moves the selection to position 0 so the selection
    // does not go with the entry.
    if (at == 0xFFFF && !dated) {
        c->InsertEntry(PATTERN_ENTRY);
    } else if (at != 0xFFFF && dated) {
        if (c->GetSelectEntryPos() == at)
            c->SelectEntryPos(0);
        c->RemoveEntry(at);
    }
}

void DocFilterDialog::ShowValueControl(size_t row)
{
    const uint16_t kind = FieldCode(row);
    const bool date = IsDateKind(kind), time = IsTimeKind(kind);
    // Hidden with the extended part, whatever the field.
    const bool shown = m_more->GetState();
    // While the extended part is shown, exactly one of the three value controls is visible: the
    // date for date kinds, the time for time kinds and the text otherwise.
    m_rows[row].date->Show(shown && date);
    m_rows[row].time->Show(shown && time);
    m_rows[row].text->Show(shown && !date && !time);
}

void DocFilterDialog::EnableRow(size_t row, bool on)
{
    const Row& r = m_rows[row];
    for (Window* w :
         {static_cast<Window*>(r.field), static_cast<Window*>(r.condition),
          static_cast<Window*>(r.text), static_cast<Window*>(r.date), static_cast<Window*>(r.time)})
        w->Enable(on);
}

long DocFilterDialog::SelectHdl(ComboBox* list)
{
    for (size_t r = 0; r < 3; ++r) {
        if (list != m_rows[r].field)
            continue;
        UpdatePatternCondition(r);
        ShowValueControl(r);
        if (r != 0)
            return 0;
        // Position 0 is "no condition": the whole chain after row 1 turns off, but row 1's field
        // list stays enabled so a field can be picked again.
        if (m_rows[0].field->GetSelectEntryPos() == 0) {
            EnableRow(0, false);
            m_rows[0].field->Enable();
            m_links[0]->Disable();
            EnableRow(1, false);
            EnableRow(2, false);
            m_links[1]->Disable();
        } else {
            EnableRow(0, true);
            m_links[0]->Enable();
            // Chains to link 1 so that rows 2 and 3 follow its current selection.
            SelectHdl(m_links[0]);
        }
        return 0;
    }
    if (list == m_links[0]) {
        // The IsEnabled test keeps a disabled link (row 1 set to no condition) from turning later
        // rows on while AND or OR is still selected in it.
        if (m_links[0]->GetSelectEntryPos() != 0 && m_links[0]->IsEnabled()) {
            EnableRow(1, true);
            // The row's field handler updates its "~" entry and its value control before link 2 is
            // looked at.
            SelectHdl(m_rows[1].field);
            m_links[1]->Enable();
            SelectHdl(m_links[1]);
        } else {
            EnableRow(1, false);
            EnableRow(2, false);
            m_links[1]->Disable();
        }
    } else if (list == m_links[1]) {
        if (m_links[1]->GetSelectEntryPos() != 0 && m_links[1]->IsEnabled()) {
            EnableRow(2, true);
            SelectHdl(m_rows[2].field);
        } else {
            EnableRow(2, false);
        }
    }
    return 0;
}

long DocFilterDialog::OKHdl(Button*)
{
    WaitCursor wait;
    if (DocGroupConfig* g = m_config->GetGroup(m_group)) {
        g->titleFilter = m_patterns[0]->GetText();
        g->topicFilter = m_patterns[1]->GetText();
        g->authorFilter = m_patterns[2]->GetText();
        g->keywordsFilter = m_patterns[3]->GetText();
        g->filePattern = m_patterns[4]->GetText();
        g->caseSensitive = m_case->IsChecked();
        const uint16_t first = m_rows[0].field->GetSelectEntryPos();
        // Row 1 at position 0 or with no selection is stored as DOC_NO_COLUMN. Rows 2 and 3 go
        // through FieldCode, so no selection stores 0.
        g->conditionField[0] = first == 0 || first == 0xFFFF ? DOC_NO_COLUMN : first;
        for (size_t r = 1; r < 3; ++r)
            g->conditionField[r] = FieldCode(r);
        for (size_t r = 0; r < 3; ++r) {
            const uint16_t c = m_rows[r].condition->GetSelectEntryPos();
            // The condition position is stored as the code; no selection stores 0 (EQUAL).
            g->conditionCode[r] = c == 0xFFFF ? 0 : c;
            g->conditionValue[r] = m_rows[r].text->GetText();
            g->conditionDate[r] = m_rows[r].date->GetDate();
            g->conditionTime[r] = m_rows[r].time->GetTime();
        }
        for (size_t n = 0; n < 2; ++n) {
            const uint16_t l = m_links[n]->GetSelectEntryPos();
            // Link positions are stored as they stand: 0 ends the chain and 1 is AND.
            g->link[n] = l == 0xFFFF ? 0 : l;
        }
    }
    // Ends with RET_OK even when the group was missing and nothing was stored.
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk::docmgr
