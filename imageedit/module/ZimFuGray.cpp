// ZimFuGray: the command, run in the constructor.
#include "imageedit/module/ZimFuGray.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimGrayDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuGray::ZimFuGray(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                     ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_GRAY_KIND, ZIM_ITEM_GRAY_THRESHOLD);
    if (!AskArgs<ZimGrayDlg>(request, set))
        return;
    // A missing kind defaults to 7, which gives 256 grey levels.
    const int64_t kind = ArgValue(set, ZIM_ITEM_GRAY_KIND, 7);
    // Threshold defaults to 50 when the set holds no readable item.
    const auto threshold = float(ArgValue(set, ZIM_ITEM_GRAY_THRESHOLD, 50));
    // Kinds 1 to 7 give 2 << kind levels: kind 1 gives 4, kind 3 gives 16, kind 7 gives 256. Kind
    // 0 and any other value fall back to 256, but kind 0 never uses it.
    const uint16_t levels = kind >= 1 && kind <= 7 ? uint16_t(2u << kind) : 256;
    // Kept as a pointer because the engine has separate whole-picture and rectangle overloads.
    const Rectangle* mark = Mark();
    Run([&](QkImage& image, ZimViewFrame* frame) {
        // Kind 0 means black and white against the threshold rather than grey levels.
        if (kind == 0)
            return mark ? image.Monochrome(threshold, 0, *mark, frame)
                        : image.Monochrome(threshold, 0, frame);
        return mark ? image.Grayscale(levels, *mark, frame) : image.Grayscale(levels, frame);
    });
}

ZimFuGray::~ZimFuGray() = default;

} // namespace zim
