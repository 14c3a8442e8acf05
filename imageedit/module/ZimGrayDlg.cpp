// ZimGrayDlg: its controls to and from the items.
#include "imageedit/module/ZimGrayDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/ui/RadioButton.h"

namespace zim {

using namespace qk;

ZimGrayDlg::ZimGrayDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_GRAY)
{
    // Each of the radio ids 1 to 8 gets the click handler; ids without a control are skipped.
    for (uint16_t id = BLACK_WHITE; id <= LEVELS_256; ++id)
        if (auto* radio = GetControl<RadioButton>(id))
            radio->SetClickHdl(Link::Make<&ZimGrayDlg::CheckButtonHdl>(this));
    Reset();
}

ZimGrayDlg::~ZimGrayDlg() = default;

void ZimGrayDlg::Reset()
{
    CheckRadio(BLACK_WHITE, KINDS, ItemValue(ZIM_ITEM_GRAY_KIND));
    SetFieldValue(THRESHOLD, ItemValue(ZIM_ITEM_GRAY_THRESHOLD));
    // Called with nullptr so the threshold's enabled state matches the restored choice.
    CheckButtonHdl(nullptr);
}

void ZimGrayDlg::GetAttr(ZfxItemSet& set) const
{
    // The threshold goes out as a signed 16-bit item and the kind as an enum item.
    set.Put(ZfxInt16Item(ZIM_ITEM_GRAY_THRESHOLD, int16_t(FieldValue(THRESHOLD))));
    set.Put(ZfxAllEnumItem(ZIM_ITEM_GRAY_KIND, CheckedRadio(BLACK_WHITE, KINDS, KINDS - 1)));
}

long ZimGrayDlg::CheckButtonHdl(void*)
{
    // The threshold and its group are enabled only while the first choice, black and white at
    // index 0, is checked.
    const bool blackWhite = CheckedRadio(BLACK_WHITE, KINDS, KINDS) == 0;
    for (uint16_t id : {THRESHOLD, THRESHOLD_GROUP})
        if (Control* c = GetControl(id))
            c->Enable(blackWhite);
    // The return value is always 0.
    return 0;
}

} // namespace zim
