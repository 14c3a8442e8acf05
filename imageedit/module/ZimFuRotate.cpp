// ZimFuRotate: the command, run in the constructor.
#include "imageedit/module/ZimFuRotate.h"

#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimRotateDlg.h"
#include "imageedit/module/ZimView.h"

#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

ZimFuRotate::ZimFuRotate(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                         ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    ZfxItemSet set = MakeSet(ZIM_ITEM_ROTATE_ANGLE, ZIM_ITEM_ROTATE_DIRECTION);
    if (!AskArgs<ZimRotateDlg>(request, set))
        return;
    // The angle is in hundredths of a degree, and 0 stops the command without running it.
    const auto angle = uint32_t(ArgValue(set, ZIM_ITEM_ROTATE_ANGLE, 0));
    if (angle == 0) {
        SetDone(false);
        return;
    }
    // Example: 4500 becomes 45.0 degrees.
    float degrees = float(angle) * 0.01f;
    // Direction 1 turns the other way by negating the angle; any other value keeps the sign.
    if (ArgValue(set, ZIM_ITEM_ROTATE_DIRECTION, 0) == 1)
        degrees = -degrees;
    Run([&](QkImage& image, ZimViewFrame* frame) {
        if (!image.Rotate(degrees, COL_WHITE, frame))
            return false;
        // The mask turns by the same angle and fill colour, its result unchecked, and m_maskStep
        // records the mask change.
        if (QkImage* mask = m_doc->GetMask(); mask && mask->IsValid()) {
            mask->Rotate(degrees, COL_WHITE, frame);
            m_maskStep = true;
        }
        // The mark rectangle no longer fits the turned picture, so it is cleared.
        if (m_view)
            m_view->ClearMarkRect();
        return true;
    });
}

ZimFuRotate::~ZimFuRotate() = default;

} // namespace zim
