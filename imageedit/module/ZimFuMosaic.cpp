// ZimFuMosaic: the command, run in the constructor.
#include "imageedit/module/ZimFuMosaic.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimMosaicDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuMosaic::ZimFuMosaic(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                         ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_CELL_WIDTH, ZIM_ITEM_MOSAIC_OPTION);
    if (!AskArgs<ZimMosaicDlg>(request, set))
        return;
    // Both sides default to 4 pixels when the set holds no readable item.
    const Size cell(long(ArgValue(set, ZIM_ITEM_CELL_WIDTH, 4)),
                    long(ArgValue(set, ZIM_ITEM_CELL_HEIGHT, 4)));
    // A cell narrower or shorter than one pixel cancels the command, reset to not done, so it
    // leaves no undo step.
    if (cell.width < 1 || cell.height < 1) {
        SetDone(false);
        return;
    }
    const Rectangle mark = MarkOrEmpty();
    // The option item is only read into the set's range; it is not passed to the engine call.
    Run([&](QkImage& image, ZimViewFrame* frame) { return image.Mosaic(cell, mark, frame); });
}

ZimFuMosaic::~ZimFuMosaic() = default;

} // namespace zim
