// ZimFuSolar: the command, run in the constructor.
#include "imageedit/module/ZimFuSolar.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimSolarDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuSolar::ZimFuSolar(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_SOLAR_THRESHOLD, ZIM_ITEM_SOLAR_DARK);
    if (!AskArgs<ZimSolarDlg>(request, set))
        return;
    // The threshold defaults to 50 when the item is absent.
    const auto threshold = float(ArgValue(set, ZIM_ITEM_SOLAR_THRESHOLD, 50));
    // The flag is inverted: a checked dark option passes 0, while unchecked or absent passes 1.
    const uint8_t flag = ArgFlag(set, ZIM_ITEM_SOLAR_DARK, false) ? 0 : 1;
    // A null mark solarizes the whole picture, otherwise only the mark rectangle; no value is
    // checked, so once arguments arrive Run is always called.
    const Rectangle* mark = Mark();
    Run([&](QkImage& image, ZimViewFrame* frame) {
        return mark ? image.Solarize(threshold, flag, *mark, frame)
                    : image.Solarize(threshold, flag, frame);
    });
}

ZimFuSolar::~ZimFuSolar() = default;

} // namespace zim
