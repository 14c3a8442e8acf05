// QkxBmpMaskWindow: controls laid out in pixels, colour wells painted by the
// window itself, and the replacement over 32-bit ARGB pixels.
//
// A channel matches when it differs from the source by at most
// tolerance % of 255 (rounded); 0 % matches the exact colour only.
#include "platform/framework/visual/QkxBmpMaskWindow.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/framework/visual/ZfxResMgr.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/PushButton.h"

#include <QImage>

#include <cstdlib>

namespace qk {

namespace {
// The position GetSelectEntryPos reports when nothing is selected.
constexpr uint16_t COMBOBOX_NONE = 0xFFFF;
constexpr long MARGIN = 8;
constexpr long LINE = 22;
constexpr long ROW_STEP = 30;
constexpr long FIRST_ROW = 58;
constexpr long WELL_X = 32;
constexpr long WELL_WIDTH = 40;
constexpr long TOLERANCE_X = 80;
constexpr long TOLERANCE_WIDTH = 66;
constexpr long LIST_X = 154;
constexpr long LIST_WIDTH = 130;
// 154 + 130 + 8 = 292 pixels wide.
constexpr long WIDTH = LIST_X + LIST_WIDTH + MARGIN;
constexpr long TRANSPARENT_Y = FIRST_ROW + long(QkxBmpMaskWindow::ROWS) * ROW_STEP + 4;
constexpr long EXEC_Y = TRANSPARENT_Y + ROW_STEP + 6;
constexpr long HEIGHT = EXEC_Y + 26 + MARGIN;
constexpr Color BACKGROUND(0xEFEFEF);

enum : uint32_t {
    STR_TITLE = 20,
    STR_PIPETTE = 21,
    STR_TOLERANCE = 23,
    STR_REPLACE_WITH = 24,
    STR_TRANSPARENT = 25,
    STR_REPLACE = 26,
    STR_FILL_TRANSPARENT = 27,
};

// Inclusive, so a delta of 0 matches only equal channels.
bool Within(int a, int b, int delta)
{
    return std::abs(a - b) <= delta;
}
} // namespace

QkxBmpMaskWindow::QkxBmpMaskWindow(Window* parent) : Window(parent)
{
    SetText(GetZfxString(STR_TITLE, "Colour replacer"));
    SetBackground(BACKGROUND);
    SetSizePixel(GetOptimalSize());

    m_pipette = std::make_unique<CheckBox>(this);
    m_pipette->SetText(GetZfxString(STR_PIPETTE, "Pipette"));
    m_pipette->SetPosSizePixel(Point(MARGIN, MARGIN), Size(WELL_X + WELL_WIDTH + 16, LINE));
    m_pipette->SetClickHdl(Link::Make<&QkxBmpMaskWindow::PipetteHdl>(this));
    m_pipette->Show();

    m_toleranceLabel = std::make_unique<FixedText>(this);
    m_toleranceLabel->SetText(GetZfxString(STR_TOLERANCE, "Tolerance"));
    m_toleranceLabel->SetPosSizePixel(Point(TOLERANCE_X, FIRST_ROW - 20),
                                      Size(TOLERANCE_WIDTH, 18));
    m_toleranceLabel->Show();
    m_replaceLabel = std::make_unique<FixedText>(this);
    m_replaceLabel->SetText(GetZfxString(STR_REPLACE_WITH, "Replace with"));
    m_replaceLabel->SetPosSizePixel(Point(LIST_X, FIRST_ROW - 20), Size(LIST_WIDTH, 18));
    m_replaceLabel->Show();

    const QkxColorTable builtin;
    for (size_t i = 0; i < ROWS; ++i) {
        RowControls& row = m_rows[i];
        const long y = FIRST_ROW + long(i) * ROW_STEP;
        row.check = std::make_unique<CheckBox>(this);
        row.check->SetPosSizePixel(Point(MARGIN, y), Size(WELL_X - MARGIN, LINE));
        row.check->Show();
        row.tolerance = std::make_unique<MetricField>(this);
        row.tolerance->SetUnit(FieldUnit::PERCENT);
        row.tolerance->SetMin(0);
        row.tolerance->SetMax(99);
        // Tolerances are whole percent from 0 to 99. New rows start at 10 %.
        row.tolerance->SetValue(10);
        row.tolerance->SetPosSizePixel(Point(TOLERANCE_X, y), Size(TOLERANCE_WIDTH, LINE));
        row.tolerance->Show();
        row.replace = std::make_unique<ComboBox>(this, WB_READONLY);
        row.replace->SetPosSizePixel(Point(LIST_X, y), Size(LIST_WIDTH, LINE));
        row.replace->Show();
    }
    m_transparentCheck = std::make_unique<CheckBox>(this);
    m_transparentCheck->SetText(GetZfxString(STR_FILL_TRANSPARENT, "Transparency"));
    m_transparentCheck->SetPosSizePixel(Point(MARGIN, TRANSPARENT_Y),
                                        Size(LIST_X - 2 * MARGIN, LINE));
    m_transparentCheck->Show();
    m_transparentColor = std::make_unique<ComboBox>(this, WB_READONLY);
    m_transparentColor->SetPosSizePixel(Point(LIST_X, TRANSPARENT_Y), Size(LIST_WIDTH, LINE));
    m_transparentColor->Show();

    m_exec = std::make_unique<PushButton>(this);
    m_exec->SetText(GetZfxString(STR_REPLACE, "Replace"));
    m_exec->SetPosSizePixel(Point(LIST_X, EXEC_Y), Size(LIST_WIDTH, 26));
    m_exec->SetClickHdl(Link::Make<&QkxBmpMaskWindow::ExecHdl>(this));
    m_exec->Show();

    // The lists are filled only after every combo box exists, because SelectColor below may refill
    // all of them at once.
    for (RowControls& row : m_rows) {
        FillReplaceList(*row.replace, true);
        // Position 0 is the "Transparent" entry, so each row starts by making matches transparent.
        row.replace->SelectEntryPos(0);
    }
    FillReplaceList(*m_transparentColor, false);
    // White is added to the table if the default table lacks it.
    SelectColor(*m_transparentColor, false, COL_WHITE);
}

QkxBmpMaskWindow::~QkxBmpMaskWindow() = default;

Size QkxBmpMaskWindow::GetOptimalSize()
{
    return {WIDTH, HEIGHT};
}

void QkxBmpMaskWindow::FillReplaceList(ComboBox& list, bool withTransparent)
{
    const QkxColorTable builtin;
    const QkxColorTable& table = m_table ? *m_table : builtin;
    // The old position is kept across the refill when it still fits. Callers that change the table
    // rely on this to keep selections.
    const uint16_t selected = list.GetSelectEntryPos();
    list.Clear();
    if (withTransparent)
        list.InsertEntry(GetZfxString(STR_TRANSPARENT, "Transparent"));
    // At most 0xFFFE colours, so with the leading "Transparent" entry every position stays below
    // COMBOBOX_NONE.
    for (size_t i = 0; i < table.Count() && i < 0xFFFE; ++i)
        list.InsertEntry(table.Get(i)->name);
    if (selected != COMBOBOX_NONE && selected < list.GetEntryCount())
        list.SelectEntryPos(selected);
}

std::optional<Color> QkxBmpMaskWindow::ListColor(const ComboBox& list, bool withTransparent) const
{
    const uint16_t pos = list.GetSelectEntryPos();
    // With no selection, a row list reads as transparent and the transparency-fill list reads as
    // white.
    if (pos == COMBOBOX_NONE)
        return withTransparent ? std::nullopt : std::optional(COL_WHITE);
    if (withTransparent && pos == 0)
        return std::nullopt;
    const QkxColorTable builtin;
    const QkxColorTable& table = m_table ? *m_table : builtin;
    // Row lists are shifted by one for the "Transparent" entry: position 3 is table entry 2. An
    // entry that is not there reads as white.
    const QkxColorEntry* entry = table.Get(pos - (withTransparent ? 1 : 0));
    return entry ? entry->color : COL_WHITE;
}

void QkxBmpMaskWindow::SelectColor(ComboBox& list, bool withTransparent, std::optional<Color> color)
{
    if (!color) {
        // Without a colour, the fill list keeps its current selection.
        if (withTransparent)
            list.SelectEntryPos(0);
        return;
    }
    QkxColorTable builtin;
    QkxColorTable& table = m_table ? *m_table : builtin;
    long index = table.GetIndex(*color);
    if (index < 0) {
        // A colour the table lacks is added to it under its RGB value.
        char name[16];
        std::snprintf(name, sizeof name, "#%06X", unsigned(color->GetRGB()));
        // The new table is default-constructed like `builtin`, so it starts with the same colours
        // the lists were filled from. The new colour then goes last.
        if (!m_table)
            m_table = std::make_unique<QkxColorTable>();
        m_table->Insert({String(name), *color});
        index = long(m_table->Count() - 1);
        // Every list is refilled so the new colour appears in each. The existing selections keep
        // their positions.
        for (RowControls& row : m_rows)
            FillReplaceList(*row.replace, true);
        FillReplaceList(*m_transparentColor, false);
    }
    list.SelectEntryPos(uint16_t(index + (withTransparent ? 1 : 0)));
}

void QkxBmpMaskWindow::SetRow(size_t index, const Row& row)
{
    if (index >= ROWS)
        return;
    RowControls& c = m_rows[index];
    c.check->Check(row.on);
    // The source colour is held beside the controls and drawn only by Paint, hence the Invalidate.
    c.source = row.source;
    c.tolerance->SetValue(std::min<uint16_t>(row.tolerance, 99));
    SelectColor(*c.replace, true, row.toTransparent ? std::nullopt : std::optional(row.replace));
    Invalidate();
}

QkxBmpMaskWindow::Row QkxBmpMaskWindow::GetRow(size_t index) const
{
    Row row;
    // An out-of-range index returns a default Row.
    if (index >= ROWS)
        return row;
    const RowControls& c = m_rows[index];
    row.on = c.check->IsChecked();
    row.source = c.source;
    row.tolerance = uint16_t(std::clamp<int64_t>(c.tolerance->GetValue(), 0, 99));
    const std::optional<Color> replace = ListColor(*c.replace, true);
    row.toTransparent = !replace;
    // For a transparent row, replace is set to white and ignored.
    row.replace = replace.value_or(COL_WHITE);
    return row;
}

void QkxBmpMaskWindow::SetTransparentRow(bool on, Color color)
{
    m_transparentCheck->Check(on);
    SelectColor(*m_transparentColor, false, color);
}

bool QkxBmpMaskWindow::IsAnyRowOn() const
{
    // The transparency fill counts as a row here.
    if (m_transparentCheck->IsChecked())
        return true;
    for (const RowControls& row : m_rows)
        if (row.check->IsChecked())
            return true;
    return false;
}

Graphic QkxBmpMaskWindow::Mask(const Graphic& graphic) const
{
    if (graphic.IsEmpty())
        return {};
    std::array<Row, ROWS> rows;
    // The rows are read from the controls once, before the pixel loop.
    for (size_t i = 0; i < ROWS; ++i)
        rows[i] = GetRow(i);
    const bool fillTransparent = m_transparentCheck->IsChecked();
    const Color fill = ListColor(*m_transparentColor, false).value_or(COL_WHITE);
    // Conversion to ARGB32 lets each scan line be read as QRgb values.
    QImage image = graphic.GetImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Pixels below half alpha are never matched against rows. They become the opaque fill
            // colour only when the transparency box is checked.
            if (qAlpha(p) < 128) {
                if (fillTransparent)
                    line[x] = qRgb(fill.GetRed(), fill.GetGreen(), fill.GetBlue());
                continue;
            }
            // Rows are tried in order and the first match wins. Each row compares against the
            // original pixel p, so one replacement cannot feed another.
            for (const Row& row : rows) {
                if (!row.on)
                    continue;
                // Rounds tolerance % of 255: 10 % gives (2550 + 50) / 100 = 26, 99 % gives 252 and
                // 0 % gives 0.
                const int delta = (row.tolerance * 255 + 50) / 100;
                if (Within(qRed(p), row.source.GetRed(), delta) &&
                    Within(qGreen(p), row.source.GetGreen(), delta) &&
                    Within(qBlue(p), row.source.GetBlue(), delta)) {
                    // Transparent keeps the RGB and sets alpha to 0. A replacement colour is
                    // written fully opaque.
                    line[x] = row.toTransparent ? qRgba(qRed(p), qGreen(p), qBlue(p), 0)
                                                : qRgb(row.replace.GetRed(), row.replace.GetGreen(),
                                                       row.replace.GetBlue());
                    break;
                }
            }
        }
    }
    Graphic result(std::move(image));
    // Preferred size and map mode are copied so the result keeps the original's logical size.
    result.SetPrefSize(graphic.GetPrefSize());
    result.SetPrefMapMode(graphic.GetPrefMapMode());
    return result;
}

