// ZimFuSharp: the command, run in the constructor.
#include "imageedit/module/ZimFuSharp.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimSharpnessDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuSharp::ZimFuSharp(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_SHARPNESS, ZIM_ITEM_SHARPNESS);
    if (!AskArgs<ZimSharpnessDlg>(request, set))
        return;
    // The level defaults to 1, which gives weight 13.
    const uint8_t weight = SharpenWeight(ArgValue(set, ZIM_ITEM_SHARPNESS, 1));
    // A rectangle is always passed; it comes from MarkOrEmpty, so there is no separate
    // whole-picture call.
    const Rectangle mark = MarkOrEmpty();
    Run([&](QkImage& image, ZimViewFrame* frame) { return image.Sharpen(weight, mark, frame); });
}

ZimFuSharp::~ZimFuSharp() = default;

uint8_t ZimFuSharp::SharpenWeight(int64_t level)
{
    // Level 0 gives 23, 1 gives 13, and every other value, negative or above 2, gives 9.
    return level == 0 ? 23 : level == 1 ? 13 : 9;
}

} // namespace zim
