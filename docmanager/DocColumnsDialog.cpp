// DocColumnsDialog: the list holds the 20 column names and, at position
// FROZENCOLUMNS, the separator (21 entries). The working copy follows every
// exchange of two columns; an exchange with the separator moves only the
// frozen count.
#include "docmanager/DocColumnsDialog.h"

#include "docmanager/DocColumnNames.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>

namespace qk::docmgr {

namespace {

enum : uint16_t { ID_COLUMNS = 80, ID_UP = 30, ID_DOWN = 31, ID_OK = 18 };

const String SEPARATOR(20, '-');
constexpr uint16_t LAST = DOC_COLUMN_COUNT; // the list's last position

} // namespace

DocColumnsDialog::DocColumnsDialog(Window* parent, ImplDocConfig* config, unsigned short group)
    : ModalDialog(parent, DocMgrResources(), DLG_COLUMNS), m_config(config), m_group(group)
{
    m_columns = GetControl<ListBox>(ID_COLUMNS);
    m_up = GetControl<PushButton>(ID_UP);
    m_down = GetControl<PushButton>(ID_DOWN);

    WaitCursor wait;
    const DocGroupConfig* g = m_config->GetGroup(m_group);
    const DocGroupConfig empty;
    const DocGroupConfig& group0 = g ? *g : empty;
    std::copy(group0.columnId.begin(), group0.columnId.end(), m_ids.begin());
    for (uint16_t id : m_ids)
        m_columns->InsertEntry(GetColumnName(group0, id));
    m_columns->InsertEntry(SEPARATOR, std::min<uint16_t>(group0.frozenColumns, LAST));
    m_columns->SelectEntryPos(0);
    m_up->Disable();
    GetControl<Button>(ID_OK)->SetClickHdl(Link::Make<&DocColumnsDialog::OKHdl>(this));
    m_up->SetClickHdl(Link::Make<&DocColumnsDialog::UpHdl>(this));
    m_down->SetClickHdl(Link::Make<&DocColumnsDialog::DownHdl>(this));
    m_columns->SetSelectHdl(Link::Make<&DocColumnsDialog::EntriesHdl>(this));
}

uint16_t DocColumnsDialog::SeparatorPos() const
{
    for (uint16_t i = 0; i < m_columns->GetEntryCount(); ++i)
        if (m_columns->GetEntry(i) == SEPARATOR)
            return i;
    return LAST;
}

long DocColumnsDialog::EntriesHdl(ListBox*)
{
    const uint16_t s = m_columns->GetSelectEntryPos();
    m_up->Enable(s != 0 && s != LISTBOX_ENTRY_NOTFOUND);
    m_down->Enable(s != LAST && s != LISTBOX_ENTRY_NOTFOUND);
    return 0;
}

// Exchanges the list entries at a and a + 1 (b == a + 1) and, unless the
// separator took part, the two columns in the working copy.
void DocColumnsDialog::Exchange(uint16_t a, uint16_t b)
{
    const String first = m_columns->GetEntry(a), second = m_columns->GetEntry(b);
    m_columns->SetEntryText(second, a);
    m_columns->SetEntryText(first, b);
    const uint16_t q = SeparatorPos();
    if (q == a || q == b)
        return;
    // Column index of a list position: positions after the separator are
    // one further down the list than in the working copy.
    const auto index = [q](uint16_t pos) { return pos > q ? pos - 1 : pos; };
    std::swap(m_ids[size_t(index(a))], m_ids[size_t(index(b))]);
}

long DocColumnsDialog::UpHdl(Button*)
{
    const uint16_t s = m_columns->GetSelectEntryPos();
    if (s == 0 || s == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    Exchange(uint16_t(s - 1), s);
    m_columns->SelectEntryPos(uint16_t(s - 1));
    EntriesHdl(m_columns);
    return 0;
}

long DocColumnsDialog::DownHdl(Button*)
{
    const uint16_t s = m_columns->GetSelectEntryPos();
    if (s >= LAST)
        return 0;
    Exchange(s, uint16_t(s + 1));
    m_columns->SelectEntryPos(uint16_t(s + 1));
    EntriesHdl(m_columns);
    return 0;
}

long DocColumnsDialog::OKHdl(Button*)
{
    if (DocGroupConfig* g = m_config->GetGroup(m_group)) {
        // Widths belong to their columns: they move with them.
        std::array<uint16_t, DOC_COLUMN_COUNT> widths = g->columnWidth;
        for (size_t i = 0; i < DOC_COLUMN_COUNT; ++i) {
            const auto* at = std::find(g->columnId.begin(), g->columnId.end(), m_ids[i]);
            widths[i] =
                at == g->columnId.end() ? 0xFFFF : g->columnWidth[size_t(at - g->columnId.begin())];
        }
        std::copy(m_ids.begin(), m_ids.end(), g->columnId.begin());
        g->columnWidth = widths;
        g->frozenColumns = SeparatorPos();
    }
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk::docmgr
