// ZimPrintOptPage: the resolution list, the coupled size fields and the
// position, to and from the print option items.
//
// The ratio is width / height of the size shown at Reset; a size without
// height (fit to page stores none) takes the picture's own ratio, so no
// handler divides by zero or computes with an undefined ratio.
#include "imageedit/module/ZimPrintOptPage.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

#include <cmath>

namespace zim {

using namespace qk;

namespace {

// Position in this table is the list entry position: ChangeMeasureHdl reads entries 0 to 4 as dots
// per inch, 5 as a typed size and 6 as fit to page, and Reset selects the entry whose value equals
// the stored resolution.
constexpr uint16_t RESOLUTIONS[] = {
    75, 150, 300, 600, 1200, ZimPrintOptPage::RES_TYPED, ZimPrintOptPage::RES_FIT};
constexpr uint16_t ITEM_POSITION = 30203;
constexpr uint16_t ITEM_WIDTH = 30204;
constexpr uint16_t ITEM_HEIGHT = 30205;
constexpr uint16_t ITEM_PAGE_WIDTH = 30206;
constexpr uint16_t ITEM_PAGE_HEIGHT = 30207;
constexpr uint16_t ITEM_RESOLUTION = 30208;
// Id of a default item in the module's item pool; when present it sets the field unit, ahead of
// the application's default.
constexpr uint16_t ITEM_MODULE_UNIT = 12008;

// Value of an Int32 item of the set, or 0 when the cast yields no item.
int64_t Value32(const ZfxItemSet& set, uint16_t which)
{
    const auto* item = ZfxItemCast<ZfxInt32Item>(set.GetItem(which));
    return item ? item->GetValue() : 0;
}

// A finite ratio, else `fallback`.
double SaneRatio(double ratio, double fallback)
{
    return std::isfinite(ratio) && ratio > 0.0 ? ratio : fallback;
}

} // namespace

ZimPrintOptPage::ZimPrintOptPage(Window* parent, const ZfxItemSet& set, Size pictureSize)
    : ZfxTabPage(parent, *ZimModule::Get()->GetResMgr(), RID_ZIM_PRINT_OPT, set),
      m_pictureSize(pictureSize)
{
    m_list = GetControl<ListBox>(RESOLUTION);
    m_keepRatio = GetControl<CheckBox>(KEEP_RATIO);
    // The unit starts at millimetres, a nonzero application default replaces it, and the module
    // pool's default item, if any, replaces both.
    FieldUnit unit = FieldUnit::MM;
    if (ZfxApplication* app = ZfxApplication::Get())
        if (app->GetDefaultFieldUnit() != 0)
            unit = FieldUnit(app->GetDefaultFieldUnit());
    if (ZimModule* module = ZimModule::Get())
        if (ZfxItemPool* pool = module->GetPool())
            if (const auto* u = ZfxItemCast<ZfxUInt16Item>(pool->GetDefaultItem(ITEM_MODULE_UNIT)))
                unit = FieldUnit(u->GetValue());
    // Swaps the resource control for a whole-number metric field shown in the chosen unit; its
    // limits are given in millimetres, 0 to 100000, so they apply whatever unit is shown.
    auto makeField = [this, unit](uint16_t id) {
        auto field = std::make_unique<MetricField>(this);
        field->SetUnit(unit);
        field->SetDecimalDigits(0);
        field->SetMin(0, FieldUnit::MM);
        field->SetMax(100000, FieldUnit::MM);
        return static_cast<MetricField*>(ReplaceControl(id, std::move(field)));
    };
    m_width = makeField(WIDTH);
    m_height = makeField(HEIGHT);
    // Handlers are attached only to controls that exist.
    if (m_width)
        m_width->SetModifyHdl(Link::Make<&ZimPrintOptPage::ChangeWidthHdl>(this));
    if (m_height)
        m_height->SetModifyHdl(Link::Make<&ZimPrintOptPage::ChangeHeightHdl>(this));
    if (m_keepRatio)
        m_keepRatio->SetClickHdl(Link::Make<&ZimPrintOptPage::ClickScaleHdl>(this));
    if (m_list)
        m_list->SetSelectHdl(Link::Make<&ZimPrintOptPage::ChangeMeasureHdl>(this));
    m_position = std::make_unique<QkxRectCtl>(this, RP_MM, 200, 80);
    // The position control sits inside the group frame, inset 8 px at each side, 16 px at the top
    // and 8 px at the bottom; a group at (10, 20) of 200 x 100 gives the control (18, 36) and 184
    // x 76.
    if (Control* group = GetControl(POSITION_GROUP)) {
        const Point pos = group->GetPosPixel();
        const Size size = group->GetSizePixel();
        m_position->SetPosSizePixel(Point(pos.x + 8, pos.y + 16),
                                    Size(size.width - 16, size.height - 24));
    }
    m_position->Show();
}

ZimPrintOptPage::~ZimPrintOptPage() = default;

std::unique_ptr<ZfxTabPage> ZimPrintOptPage::Create(Window* parent, const ZfxItemSet& set)
{
    return std::make_unique<ZimPrintOptPage>(parent, set, Size(0, 0));
}

// ChangeWidthHdl and ChangeHeightHdl return at once while the flag is set, so a field set here to
// follow the other does not recompute the first in turn.
void ZimPrintOptPage::SetField(MetricField& field, int64_t mm)
{
    m_settingField = true;
    field.SetValue(mm, FieldUnit::MM);
    m_settingField = false;
}

void ZimPrintOptPage::EnableSize(bool enable)
{
    for (uint16_t id : {WIDTH_TEXT, WIDTH, HEIGHT_TEXT, HEIGHT, KEEP_RATIO})
        if (Control* c = GetControl(id))
            c->Enable(enable);
}

void ZimPrintOptPage::EnablePosition(bool enable)
{
    m_position->Enable(enable);
    if (Control* group = GetControl(POSITION_GROUP))
        group->Enable(enable);
}

void ZimPrintOptPage::Reset(const ZfxItemSet& set)
{
    m_widthEditedLast = true;
    // Point values past RP_RB fall back to the centre.
    if (const auto* pos = ZfxItemCast<ZfxAllEnumItem>(set.GetItem(ITEM_POSITION)))
        m_position->SetActualRP(pos->GetValue() <= RP_RB ? RECT_POINT(pos->GetValue()) : RP_MM);
    const int64_t width = Value32(set, ITEM_WIDTH);
    const int64_t height = Value32(set, ITEM_HEIGHT);
    // Stored sizes go in through SetField so the coupling handlers do not rescale them on the way
    // in.
    SetField(*m_width, width);
    SetField(*m_height, height);
    m_pageSize = Size(long(Value32(set, ITEM_PAGE_WIDTH)), long(Value32(set, ITEM_PAGE_HEIGHT)));
    // A missing resolution item counts as 75 dpi; a value not in RESOLUTIONS leaves the list with
    // no selection.
    const auto* res = ZfxItemCast<ZfxUInt16Item>(set.GetItem(ITEM_RESOLUTION));
    m_resolution = res ? res->GetValue() : 75;
    m_list->SetNoSelection();
    for (uint16_t i = 0; i < std::size(RESOLUTIONS); ++i)
        if (RESOLUTIONS[i] == m_resolution)
            m_list->SelectEntryPos(i);
    const double pictureRatio =
        m_pictureSize.height > 0 ? double(m_pictureSize.width) / double(m_pictureSize.height) : 1.0;
    // Stored 200 x 100 mm gives a ratio of 2.0; a stored width or height of 0 takes the picture's
    // width / height instead, or 1.0 when the picture has no height.
    m_ratio = width > 0 && height > 0 ? SaneRatio(double(width) / double(height), pictureRatio)
                                      : pictureRatio;
    // Checked for fixed resolutions and typed size (both below RES_FIT), cleared for fit to page.
    m_keepRatio->Check(m_resolution < RES_FIT);
    // For a fixed resolution or fit to page the list handler recomputes width and height,
    // replacing the stored ones; a typed size keeps the stored values and leaves the enable state
    // of the size controls as it is.
    if (m_resolution != RES_TYPED) {
        EnableSize(false);
        EnablePosition(true);
        ChangeMeasureHdl(m_list);
    }
}

long ZimPrintOptPage::ChangeMeasureHdl(ListBox*)
{
    const uint16_t p = m_list->GetSelectEntryPos();
    if (p <= 4) {
        m_resolution = RESOLUTIONS[p];
        // Millimetres from pixels at the chosen dpi: a picture 1500 px wide at 300 dpi gives 1500
        // * 25.4 / 300 = 127 mm, truncated to whole millimetres.
        SetField(*m_width, int64_t(double(m_pictureSize.width) * 25.4 / m_resolution));
        SetField(*m_height, int64_t(double(m_pictureSize.height) * 25.4 / m_resolution));
        EnableSize(false);
        m_keepRatio->Check(true);
        EnablePosition(true);
    } else if (p == 5) {
        EnableSize(true);
        EnablePosition(true);
        // A typed size frees the fields and keeps their current values.
        m_resolution = RES_TYPED;
    } else if (p == 6) {
        const double pw = double(m_pageSize.width);
        const double ph = double(m_pageSize.height);
        // Fit to page fills the page side that limits: page 210 x 297 with ratio 1.5 gives 210 x
        // 140, with ratio 0.5 gives 148 x 297. A page height of 0 takes the second branch.
        if (ph > 0.0 && pw / ph < m_ratio) {
            SetField(*m_width, int64_t(pw));
            SetField(*m_height, int64_t(pw / m_ratio));
        } else {
            SetField(*m_width, int64_t(ph * m_ratio));
            SetField(*m_height, int64_t(ph));
        }
        EnableSize(false);
        m_keepRatio->Check(false);
        m_position->SetActualRP(RP_MM);
        EnablePosition(false);
        m_resolution = RES_FIT;
    }
    return 0;
}

long ZimPrintOptPage::ChangeWidthHdl(MetricField*)
{
    if (m_settingField)
        return 0;
    // Height follows as width / ratio, truncated: 150 mm at ratio 1.5 gives 100 mm.
    if (m_keepRatio->IsChecked())
        SetField(*m_height, int64_t(double(m_width->GetValue(FieldUnit::MM)) / m_ratio));
    m_widthEditedLast = true;
    return 0;
}

long ZimPrintOptPage::ChangeHeightHdl(MetricField*)
{
    if (m_settingField)
        return 0;
    // Width follows as height * ratio; only a coupled height edit makes height the side edited
    // last, which ClickScaleHdl reads.
    if (m_keepRatio->IsChecked()) {
        SetField(*m_width, int64_t(double(m_height->GetValue(FieldUnit::MM)) * m_ratio));
        m_widthEditedLast = false;
    }
    return 0;
}

long ZimPrintOptPage::ClickScaleHdl(Button*)
{
    // Unchecking changes nothing; checking recomputes the field opposite the one edited last.
    if (!m_keepRatio->IsChecked())
        return 0;
    if (m_widthEditedLast)
        SetField(*m_height, int64_t(double(m_width->GetValue(FieldUnit::MM)) / m_ratio));
    else
        SetField(*m_width, int64_t(double(m_height->GetValue(FieldUnit::MM)) * m_ratio));
    return 0;
}

bool ZimPrintOptPage::FillItemSet(ZfxItemSet& set)
{
    set.Put(ZfxAllEnumItem(ITEM_POSITION, uint16_t(m_position->GetActualRP())));
    // Sizes go back in millimetres; the page size items are read in Reset but not written here.
    set.Put(ZfxInt32Item(ITEM_WIDTH, int32_t(m_width->GetValue(FieldUnit::MM))));
    set.Put(ZfxInt32Item(ITEM_HEIGHT, int32_t(m_height->GetValue(FieldUnit::MM))));
    set.Put(ZfxUInt16Item(ITEM_RESOLUTION, m_resolution));
    return true;
}

} // namespace zim
