// DocPrintDialog: the list table on paper.
//
// Page layout (twips): n = page height / line height lines; line 0 is the
// header, lines 1 .. n-1 take rows (page - 1) * (n - 1) onwards. Page 1
// always prints (an empty list gives a header-only page); a later page is
// printed only when a row is left for it. Columns are as wide as their
// widest text in the printer's font plus the width of "X", each cell is
// clipped to its column, and a column that starts beyond the paper's width
// is left out.
#include "docmanager/DocPrintDialog.h"

#include "docmanager/DocBrowser.h"
#include "docmanager/DocFields.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/DocPrintingDlg.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/PrinterSetupDialog.h"
#include "platform/ui/PushButton.h"

#include <set>

namespace qk::docmgr {

namespace {

// Control ids inside dialog 15709.
enum : uint16_t { ID_COLUMNS = 115, ID_OK = 18, ID_PRINTER = 136, ID_FONT = 137 };

// With 20 twips per point, the default font is 10 points, or 200 twips high.
constexpr long TWIPS_PER_POINT = 20;
constexpr long DEFAULT_POINTS = 10;
const char DEFAULT_FAMILY[] = "DejaVu Sans";

} // namespace

DocPrintDialog::DocPrintDialog(Window* parent, DocBrowser& browser)
    : ModalDialog(parent, DocMgrResources(), DLG_PRINT), m_browser(browser),
      m_printer(std::make_unique<Printer>())
{
    m_printer->SetMapMode(MapMode(MAP_TWIP));
    m_printer->SetFont(Font(DEFAULT_FAMILY, Size(0, DEFAULT_POINTS * TWIPS_PER_POINT)));
    m_columns = GetControl<ListBox>(ID_COLUMNS);
    m_ok = GetControl<Button>(ID_OK);
    GetControl<Button>(ID_PRINTER)
        ->SetClickHdl(Link::Make<&DocPrintDialog::PrintSettingsHdl>(this));
    GetControl<Button>(ID_FONT)->SetClickHdl(Link::Make<&DocPrintDialog::FontSettingsHdl>(this));
    m_ok->SetClickHdl(Link::Make<&DocPrintDialog::OkHdl>(this));
    // Every browser column is listed in browser order and starts selected.
    for (uint16_t pos = 0; pos < m_browser.ColCount(); ++pos) {
        const uint16_t at =
            m_columns->InsertEntry(m_browser.GetColumnTitle(m_browser.GetColumnId(pos)));
        m_columns->SelectEntryPos(at);
    }
    m_columns->SetSelectHdl(Link::Make<&DocPrintDialog::ColumnsHdl>(this));
}

DocPrintDialog::~DocPrintDialog() = default;

long DocPrintDialog::ColumnsHdl(ListBox*)
{
    // OK stays enabled only while at least one column is selected.
    const bool any = m_columns->GetSelectEntryCount() > 0;
    if (!any)
        m_ok->Disable();
    else if (!m_ok->IsEnabled())
        m_ok->Enable();
    return 0;
}

long DocPrintDialog::PrintSettingsHdl(Button*)
{
    PrinterSetupDialog(this, m_printer.get()).Execute();
    return 0;
}

long DocPrintDialog::FontSettingsHdl(Button*)
{
    // The dialog works in points, the printer in twips.
    FontDialog dlg(this, FONTDLG_SCALABLE_ONLY);
    Font f = m_printer->GetFont();
    // Converts twips to points for the dialog, for example 200 to 10, truncating. The returned
    // size is clamped to at least 1 point before it is multiplied back.
    f.SetSize(Size(0, f.GetSize().height / TWIPS_PER_POINT));
    dlg.SetFont(f);
    if (dlg.Execute() != 0) {
        f = dlg.GetFont();
        f.SetSize(Size(0, std::max(1L, f.GetSize().height) * TWIPS_PER_POINT));
        m_printer->SetFont(f);
    }
    return 0;
}

// Widths are keyed by column id. Each width is the largest of the column's title and every row's
// field text, plus the width of "X".
void DocPrintDialog::MeasureColumns()
{
    m_widths.clear();
    std::set<String> titles;
    for (uint16_t i = 0; i < m_columns->GetEntryCount(); ++i)
        if (m_columns->IsEntryPosSelected(i))
            titles.insert(m_columns->GetEntry(i));
    for (uint16_t pos = 0; pos < m_browser.ColCount(); ++pos) {
        const uint16_t id = m_browser.GetColumnId(pos);
        const String title = m_browser.GetColumnTitle(id);
        // Selection is matched by title, so columns sharing a title are printed together.
        if (titles.count(title))
            m_widths[id] = m_printer->GetTextWidth(title);
    }
    const DocCollector& docs = m_browser.GetCollector();
    for (size_t r = 0; r < docs.GetCount(); ++r)
        for (auto& [id, width] : m_widths)
            width = std::max(width, m_printer->GetTextWidth(GetFieldString(*docs.GetDoc(r), id)));
    const long gap = m_printer->GetTextWidth("X");
    for (auto& [id, width] : m_widths)
        width += gap;
}

bool DocPrintDialog::PrintPage(uint16_t page)
{
    m_printer->SetMapMode(MapMode(MAP_TWIP));
    const Size out = m_printer->PixelToLogic(m_printer->GetOutputSizePixel(), MapMode(MAP_TWIP));
    const long h = m_printer->GetTextHeight();
    if (h <= 0 || page == 0)
        return false;
    // Lines per page. For example, a height of 14400 twips with h 240 gives n = 60: one header
    // line and 59 rows.
    const long n = out.height / h;
    // Fewer than two lines leave no room for the header and a row, so nothing prints.
    if (n < 2)
        return false;
    const DocCollector& docs = m_browser.GetCollector();
    const long rows = long(docs.GetCount());
    const long first = long(page - 1) * (n - 1);
    // last is exclusive. With 100 rows and n = 60, page 1 prints rows 0 to 58, page 2 rows 59 to
    // 99, and page 3 (first 118) stops.
    const long last = std::min(first + n - 1, rows);
    // An empty list on page 1 gives first = last = 0, which passes and prints a header-only page.
    if (first > last || (page > 1 && first >= rows))
        return false;
    // OkHdl clears the widths before each job, so they are measured again with the current font on
    // the first page.
    if (m_widths.empty())
        MeasureColumns();

    const auto drawLine = [&](long y, const auto& textOf) {
        long x = 0;
        for (const auto& [id, width] : m_widths) {
            if (x >= out.width)
                break;
            m_printer->SetClipRegion(
                Rectangle(Point(x, y), Size(std::min(width, out.width - x), h)));
            m_printer->DrawText(Point(x, y), textOf(id));
            x += width;
        }
        // Removes the cell clip so later drawing is not restricted.
        m_printer->SetClipRegion();
    };
    m_printer->StartPage();
    m_printer->SetTextAlign(ALIGN_TOP);
    drawLine(0, [&](uint16_t id) { return m_browser.GetColumnTitle(id); });
    long y = h;
    for (long r = first; r < last; ++r, y += h)
        drawLine(y, [&](uint16_t id) { return GetFieldString(*docs.GetDoc(size_t(r)), id); });
    m_printer->EndPage();
    return true;
}

long DocPrintDialog::OkHdl(Button*)
{
    // A job still running makes OK just close the dialog.
    if (m_printer->IsJobActive()) {
        EndDialog(RET_CANCEL);
        return 0;
    }
    m_widths.clear();
    if (m_printer->StartJob(DocMgrText(STR_PRINT_JOB))) {
        // Pages print until PrintPage refuses one; the page != 0 test stops the counter if it
        // wraps past 65535.
        for (uint16_t page = 1; page != 0 && PrintPage(page); ++page) {
        }
        m_printer->EndJob();
        DocPrintingDlg(this, m_printer.get()).Execute();
    }
    // The dialog ends with RET_CANCEL whether or not anything was printed.
    EndDialog(RET_CANCEL);
    return 0;
}

} // namespace qk::docmgr
