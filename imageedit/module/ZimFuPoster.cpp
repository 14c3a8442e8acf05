// ZimFuPoster: the command, run in the constructor.
#include "imageedit/module/ZimFuPoster.h"

#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimEngineFrame.h"
#include "imageedit/module/ZimPosterDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuPoster::ZimFuPoster(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                         ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuAsync(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_POSTER_COLORS, ZIM_ITEM_POSTER_COLORS);
    // A cancelled dialog leaves the object without running the command.
    if (!AskArgs<ZimPosterDlg>(request, set))
        return;
    // The count is 64 when the item is absent; counts below 1 or above the maximum mark the object
    // not done before the image is touched.
    const int64_t colours = ArgValue(set, ZIM_ITEM_POSTER_COLORS, 64);
    QkImage* image = Image();
    if (!image || colours < 1 || colours > ZimDefaults::MAX_POSTER_COLORS) {
        SetDone(false);
        return;
    }
    // The mark limits the area; the link from BeginOperation and the progress frame go to Poster,
    // whose result is stored for the later completion.
    const Rectangle mark = MarkOrEmpty();
    const Link link = BeginOperation(*image);
    ZimEngineFrame frame(ProgressShell());
    SetResult(image->Poster(uint16_t(colours), mark, link, &frame));
}

ZimFuPoster::~ZimFuPoster() = default;

ZimDepthType ZimFuPoster::DepthOfColours(uint32_t colours)
{
    // 2 colours give mono, 3 to 16 give 16, and 17 or more give 256.
    return colours < 3 ? ZIM_DEPTH_MONO : colours <= 16 ? ZIM_DEPTH_16 : ZIM_DEPTH_256;
}

ZimDepthType ZimFuPoster::CompletionDepth(bool marked) const
{
    if (marked)
        return ZIM_DEPTH_TRUECOLOR;
    // The class follows the default count, as the direct poster's does.
    const ZimDefaults* defaults = m_doc ? m_doc->GetDefaults() : nullptr;
    // Without defaults the count is 16, which gives ZIM_DEPTH_16.
    return DepthOfColours(defaults ? defaults->nPosterColors : 16);
}

uint16_t ZimFuPoster::UndoTextId() const
{
    return STR_UNDO_POSTER;
}

} // namespace zim