bool QkxBmpMaskWindow::IsPipetteOn() const
{
    return m_pipette->IsChecked();
}

void QkxBmpMaskWindow::SetPipette(bool on)
{
    m_pipette->Check(on);
}

void QkxBmpMaskWindow::SetPipetteColor(Color color)
{
    // An unchanged colour does not repaint the well.
    if (color == m_pipetteColor)
        return;
    m_pipetteColor = color;
    Invalidate(PipetteWellRect());
}

void QkxBmpMaskWindow::PipetteClicked()
{
    size_t target = 0;
    // Picks the first unchecked row. When every row is checked, target stays 0 and row 0 is
    // overwritten.
    for (size_t i = 0; i < ROWS; ++i)
        if (!m_rows[i].check->IsChecked()) {
            target = i;
            break;
        }
    m_rows[target].check->Check(true);
    m_rows[target].source = m_pipetteColor;
    Invalidate(WellRect(target));
    // The pipette is switched off and the slot is told so explicitly, as PipetteHdl does for
    // clicks.
    SetPipette(false);
    Run(SID_PIPETTE, true, false);
}

void QkxBmpMaskWindow::SetColorTable(const QkxColorTable& table)
{
    // Rows and the fill colour are read before the table is replaced, because ListColor maps
    // positions through the current table.
    std::array<Row, ROWS> rows;
    for (size_t i = 0; i < ROWS; ++i)
        rows[i] = GetRow(i);
    const Color fill = ListColor(*m_transparentColor, false).value_or(COL_WHITE);
    m_table = std::make_unique<QkxColorTable>(table);
    for (RowControls& row : m_rows)
        FillReplaceList(*row.replace, true);
    FillReplaceList(*m_transparentColor, false);
    // Selections are resolved again by colour, not by position. Colours the new table lacks are
    // appended to it.
    for (size_t i = 0; i < ROWS; ++i)
        SelectColor(*m_rows[i].replace, true,
                    rows[i].toTransparent ? std::nullopt : std::optional(rows[i].replace));
    SelectColor(*m_transparentColor, false, fill);
}

