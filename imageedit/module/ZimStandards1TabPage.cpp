// ZimStandards1TabPage: the first page's fields to and from the defaults.
#include "imageedit/module/ZimStandards1TabPage.h"

#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimIds.h"

#include "platform/framework/visual/MetricField.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RadioButton.h"

#include <string>

namespace zim {

ZimStandards1TabPage::ZimStandards1TabPage(qk::Window* parent, const qk::ZfxItemSet& set)
    : ZimStandardsTabPage(parent, RID_ZIM_OPTIONS_PAGE1, set)
{
    // Calling Field once for each number control swaps it for a metric field now, so Reset and
    // FillItemSet later find metric fields under the same ids.
    for (uint16_t id : {RED, GREEN, BLUE, POSTER, BRIGHTNESS, CONTRAST, ANGLE, SPARE})
        Field(id);
    // The angle is kept in hundredths of a degree and shown in degrees.
    Field(ANGLE)->SetDecimalDigits(2);
}

std::unique_ptr<qk::ZfxTabPage> ZimStandards1TabPage::Create(qk::Window* parent,
                                                             const qk::ZfxItemSet& set)
{
    return std::make_unique<ZimStandards1TabPage>(parent, set);
}

void ZimStandards1TabPage::Reset(const qk::ZfxItemSet&)
{
    const ZimDefaults* d = Defaults();
    if (!d)
        return;
    // The float steps are rounded to whole numbers for the fields; FillItemSet turns them back
    // into floats without decimals.
    Field(RED)->SetValue(ZimDefaults::Round(d->fRedStep));
    Field(GREEN)->SetValue(ZimDefaults::Round(d->fGreenStep));
    Field(BLUE)->SetValue(ZimDefaults::Round(d->fBlueStep));
    // The grey-level list is matched by text: 16 levels selects the entry reading "16".
    if (auto* list = GetControl<qk::ListBox>(GREY_LEVELS))
        list->SelectEntry(qk::String(std::to_string(d->nGreyLevels)));
    Field(POSTER)->SetValue(d->nPosterColors);
    Field(BRIGHTNESS)->SetValue(ZimDefaults::Round(d->fBrightnessStep));
    Field(CONTRAST)->SetValue(ZimDefaults::Round(d->fContrastStep));
    // Degrees become hundredths for the two-decimal field: 12.5 degrees is stored as 1250 and
    // shown as 12.50.
    Field(ANGLE)->SetValue(ZimDefaults::Round(d->fRotationAngle * 100.0f));
    // Direction 0 checks LEFT; any other value checks RIGHT, so exactly one button is set.
    if (auto* left = GetControl<qk::RadioButton>(LEFT))
        left->Check(d->nRotationDirection == 0);
    if (auto* right = GetControl<qk::RadioButton>(RIGHT))
        right->Check(d->nRotationDirection != 0);
    Field(SPARE)->SetValue(ZimDefaults::Round(d->fSparePage1));
}

// Without defaults nothing is written and false is returned; otherwise every field is copied back
// and Validate runs last, after all members are set.
bool ZimStandards1TabPage::FillItemSet(qk::ZfxItemSet&)
{
    ZimDefaults* d = Defaults();
    if (!d)
        return false;
    // The reverse of Reset's scaling: 1250 times 0.01 gives 12.5 degrees.
    d->fRotationAngle = float(Field(ANGLE)->GetValue()) * 0.01f;
    d->fRedStep = float(Field(RED)->GetValue());
    d->fGreenStep = float(Field(GREEN)->GetValue());
    d->fBlueStep = float(Field(BLUE)->GetValue());
    d->fBrightnessStep = float(Field(BRIGHTNESS)->GetValue());
    d->fContrastStep = float(Field(CONTRAST)->GetValue());
    d->fSparePage1 = float(Field(SPARE)->GetValue());
    // Counts that are no usable number keep the value they had.
    if (auto* list = GetControl<qk::ListBox>(GREY_LEVELS))
        ReadCount(list->GetSelectEntry(), ZimDefaults::MAX_GREY_LEVELS, &d->nGreyLevels);
    // The poster field's number goes through text so ReadCount applies the same checks as the
    // list: -5, 0 or anything above MAX_POSTER_COLORS leaves nPosterColors unchanged.
    ReadCount(qk::String(std::to_string(Field(POSTER)->GetValue())), ZimDefaults::MAX_POSTER_COLORS,
              &d->nPosterColors);
    // Only RIGHT is read: checked gives 1, unchecked gives 0.
    if (auto* right = GetControl<qk::RadioButton>(RIGHT))
        d->nRotationDirection = right->IsChecked() ? 1 : 0;
    d->Validate();
    return true;
}

} // namespace zim
