// ZimFuResize: the command, run in the constructor.
#include "imageedit/module/ZimFuResize.h"

#include "imageedit/engine/QkImageBase.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimSizeDlg.h"
#include "imageedit/module/ZimView.h"

#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

// The whole command runs here: the set is filled with the current size, the arguments are asked
// for, and Run applies the scale; each early return leaves before Run.
ZimFuResize::ZimFuResize(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                         ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    // Without a picture the command stops before any dialog and before SetDone.
    QkImage* picture = Image();
    if (!picture)
        return;
    const Size pixels = m_doc->GetPixSize();
    const Size physical = m_doc->GetLogSize100();
    ZfxItemSet set = MakeSet(ZIM_ITEM_SIZE_WIDTH, ZIM_ITEM_SIZE_SMOOTH);
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_WIDTH, uint32_t(pixels.width)));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_HEIGHT, uint32_t(pixels.height)));
    // Negative logical sizes are clamped to 0 before the unsigned cast, so they show as 0 rather
    // than wrapping to a value near 4294967295.
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_WIDTH, uint32_t(std::max(0L, physical.width))));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_HEIGHT, uint32_t(std::max(0L, physical.height))));
    set.Put(ZfxUInt16Item(ZIM_ITEM_SIZE_BITS, uint16_t(ZimDepthBits(picture->GetDepth()))));
    if (!AskArgs<ZimSizeDlg>(request, set))
        return;
    // A missing width reads as the default 0, which the check below rejects.
    const auto width = float(uint32_t(ArgValue(set, ZIM_ITEM_SIZE_WIDTH, 0)));
    const auto height = float(uint32_t(ArgValue(set, ZIM_ITEM_SIZE_HEIGHT, 0)));
    // Besides a zero target side, a picture with no pixels is refused here, since its width and
    // height are the divisors of the percentages below.
    if (width < 1.0f || height < 1.0f || pixels.width <= 0 || pixels.height <= 0) {
        SetDone(false);
        return;
    }
    m_smooth = ArgFlag(set, ZIM_ITEM_SIZE_SMOOTH, false);
    // Example: 800 pixels wide resized to 400 gives 400 / 800 * 100 = 50 %.
    const float xPercent = width / float(pixels.width) * 100.0f;
    const float yPercent = height / float(pixels.height) * 100.0f;
    Run([&](QkImage& image, ZimViewFrame* frame) {
        // If the picture fails to scale, the mask and the mark rectangle are left untouched.
        if (!image.Scale(xPercent, yPercent, m_smooth ? 1 : 0, frame))
            return false;
        if (QkImage* mask = m_doc->GetMask(); mask && mask->IsValid()) {
            // The mask always uses mode 0 whatever m_smooth is, and its result is not checked;
            // m_maskStep records that the mask changed too.
            mask->Scale(xPercent, yPercent, 0, frame);
            m_maskStep = true;
        }
        // The mark was in the old pixel coordinates, so it is cleared.
        if (m_view)
            m_view->ClearMarkRect();
        return true;
    });
}

ZimFuResize::~ZimFuResize() = default;

} // namespace zim
