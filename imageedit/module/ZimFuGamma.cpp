// ZimFuGamma: the command, run in the constructor.
#include "imageedit/module/ZimFuGamma.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimGammaDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

namespace {

// Gamma is carried times 100, so 100 stands for a factor of 1.0.
constexpr uint32_t NO_CHANGE = 100;

} // namespace

ZimFuGamma::ZimFuGamma(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_GAMMA, ZIM_ITEM_GAMMA);
    if (!AskArgs<ZimGammaDlg>(request, set))
        return;
    // A missing item counts as 100, so it changes nothing.
    const auto gamma = uint32_t(ArgValue(set, ZIM_ITEM_GAMMA, NO_CHANGE));
    // Unchanged gamma resets the done flag that AskArgs set, so no undo step is left.
    if (gamma == NO_CHANGE) {
        SetDone(false);
        return;
    }
    const Rectangle mark = MarkOrEmpty();
    Run([&](QkImage& image, ZimViewFrame* frame) {
        // Divides by 100 to get the factor: a stored 150 becomes 1.5, and 80 becomes 0.8.
        return image.GammaCorrection(float(gamma) / 100.0f, mark, frame);
    });
}

ZimFuGamma::~ZimFuGamma() = default;

} // namespace zim
