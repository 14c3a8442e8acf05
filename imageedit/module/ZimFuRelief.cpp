// ZimFuRelief: the command, run in the constructor.
#include "imageedit/module/ZimFuRelief.h"

#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimEngineFrame.h"
#include "imageedit/module/ZimReliefDlg.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

namespace {

constexpr float ELEVATION = 45.0f;
constexpr uint16_t DEPTH = 4;
// Azimuth of each light position, row by row from the top left. The
// light at the top left comes from 135 degrees, as on the rotation page.
constexpr float AZIMUTHS[9] = {135.0f, 90.0f, 45.0f, 180.0f, 0.0f, 0.0f, 225.0f, 270.0f, 315.0f};

} // namespace

ZimFuRelief::ZimFuRelief(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                         ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuAsync(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_LIGHT, ZIM_ITEM_LIGHT_LAST);
    if (!AskArgs<ZimReliefDlg>(request, set))
        return;
    const float azimuth = Azimuth(ArgValue(set, ZIM_ITEM_LIGHT, 4));
    QkImage* image = Image();
    if (!image) {
        SetDone(false);
        return;
    }
    const Rectangle mark = MarkOrEmpty();
    const Link link = BeginOperation(*image);
    ZimEngineFrame frame(ProgressShell());
    SetResult(image->Emboss(azimuth, ELEVATION, DEPTH, mark, link, &frame));
}

ZimFuRelief::~ZimFuRelief() = default;

float ZimFuRelief::Azimuth(int64_t position)
{
    return position >= 0 && position < 9 ? AZIMUTHS[position] : AZIMUTHS[4];
}

ZimDepthType ZimFuRelief::CompletionDepth(bool marked) const
{
    return marked ? ZIM_DEPTH_TRUECOLOR : ZIM_DEPTH_256;
}

uint16_t ZimFuRelief::UndoTextId() const
{
    return STR_UNDO_RELIEF;
}

} // namespace zim
