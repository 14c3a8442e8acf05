// DocSortDialog: list position 0 is "not sorted" (SORTCOLUMNID 0xFFFF);
// position k is column kind k. While position 0 is chosen both direction
// buttons are off and disabled, and the direction chosen before is kept for
// the process, so choosing a column again brings it back.
#include "docmanager/DocSortDialog.h"

#include "docmanager/DocColumnNames.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/WaitCursor.h"

namespace qk::docmgr {

namespace {

enum : uint16_t { ID_COLUMNS = 70, ID_ASCENDING = 28, ID_DESCENDING = 29, ID_OK = 18 };

// Whether "ascending" was on when the buttons were last disabled.
unsigned char s_ascendingKept = 0;

} // namespace

DocSortDialog::DocSortDialog(Window* parent, ImplDocConfig* config, unsigned short group)
    : ModalDialog(parent, DocMgrResources(), DLG_SORT), m_config(config), m_group(group)
{
    m_columns = GetControl<ListBox>(ID_COLUMNS);
    m_ascending = GetControl<RadioButton>(ID_ASCENDING);
    m_descending = GetControl<RadioButton>(ID_DESCENDING);
    GetControl<Button>(ID_OK)->SetClickHdl(Link::Make<&DocSortDialog::OKHdl>(this));
    m_columns->SetSelectHdl(Link::Make<&DocSortDialog::EntriesHdl>(this));

    WaitCursor wait;
    const DocGroupConfig* g = m_config->GetGroup(m_group);
    const DocGroupConfig empty;
    const DocGroupConfig& group0 = g ? *g : empty;
    if (group0.ascending)
        m_ascending->Check();
    else
        m_descending->Check();
    for (uint16_t kind = 1; kind <= DOC_COLUMN_COUNT; ++kind)
        m_columns->InsertEntry(GetColumnName(group0, kind));
    const uint16_t sort = group0.sortColumn;
    m_columns->SelectEntryPos(sort == DOC_NO_COLUMN || sort > DOC_COLUMN_COUNT ? 0 : sort);
    EntriesHdl(m_columns);
}

long DocSortDialog::EntriesHdl(ListBox*)
{
    const bool none = m_columns->GetSelectEntryPos() == 0;
    if (none && m_ascending->IsEnabled()) {
        s_ascendingKept = m_ascending->IsChecked() ? 1 : 0;
        m_ascending->Check(false);
        m_descending->Check(false);
        m_ascending->Disable();
        m_descending->Disable();
    } else if (!none && !m_ascending->IsEnabled()) {
        if (s_ascendingKept)
            m_ascending->Check();
        else
            m_descending->Check();
        m_ascending->Enable();
        m_descending->Enable();
    }
    return 0;
}

long DocSortDialog::OKHdl(Button*)
{
    if (DocGroupConfig* g = m_config->GetGroup(m_group)) {
        const uint16_t pos = m_columns->GetSelectEntryPos();
        g->sortColumn = pos == 0 || pos == LISTBOX_ENTRY_NOTFOUND ? DOC_NO_COLUMN : pos;
        g->ascending = m_ascending->IsChecked();
    }
    EndDialog(RET_OK);
    return 0;
}

} // namespace qk::docmgr
