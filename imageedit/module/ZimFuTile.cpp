// ZimFuTile: the command, run in the constructor.
#include "imageedit/module/ZimFuTile.h"

#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimTileDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuTile::ZimFuTile(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                     ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    // The set spans the cell width and cell height items.
    ZfxItemSet set = MakeSet(ZIM_ITEM_CELL_WIDTH, ZIM_ITEM_CELL_HEIGHT);
    if (!AskArgs<ZimTileDlg>(request, set))
        return;
    // Each side defaults to 4 when absent.
    const Size cell(long(ArgValue(set, ZIM_ITEM_CELL_WIDTH, 4)),
                    long(ArgValue(set, ZIM_ITEM_CELL_HEIGHT, 4)));
    // A 1 x 1 cell and any side below 1 stop the command; a 1 x 3 cell still runs.
    if ((cell.width == 1 && cell.height == 1) || cell.width < 1 || cell.height < 1) {
        SetDone(false);
        return;
    }
    // A null mark tiles the whole picture, otherwise only the mark rectangle.
    const Rectangle* mark = Mark();
    Run([&](QkImage& image, ZimViewFrame* frame) {
        return mark ? image.Pixellize(cell, *mark, frame) : image.Pixellize(cell, frame);
    });
}

ZimFuTile::~ZimFuTile() = default;

} // namespace zim
