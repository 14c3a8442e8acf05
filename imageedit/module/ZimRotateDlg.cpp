// ZimRotateDlg: the page and the title.
#include "imageedit/module/ZimRotateDlg.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimResId.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

ZimRotateDlg::ZimRotateDlg(qk::Window* parent, const qk::ZfxItemSet& set)
    : ZfxSingleTabDialog(parent, set, RID_ZIM_ROTATE)
{
    // The page reads the dialog's input item set.
    SetTabPage(std::make_unique<ZimRotatePage>(this, GetInputItemSet()));
    // The title comes from the module's string resources and is empty when there is none.
    SetText(ZimResId(STR_ROTATE_TITLE).GetString());
}

ZimRotateDlg::~ZimRotateDlg() = default;

void ZimRotateDlg::GetAttr(qk::ZfxItemSet& set) const
{
    // Copies the output set only when it exists; otherwise set is left unchanged.
    if (const qk::ZfxItemSet* out = GetOutputItemSet())
        set.Put(*out);
}

} // namespace zim
