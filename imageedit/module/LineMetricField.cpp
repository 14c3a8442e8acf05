// LineMetricField: range, unit and the slot run on a change.
#include "imageedit/module/LineMetricField.h"

#include "imageedit/module/ZimIds.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

LineMetricField::LineMetricField(Window* parent, uint16_t slot, uint16_t which)
    : MetricField(parent, 0x600008), m_slot(slot), m_which(which)
{
    // The widest text the field has to show (three digits and the unit). Its width plus 20 and the
    // text height plus 6 give the field's size in pixels.
    const String sample("128 Pixel");
    SetPosSizePixel(Point(), Size(GetTextWidth(sample) + 20, GetTextHeight() + 6));
    SetUnit(FieldUnit::CUSTOM);
    SetCustomUnitText(String(" Pixel"));
    SetDecimalDigits(0);
    SetMax(MAX_VALUE);
    SetLast(MAX_VALUE);
    SetSpinSize(1);
    // Rounding may be 0 pixels; every other slot starts at 1. The range is therefore 0 to 128 or 1
    // to 128, in steps of 1.
    const int64_t min = slot == SID_ZIM_LINE_ROUND ? 0 : 1;
    SetMin(min);
    SetFirst(min);
    Show();
}

LineMetricField::~LineMetricField() = default;

void LineMetricField::Update(const ZfxPoolItem* item)
{
    // A null item or an item of another type fails the cast. The field is then left empty, which
    // Modify treats as no value.
    const auto* value = ZfxItemCast<ZfxUInt16Item>(item);
    if (value)
        SetValue(value->GetValue());
    else
        SetEmptyFieldValue();
}

void LineMetricField::Modify()
{
    MetricField::Modify();
    // An empty field dispatches nothing, so clearing the text never sends a width.
    if (IsEmptyFieldValue())
        return;
    const ZfxUInt16Item item(m_which, uint16_t(GetValue()));
    // Nothing is dispatched when there is no application.
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetDispatcher()->Execute(m_slot, ZFX_CALLMODE_ASYNCHRON, {&item});
}

} // namespace zim
