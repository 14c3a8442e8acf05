// ZimEffectDlg: shared control access of the effect dialogs.
#include "imageedit/module/ZimEffectDlg.h"

#include "imageedit/module/ZimFuEffect.h"
#include "imageedit/module/ZimModule.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinField.h"

namespace zim {

using namespace qk;

namespace {

// Offset between scroll thumb and field value: a field value of -40 puts the thumb at 60, and a
// thumb at 130 shows as 30 in the field.
constexpr long SCROLL_CENTRE = 100;

} // namespace

ZimEffectDlg::ZimEffectDlg(Window* parent, const ZfxItemSet& set, uint16_t resId)
    : ModalDialog(parent, *ZimModule::Get()->GetResMgr(), resId), m_set(set)
{
}

ZimEffectDlg::~ZimEffectDlg() = default;

int64_t ZimEffectDlg::ItemValue(uint16_t which) const
{
    // Zero is passed as the fallback, so an item the start set lacks reads the same as an item
    // whose value is 0.
    return ZimFuEffect::ArgValue(m_set, which, 0);
}

int64_t ZimEffectDlg::FieldValue(uint16_t id) const
{
    const auto* field = GetControl<SpinField>(id);
    // A control id that the dialog resource lacks reads as 0 instead of failing; the setters below
    // likewise do nothing for a missing control.
    return field ? field->GetValue() : 0;
}

void ZimEffectDlg::SetFieldValue(uint16_t id, int64_t value)
{
    if (auto* field = GetControl<SpinField>(id))
        field->SetValue(value);
}

void ZimEffectDlg::CheckRadio(uint16_t first, uint16_t count, int64_t index)
{
    // Every button in range is set explicitly, so a previously checked one is cleared. Because
    // `index` is compared as int64_t against the small counter, a negative index or one of `count`
    // or more unchecks them all.
    for (uint16_t i = 0; i < count; ++i)
        if (auto* radio = GetControl<RadioButton>(uint16_t(first + i)))
            radio->Check(i == index);
}

uint16_t ZimEffectDlg::CheckedRadio(uint16_t first, uint16_t count, uint16_t none) const
{
    // Missing buttons are skipped, but the index still counts from `first`: with buttons first+0
    // absent and first+1 checked, the result is 1.
    for (uint16_t i = 0; i < count; ++i)
        if (const auto* radio = GetControl<RadioButton>(uint16_t(first + i)))
            if (radio->IsChecked())
                return i;
    return none;
}

void ZimEffectDlg::SetChecked(uint16_t id, bool on)
{
    if (auto* box = GetControl<CheckBox>(id))
        box->Check(on);
}

bool ZimEffectDlg::IsChecked(uint16_t id) const
{
    const auto* box = GetControl<CheckBox>(id);
    // A missing check box reads as unchecked.
    return box && box->IsChecked();
}

void ZimEffectDlg::ScrollToField(ScrollBar* bar, uint16_t fieldId)
{
    // A null bar is ignored. A thumb at 200 writes +100 into the field.
    if (bar)
        SetFieldValue(fieldId, bar->GetThumbPos() - SCROLL_CENTRE);
}

void ZimEffectDlg::FieldToScroll(uint16_t fieldId, uint16_t barId)
{
    // A missing field reads as 0, so the thumb goes to the centre position 100.
    if (auto* bar = GetControl<ScrollBar>(barId))
        bar->SetThumbPos(long(FieldValue(fieldId)) + SCROLL_CENTRE);
}

} // namespace zim