Rectangle QkxBmpMaskWindow::WellRect(size_t row)
{
    // Sits between a row's check box and its tolerance field, on the same line.
    return {Point(WELL_X, FIRST_ROW + long(row) * ROW_STEP), Size(WELL_WIDTH, LINE)};
}

Rectangle QkxBmpMaskWindow::PipetteWellRect()
{
    // Next to the pipette check box on the top line, above the replacement lists.
    return {Point(LIST_X, MARGIN), Size(WELL_WIDTH, LINE)};
}

// Only the colour wells are painted here. The controls draw themselves.
void QkxBmpMaskWindow::Paint(const Rectangle&)
{
    SetLineColor(COL_BLACK);
    for (size_t i = 0; i < ROWS; ++i) {
        SetFillColor(m_rows[i].source);
        DrawRect(WellRect(i));
    }
    SetFillColor(m_pipetteColor);
    DrawRect(PipetteWellRect());
}

long QkxBmpMaskWindow::PipetteHdl(void*)
{
    // Sends the check box's new state with the slot.
    Run(SID_PIPETTE, true, m_pipette->IsChecked());
    return 0;
}

long QkxBmpMaskWindow::ExecHdl(void*)
{
    Run(SID_EXEC, true, true);
    return 0;
}

void QkxBmpMaskWindow::Run(uint16_t slot, bool withBool, bool value)
{
    ZfxApplication* app = ZfxApplication::Get();
    if (!app)
        return;
    const ZfxBoolItem item(slot, value);
    // Without withBool the slot runs with no arguments. Without an application nothing is sent.
    if (withBool)
        app->GetDispatcher()->Execute(slot, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API, {&item});
    else
        app->GetDispatcher()->Execute(slot);
}

} // namespace qk
