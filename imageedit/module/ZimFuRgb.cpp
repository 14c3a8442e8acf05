// ZimFuRgb: the command, run in the constructor.
#include "imageedit/module/ZimFuRgb.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimRgbDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

// The set runs from red to blue; the three values are 0 when absent, and all three at zero end
// with SetDone(false) before Run.
ZimFuRgb::ZimFuRgb(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                   ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_RED, ZIM_ITEM_BLUE);
    if (!AskArgs<ZimRgbDlg>(request, set))
        return;
    const auto red = float(ArgValue(set, ZIM_ITEM_RED, 0));
    const auto green = float(ArgValue(set, ZIM_ITEM_GREEN, 0));
    const auto blue = float(ArgValue(set, ZIM_ITEM_BLUE, 0));
    if (red == 0.0f && green == 0.0f && blue == 0.0f) {
        SetDone(false);
        return;
    }
    // With a null mark the whole picture is adjusted, otherwise only the mark rectangle; the
    // lambda captures by reference, which holds because Run is called while these locals are still
    // in scope.
    const Rectangle* mark = Mark();
    Run([&](QkImage& image, ZimViewFrame* frame) {
        return mark ? image.AdjustRGB(red, green, blue, *mark, frame)
                    : image.AdjustRGB(red, green, blue, frame);
    });
}

ZimFuRgb::~ZimFuRgb() = default;

} // namespace zim
