// ZimFuAge: the command, run in the constructor.
#include "imageedit/module/ZimFuAge.h"

#include "imageedit/module/ZimAgeDlg.h"
#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

// The whole command runs inside the constructor: it builds the item set, asks for arguments, then
// runs the engine.
ZimFuAge::ZimFuAge(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                   ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    // The set holds only the age item, which can come from the request or from the dialog.
    ZfxItemSet set = MakeSet(ZIM_ITEM_AGE, ZIM_ITEM_AGE);
    // When AskArgs reports false, the constructor returns with the picture untouched.
    if (!AskArgs<ZimAgeDlg>(request, set))
        return;
    // The fallback 10 matches the item's built-in default in ZimEffectItems.
    const auto amount = float(ArgValue(set, ZIM_ITEM_AGE, 10));
    const Rectangle* mark = Mark();
    // With a mark rectangle only the marked area is tinted, otherwise the whole picture; the
    // second argument is 1 on both paths.
    Run([&](QkImage& image, ZimViewFrame* frame) {
        return mark ? image.Sepia(amount, 1, *mark, frame) : image.Sepia(amount, 1, frame);
    });
}

ZimFuAge::~ZimFuAge() = default;

} // namespace zim
