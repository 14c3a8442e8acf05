// ZimSizeDlg: the coupled size fields and the memory text.
//
// Ratios are doubles; every field value is truncated to an integer.
#include "imageedit/module/ZimSizeDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/SpinField.h"

#include <cmath>
#include <string>

namespace zim {

using namespace qk;

namespace {

constexpr int64_t MAX_MM = 100000000;
constexpr int64_t MAX_PERCENT = 10000000;

// Metric field with two decimal digits and range 0 to max, used in place of the mm and percent
// resource controls.
std::unique_ptr<MetricField> MakeField(Window* parent, FieldUnit unit, int64_t max)
{
    auto field = std::make_unique<MetricField>(parent);
    field->SetUnit(unit);
    field->SetDecimalDigits(2);
    field->SetMin(0);
    field->SetMax(max);
    return field;
}

// The fields: numeric ones are spin fields, the others metric fields.
int64_t Get(const Dialog& dlg, uint16_t id)
{
    // A spin field is tried first, then a metric field; an id of neither kind reads as 0.
    if (const auto* f = dlg.GetControl<SpinField>(id))
        return f->GetValue();
    if (const auto* m = dlg.GetControl<MetricField>(id))
        return m->GetValue();
    return 0;
}

// Writes to whichever kind the id is; an id of neither kind is ignored.
void Set(Dialog& dlg, uint16_t id, int64_t value)
{
    if (auto* f = dlg.GetControl<SpinField>(id))
        f->SetValue(value);
    else if (auto* m = dlg.GetControl<MetricField>(id))
        m->SetValue(value);
}

} // namespace

ZimSizeDlg::ZimSizeDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_SIZE)
{
    // Only the mm and percent controls become metric fields; the pixel fields stay as in the
    // layout.
    ReplaceControl(MM_X, MakeField(this, FieldUnit::MM, MAX_MM));
    ReplaceControl(MM_Y, MakeField(this, FieldUnit::MM, MAX_MM));
    ReplaceControl(PERCENT_X, MakeField(this, FieldUnit::PERCENT, MAX_PERCENT));
    ReplaceControl(PERCENT_Y, MakeField(this, FieldUnit::PERCENT, MAX_PERCENT));
    // Attaches a modify handler to either kind of field, as Get and Set accept both.
    auto modify = [this](uint16_t id, Link link) {
        if (auto* f = GetControl<SpinField>(id))
            f->SetModifyHdl(std::move(link));
        else if (auto* m = GetControl<MetricField>(id))
            m->SetModifyHdl(std::move(link));
    };
    modify(PIXEL_X, Link::Make<&ZimSizeDlg::ChangePixelXHdl>(this));
    modify(PIXEL_Y, Link::Make<&ZimSizeDlg::ChangePixelYHdl>(this));
    modify(MM_X, Link::Make<&ZimSizeDlg::ChangeMmXHdl>(this));
    modify(MM_Y, Link::Make<&ZimSizeDlg::ChangeMmYHdl>(this));
    modify(PERCENT_X, Link::Make<&ZimSizeDlg::ChangePercentXHdl>(this));
    modify(PERCENT_Y, Link::Make<&ZimSizeDlg::ChangePercentYHdl>(this));
    if (auto* keep = GetControl<CheckBox>(KEEP_RATIO))
        keep->SetClickHdl(Link::Make<&ZimSizeDlg::ClickScaleHdl>(this));
    Reset();
}

ZimSizeDlg::~ZimSizeDlg() = default;

void ZimSizeDlg::Reset()
{
    m_lastWidth = true;
    // The item sizes become the reference for every ratio: later values are scaled from
    // m_initPixel and m_initMm, not from the previous field value.
    m_initPixel = Size(long(ItemValue(ZIM_ITEM_SIZE_WIDTH)), long(ItemValue(ZIM_ITEM_SIZE_HEIGHT)));
    m_initMm =
        Size(long(ItemValue(ZIM_ITEM_SIZE_MM_WIDTH)), long(ItemValue(ZIM_ITEM_SIZE_MM_HEIGHT)));
    Set(*this, PIXEL_X, m_initPixel.width);
    Set(*this, PIXEL_Y, m_initPixel.height);
    Set(*this, MM_X, m_initMm.width);
    Set(*this, MM_Y, m_initMm.height);
    // Percent fields start at PERCENT_BASE, the reference Ratio divides a percent value by.
    Set(*this, PERCENT_X, PERCENT_BASE);
    Set(*this, PERCENT_Y, PERCENT_BASE);
    SetChecked(KEEP_RATIO, true);
    m_bits = uint32_t(ItemValue(ZIM_ITEM_SIZE_BITS));
    MemorySizeHdl(nullptr);
}

void ZimSizeDlg::GetAttr(ZfxItemSet& set) const
{
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_WIDTH, uint32_t(Get(*this, PIXEL_X))));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_HEIGHT, uint32_t(Get(*this, PIXEL_Y))));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_WIDTH, uint32_t(Get(*this, MM_X))));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_HEIGHT, uint32_t(Get(*this, MM_Y))));
    set.Put(ZfxBoolItem(ZIM_ITEM_SIZE_SMOOTH, IsChecked(SMOOTH)));
}

