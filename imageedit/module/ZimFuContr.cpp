// ZimFuContr: the command, run in the constructor.
#include "imageedit/module/ZimFuContr.h"

#include "imageedit/module/ZimContrastDlg.h"
#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuContr::ZimFuContr(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_BRIGHTNESS, ZIM_ITEM_CONTRAST);
    if (!AskArgs<ZimContrastDlg>(request, set))
        return;
    // Both values default to 0 when the set holds no item of a readable kind.
    const auto brightness = float(ArgValue(set, ZIM_ITEM_BRIGHTNESS, 0));
    const auto contrast = float(ArgValue(set, ZIM_ITEM_CONTRAST, 0));
    // AskArgs has already marked the command done, so a no-op pair of zeros resets that and leaves
    // no undo step.
    if (brightness == 0.0f && contrast == 0.0f) {
        SetDone(false);
        return;
    }
    // An empty rectangle here means the whole picture.
    const Rectangle mark = MarkOrEmpty();
    // Run returns early and counts as not done when the document has no valid picture.
    Run([&](QkImage& image, ZimViewFrame* frame) {
        return image.AdjustLu_Co(contrast, brightness, mark, frame);
    });
}

ZimFuContr::~ZimFuContr() = default;

} // namespace zim
