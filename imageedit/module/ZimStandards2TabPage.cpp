// ZimStandards2TabPage: the second page's fields to and from the defaults.
#include "imageedit/module/ZimStandards2TabPage.h"

#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimIds.h"

#include "platform/framework/visual/MetricField.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ListBox.h"

namespace zim {

namespace {

// The position compared against to detect a list with nothing selected.
constexpr uint16_t LIST_NONE = 0xFFFF;

// A cell side from a field: 1 and more, else the side it had.
uint16_t CellSide(int64_t value, uint16_t old)
{
    // Example: 32 gives 32, but 0 or 70000 keep `old`, since a side must be at least 1 and fit in
    // 16 bits.
    return value >= 1 && value <= 0xFFFF ? uint16_t(value) : old;
}

} // namespace

ZimStandards2TabPage::ZimStandards2TabPage(qk::Window* parent, const qk::ZfxItemSet& set)
    : ZimStandardsTabPage(parent, RID_ZIM_OPTIONS_PAGE2, set)
{
    // Replaces each number control with a metric field up front, so later Field calls return the
    // same object.
    for (uint16_t id :
         {MOSAIC_WIDTH, MOSAIC_HEIGHT, SOLARIZE_VALUE, TILE_WIDTH, TILE_HEIGHT, AGEING})
        Field(id);
}

std::unique_ptr<qk::ZfxTabPage> ZimStandards2TabPage::Create(qk::Window* parent,
                                                             const qk::ZfxItemSet& set)
{
    return std::make_unique<ZimStandards2TabPage>(parent, set);
}

void ZimStandards2TabPage::Reset(const qk::ZfxItemSet&)
{
    const ZimDefaults* d = Defaults();
    if (!d)
        return;
    Field(MOSAIC_WIDTH)->SetValue(d->nMosaicWidth);
    Field(MOSAIC_HEIGHT)->SetValue(d->nMosaicHeight);
    // The mosaic option and the sharpen level select list entries by position, not by text.
    if (auto* list = GetControl<qk::ListBox>(MOSAIC_OPTION))
        list->SelectEntryPos(uint16_t(d->nMosaicOption));
    Field(SOLARIZE_VALUE)->SetValue(ZimDefaults::Round(d->fSolarizeValue));
    if (auto* box = GetControl<qk::CheckBox>(SOLARIZE_FLAG))
        box->Check(d->nSolarizeFlag != 0);
    Field(TILE_WIDTH)->SetValue(d->nTileWidth);
    Field(TILE_HEIGHT)->SetValue(d->nTileHeight);
    if (auto* list = GetControl<qk::ListBox>(SHARPEN))
        list->SelectEntryPos(uint16_t(d->nSharpenLevel));
    Field(AGEING)->SetValue(ZimDefaults::Round(d->fAgeingAmount));
}

// Returns false without defaults. Cell sides are checked by CellSide, and list choices are only
// taken when an entry is selected. Validate runs after all members are written.
bool ZimStandards2TabPage::FillItemSet(qk::ZfxItemSet&)
{
    ZimDefaults* d = Defaults();
    if (!d)
        return false;
    d->nMosaicWidth = CellSide(Field(MOSAIC_WIDTH)->GetValue(), d->nMosaicWidth);
    d->nMosaicHeight = CellSide(Field(MOSAIC_HEIGHT)->GetValue(), d->nMosaicHeight);
    // With no selection the stored option stays as it was rather than becoming LIST_NONE.
    if (auto* list = GetControl<qk::ListBox>(MOSAIC_OPTION);
        list && list->GetSelectEntryPos() != LIST_NONE)
        d->nMosaicOption = list->GetSelectEntryPos();
    // The solarize value and ageing amount are taken as whole numbers, matching Reset's rounding.
    d->fSolarizeValue = float(Field(SOLARIZE_VALUE)->GetValue());
    if (auto* box = GetControl<qk::CheckBox>(SOLARIZE_FLAG))
        d->nSolarizeFlag = box->IsChecked() ? 1 : 0;
    d->nTileWidth = CellSide(Field(TILE_WIDTH)->GetValue(), d->nTileWidth);
    d->nTileHeight = CellSide(Field(TILE_HEIGHT)->GetValue(), d->nTileHeight);
    if (auto* list = GetControl<qk::ListBox>(SHARPEN);
        list && list->GetSelectEntryPos() != LIST_NONE)
        d->nSharpenLevel = list->GetSelectEntryPos();
    d->fAgeingAmount = float(Field(AGEING)->GetValue());
    d->Validate();
    return true;
}

} // namespace zim