ZimSizeDlg::Axis ZimSizeDlg::Width() const
{
    return {PIXEL_X, MM_X, PERCENT_X, m_initPixel.width, m_initMm.width};
}

ZimSizeDlg::Axis ZimSizeDlg::Height() const
{
    return {PIXEL_Y, MM_Y, PERCENT_Y, m_initPixel.height, m_initMm.height};
}

// False when the reference is zero or negative, so an axis without an initial size is never
// scaled; 400 against 800 gives r = 0.5.
bool ZimSizeDlg::Ratio(int64_t value, int64_t initial, double& r)
{
    if (initial <= 0)
        return false;
    r = double(value) / double(initial);
    return std::isfinite(r);
}

void ZimSizeDlg::ScaleAxis(const Axis& axis, double r)
{
    // All three units of an axis follow the same ratio, each truncated: with r = 0.5, initial 800
    // px and 203 mm give 400 px and 101 mm.
    Set(*this, axis.pixel, int64_t(double(axis.initPixel) * r));
    Set(*this, axis.mm, int64_t(double(axis.initMm) * r));
    Set(*this, axis.percent, int64_t(double(PERCENT_BASE) * r));
}

void ZimSizeDlg::Changed(const Axis& axis, const Axis& other, uint16_t source, bool width)
{
    double r = 1.0;
    bool known = false;
    if (source == axis.pixel)
        known = Ratio(Get(*this, axis.pixel), axis.initPixel, r);
    else if (source == axis.mm)
        known = Ratio(Get(*this, axis.mm), axis.initMm, r);
    else
        known = Ratio(Get(*this, axis.percent), PERCENT_BASE, r);
    if (known) {
        // The typed value is saved and written back after scaling, so the field being edited keeps
        // what was entered instead of the truncated product of its initial value and r.
        const int64_t value = Get(*this, source);
        ScaleAxis(axis, r);
        Set(*this, source, value);
        // With keep ratio, the other axis is scaled by the same r from its own initial sizes.
        if (IsChecked(KEEP_RATIO))
            ScaleAxis(other, r);
    }
    // The side edited last and the memory text are updated even when no ratio could be found.
    m_lastWidth = width;
    MemorySizeHdl(nullptr);
}

long ZimSizeDlg::ChangePixelXHdl(void*)
{
    // The six handlers differ only in which axis is edited, which field fired and whether width
    // becomes the side edited last.
    Changed(Width(), Height(), PIXEL_X, true);
    return 0;
}

long ZimSizeDlg::ChangeMmXHdl(void*)
{
    Changed(Width(), Height(), MM_X, true);
    return 0;
}

long ZimSizeDlg::ChangePercentXHdl(void*)
{
    Changed(Width(), Height(), PERCENT_X, true);
    return 0;
}

long ZimSizeDlg::ChangePixelYHdl(void*)
{
    Changed(Height(), Width(), PIXEL_Y, false);
    return 0;
}

long ZimSizeDlg::ChangeMmYHdl(void*)
{
    Changed(Height(), Width(), MM_Y, false);
    return 0;
}

long ZimSizeDlg::ChangePercentYHdl(void*)
{
    Changed(Height(), Width(), PERCENT_Y, false);
    return 0;
}

long ZimSizeDlg::ClickScaleHdl(void*)
{
    if (IsChecked(KEEP_RATIO)) {
        // Checking the box scales the axis not edited last by the pixel ratio of the one edited
        // last; unchecking only refreshes the memory text.
        const Axis from = m_lastWidth ? Width() : Height();
        double r = 1.0;
        if (Ratio(Get(*this, from.pixel), from.initPixel, r))
            ScaleAxis(m_lastWidth ? Height() : Width(), r);
    }
    MemorySizeHdl(nullptr);
    return 0;
}

String ZimSizeDlg::MemoryText(Size size, uint32_t bits)
{
    // Negative sizes count as 0; bytes are width * height * bits / 8, shown in whole KBytes from
    // 1024 on: 1024 x 768 at 24 bits gives 2359296 bytes, shown as 2304 KBytes.
    const uint64_t w = size.width > 0 ? uint64_t(size.width) : 0;
    const uint64_t h = size.height > 0 ? uint64_t(size.height) : 0;
    const uint64_t bytes = w * h * bits / 8;
    if (bytes >= 1024)
        return String(std::to_string(bytes >> 10) + " KBytes");
    return String(std::to_string(bytes) + " Bytes");
}

long ZimSizeDlg::MemorySizeHdl(void*)
{
    // The text uses the current pixel fields and the bit depth read in Reset.
    if (Control* text = GetControl(MEMORY))
        text->SetText(
            MemoryText(Size(long(Get(*this, PIXEL_X)), long(Get(*this, PIXEL_Y))), m_bits));
    return 0;
}

} // namespace zim
