// DocBrowser: rows, columns, painting and mouse handling of the document
// list; the scanning itself is DocCollector's.
#include "docmanager/DocBrowser.h"

#include "docmanager/DocColumnNames.h"
#include "docmanager/DocFields.h"
#include "docmanager/DocManager.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/DocPrintDialog.h"
#include "docmanager/DocSummaryWindow.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"

#include <algorithm>

namespace qk::docmgr {

namespace {

// The width the double-click fit gives a column when the list has no rows.
constexpr long EMPTY_AUTOSIZE = 8; // a column sized to the contents of no rows

// The place and size of the list in the dialog (dialog units).
constexpr long LIST_X = 6, LIST_Y = 60, LIST_WIDTH = 305, LIST_HEIGHT = 134;

} // namespace

// m_manager binds to *parent, so parent must be non-null and outlive the browser. The collector's
// reader forwards to the manager and wraps each raw DocInfo pointer in a unique_ptr, so the
// collector owns every DocInfo.
DocBrowser::DocBrowser(DocManager* parent)
    : BrowseBox(parent, WB_BORDER, BROWSER_MULTISELECT), m_manager(*parent),
      m_collector(
          [parent](const DirEntry& file) {
              return std::unique_ptr<DocInfo>(parent->ReadDocInfo(file));
          },
          parent->m_cacheName)
{
}

DocBrowser::~DocBrowser() = default;

void DocBrowser::Initialize()
{
    SetPosSizePixel(Dialog::DialogUnitsToPixel(Point(LIST_X, LIST_Y)),
                    Dialog::DialogUnitsToPixel(Size(LIST_WIDTH, LIST_HEIGHT)));
    Font f = Application::GetAppFont();
    f.SetWeight(WEIGHT_NORMAL);
    SetFont(f);
    InsertColumns();
    Show();
}

// An out-of-range row is refused and m_currentRow keeps its previous value. PaintField paints the
// row stored here.
bool DocBrowser::SeekRow(long row)
{
    if (row < 0 || size_t(row) >= m_collector.GetCount())
        return false;
    m_currentRow = row;
    return true;
}

void DocBrowser::PaintField(OutputDevice& dev, const Rectangle& rect, uint16_t columnId)
{
    const DocInfo* doc = m_collector.GetDoc(size_t(m_currentRow));
    if (!doc)
        return;
    const String text = GetFieldString(*doc, columnId);
    long x = rect.left;
    // Right-aligns the size: if the rectangle's right edge is 200 and the text is 30 pixels wide,
    // drawing starts at 170.
    if (columnId == COL_SIZE)
        x = rect.right - dev.GetTextWidth(text);
    dev.DrawText(Point(x, rect.top), text);
}

String DocBrowser::HeaderText(uint16_t kind) const
{
    return GetColumnName(m_manager.GetDocConfig()->GetWorkingGroup(), kind);
}

// Four columns take fixed multiples of the width of "X"; with a 7-pixel X the name column gets 70
// and the directory column 140. Others get their header width plus 10, at least 50.
long DocBrowser::DefaultWidth(uint16_t kind) const
{
    const long x = GetTextWidth("X");
    switch (kind) {
    case COL_NAME: return 10 * x;
    case COL_SIZE: return 8 * x;
    case COL_TITLE: return 15 * x;
    case COL_DIRECTORY: return 20 * x;
    default: break;
    }
    long width = std::max(GetTextWidth(HeaderText(kind)) + 10, 50L);
    // Dates and times are never cut: room for a whole one.
    switch (kind) {
    case COL_CREATED_DATE:
    case COL_CHANGED_DATE:
    case COL_PRINTED_DATE: return std::max(width, GetTextWidth(FormatDocDate(Date(20001231))) + 10);
    case COL_CREATED_TIME:
    case COL_CHANGED_TIME:
    case COL_PRINTED_TIME: return std::max(width, GetTextWidth(FormatDocTime(Time(23595900))) + 10);
    default: return width;
    }
}

void DocBrowser::InsertColumns()
{
    // Painting stays off while the columns are rebuilt. The caller's update mode is restored
    // afterwards.
    const bool was = GetUpdateMode();
    SetUpdateMode(false);
    RemoveColumns();
    const DocGroupConfig& g = m_manager.GetDocConfig()->GetWorkingGroup();
    if (m_manager.GetDocConfig()->GetViewMode() == 1) {
        // View mode 1 shows a single frozen name column, 20 pixels narrower than the list and at
        // least 1 pixel wide.
        InsertDataColumn(COL_NAME, HeaderText(COL_NAME), std::max(1L, GetSizePixel().width - 20));
        FreezeColumn(COL_NAME);
    } else {
        for (size_t i = 0; i < DOC_COLUMN_COUNT; ++i) {
            const uint16_t id = g.columnId[i];
            // A stored width of 0xFFFF means no width was stored. ColumnResized never stores
            // 0xFFFF.
            const long width = g.columnWidth[i] == 0xFFFF ? DefaultWidth(id) : g.columnWidth[i];
            InsertDataColumn(id, HeaderText(id), width, uint16_t(i));
        }
        // Freezes the first frozenColumns columns, never more than DOC_COLUMN_COUNT.
        for (size_t i = 0; i < g.frozenColumns && i < DOC_COLUMN_COUNT; ++i)
            FreezeColumn(g.columnId[i]);
    }
    SetUpdateMode(was);
    InvalidateData();
}

void DocBrowser::CollectFiles(unsigned char once)
{
    if (once && m_collector.IsScanDone())
        return;
    Application::EnterWait();
    const bool was = GetUpdateMode();
    SetUpdateMode(false);
    Clear();
    RemoveColumns();
    // The scan paths win when set; otherwise the start paths are used.
    const String& paths =
        m_manager.GetScanPaths().empty() ? m_manager.GetStartPaths() : m_manager.GetScanPaths();
    m_collector.CollectFiles(paths, m_manager.GetDocConfig()->GetWorkingGroup());
    // All rows are announced in one call after the scan, and the columns are rebuilt afterwards.
    if (m_collector.GetCount() > 0)
        RowInserted(0, long(m_collector.GetCount()));
    InsertColumns();
    SetUpdateMode(was);
    InvalidateData();
    m_manager.SetStatusCount(m_collector.GetCount());
    Application::LeaveWait();
}

void DocBrowser::SortFiles(unsigned char repaint)
{
    Application::EnterWait();
    m_collector.SortFiles(m_manager.GetDocConfig()->GetWorkingGroup());
    if (repaint)
        InvalidateData();
    Application::LeaveWait();
}

void DocBrowser::RowRemoved(const DirEntry& file)
{
    // RemoveFile returns indices in descending order, so each index still names the same row after
    // the rows removed before it.
    for (size_t row : m_collector.RemoveFile(file))
        BrowseBox::RowRemoved(long(row));
}

void DocBrowser::EditDocInfo()
{
    const long row = FirstSelectedRow();
    const DocInfo* doc = m_collector.GetDoc(size_t(row));
    if (row == BROWSER_ENDOFSELECTION || !doc)
        return;
    // Copied before Remove destroys the DocInfo that doc points to.
    const DirEntry file = doc->file;
    if (!m_manager.EditDocSummary(&m_manager, file))
        return;
    // The document is re-read after the edit and put back at the same row, so the row order stays
    // as it was.
    m_collector.Remove(size_t(row));
    std::unique_ptr<DocInfo> fresh = m_collector.ReadDocInfo(file);
    if (!fresh) {
        // No longer a document the host reads: not listed, as in a scan.
        BrowseBox::RowRemoved(row);
        return;
    }
    m_collector.Insert(size_t(row), std::move(fresh));
    RowModified(row);
}

DirEntry* DocBrowser::HandOut(long row)
{
    const DocInfo* doc = row == BROWSER_ENDOFSELECTION ? nullptr : m_collector.GetDoc(size_t(row));
    if (!doc)
        return nullptr;
    // One shared member made absolute. The returned pointer stays valid until the next GetFirstDoc
    // or GetNextDoc call.
    m_handedOut = doc->file;
    m_handedOut.ToAbs();
    return &m_handedOut;
}

DirEntry* DocBrowser::GetFirstDoc()
{
    return HandOut(FirstSelectedRow());
}

DirEntry* DocBrowser::GetNextDoc()
{
    return HandOut(NextSelectedRow());
}

void DocBrowser::Select()
{
    m_manager.WatchControls();
    if (DocSummaryWindow* w = m_manager.GetSummaryWindow())
        w->Invalidate();
}

void DocBrowser::PrintList()
{
    DocPrintDialog dlg(this, *this);
    dlg.Execute();
}

void DocBrowser::ColumnResized(uint16_t columnId)
{
    ImplDocConfig& config = *m_manager.GetDocConfig();
    DocGroupConfig& working = config.GetWorkingGroup();
    const auto it = std::find(working.columnId.begin(), working.columnId.end(), columnId);
    if (it == working.columnId.end())
        return;
    const size_t pos = size_t(it - working.columnId.begin());
    // Clamping keeps a width from 1 to 0xFFFE, so it never becomes the 0xFFFF "no width stored"
    // value. For example, 70000 becomes 65534 and 0 becomes 1.
    const uint16_t width = uint16_t(std::clamp(GetColumnWidth(columnId), 1L, 0xFFFEL));
    working.columnWidth[pos] = width;
    // The widths go to the group the working group came from: its group
    // index is the current element less one. With none current only the
    // working group keeps them.
    const uint16_t current = config.GetCurGroupIndex();
    if (DocGroupConfig* saved = current == WORKING_GROUP ? nullptr : config.GetGroup(current)) {
        saved->columnWidth[pos] = width;
        config.SaveGroupColumnWidth(current);
    }
}

void DocBrowser::MouseButtonDown(const MouseEvent& ev)
{
    // The base class handles selection first. Only a double click with the left button goes
    // further.
    BrowseBox::MouseButtonDown(ev);
    if (ev.GetClicks() != 2 || !ev.IsLeft())
        return;
    const long row = GetRowAtYPosPixel(ev.GetPosPixel().y);
    if (row >= 0 && row < GetRowCount()) {
        // A double click on a row selects only that row and opens it as the OK button would, but
        // only while OK is enabled.
        SetNoSelection();
        SelectRow(row);
        if (m_manager.m_ok && m_manager.m_ok->IsEnabled())
            m_manager.OpenHdl(m_manager.m_ok);
        return;
    }
    // Elsewhere (the header, below the rows): fit the column to its texts.
    const uint16_t id = GetColumnAtXPosPixel(ev.GetPosPixel().x);
    if (id == BROWSER_INVALIDID)
        return;
    long width = EMPTY_AUTOSIZE;
    if (GetRowCount() > 0) {
        long w = 0;
        for (size_t r = 0; r < m_collector.GetCount(); ++r)
            w = std::max(w, GetTextWidth(GetFieldString(*m_collector.GetDoc(r), id)));
        // The widest text is kept between 6 and half the data area less 1. With a 400-pixel data
        // area and a 250-pixel text this gives 199, and the column becomes 201.
        w = std::clamp(w, 6L, std::max(6L, GetDataRectPixel().GetWidth() / 2 - 1));
        width = w + 2;
    }
    SetColumnWidth(id, width);
    // Stores the fitted width exactly as a user's drag would be stored.
    ColumnResized(id);
}

void DocBrowser::Command(const CommandEvent& ev)
{
    // Only a context menu request with at least one row selected opens the document menu. Every
    // other command goes to the base class.
    if (ev.GetCommand() != COMMAND_CONTEXTMENU || GetSelectRowCount() == 0) {
        BrowseBox::Command(ev);
        return;
    }
    const ResMgr* mgr = DocMgrResId::GetDocMgr();
    if (!mgr)
        return;
    PopupMenu menu(*mgr, MENU_DOCCOMMANDS);
    const uint16_t a = m_manager.GetDocConfig()->GetAccess();
    menu.EnableItem(CMD_DELETE, a & ACCESS_DELETE);
    menu.EnableItem(CMD_PRINT_DOCS, a & ACCESS_PRINT);
    menu.EnableItem(CMD_COPY, a & ACCESS_COPY);
    // Rename needs exactly one selected row as well as the access bit. Printing the list is always
    // enabled.
    menu.EnableItem(CMD_RENAME, GetSelectRowCount() == 1 && (a & ACCESS_RENAME));
    menu.EnableItem(CMD_PRINT_LIST, true);
    const uint16_t id = menu.Execute(this, ev.GetMousePosPixel());
    // 0 means the menu was dismissed without a choice.
    if (id != 0)
        m_manager.Command(id);
}

} // namespace qk::docmgr
