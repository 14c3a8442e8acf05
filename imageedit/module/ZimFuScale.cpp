// ZimFuScale: the zoom dialog, run in the constructor.
#include "imageedit/module/ZimFuScale.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/visual/QkxZoomDialog.h"

namespace zim {

using namespace qk;

namespace {

// Value-set masks for the zoom item; the second is used while the view has a non-empty mark
// rectangle.
constexpr uint16_t ZOOM_VALUES = 0x201F;
constexpr uint16_t ZOOM_VALUES_MARK = 0x301F;

} // namespace

ZimFuScale::ZimFuScale(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
    // Without a view shell nothing is asked or changed.
    if (!viewShell)
        return;
    std::optional<ZfxItemSet> chosen;
    // Arguments already in the request skip the dialog; otherwise the dialog supplies them.
    if (!request.GetArgs()) {
        ZfxItemSet set(&m_doc->GetPool(), {{SID_ZIM_SCALE, SID_ZIM_SCALE}});
        // Without a window the dialog starts at 100 %.
        const long zoom = m_window ? m_window->GetZoom() : 100;
        QkxZoomItem item(QkxZoomType::PERCENT, uint16_t(zoom), SID_ZIM_SCALE);
        item.SetValueSet(m_view && !m_view->GetMarkRect().IsEmpty() ? ZOOM_VALUES_MARK
                                                                    : ZOOM_VALUES);
        set.Put(item);
        QkxZoomDialog dialog(m_window, set);
        dialog.SetLimits(ZOOM_MIN, ZOOM_MAX);
        // Cancelling, or a dialog with no output set, leaves without marking the request done.
        if (dialog.Execute() != RET_OK || !dialog.GetOutputItemSet())
            return;
        // The output is copied into chosen because the dialog is destroyed at the end of this
        // block.
        request.Done(*dialog.GetOutputItemSet());
        chosen.emplace(*dialog.GetOutputItemSet());
    } else {
        chosen.emplace(*request.GetArgs());
    }
    const auto* zoom = chosen->GetItem<QkxZoomItem>(SID_ZIM_SCALE);
    // A set without the zoom item does nothing.
    if (!zoom)
        return;
    ZfxApplication* app = ZfxApplication::Get();
    switch (zoom->GetType()) {
    case QkxZoomType::PERCENT:
        // The dialog limits of 10 to 1600 fit in int16_t.
        viewShell->SetZoom(int16_t(zoom->GetValue()));
        // After the new zoom, the zoom controls and every view of the document are refreshed.
        if (app)
            app->GetBindings().Invalidate(SID_ZIM_SCALE);
        if (ZimDrawDocShell* shell = m_doc->GetShell())
            shell->InvalidateAllViews(true);
        break;
    case QkxZoomType::OPTIMAL:
        // Dispatched asynchronously, so the zoom to objects runs after this constructor returns.
        if (app)
            app->GetDispatcher()->Execute(SID_ZIM_ZOOM_OBJECTS, ZFX_CALLMODE_ASYNCHRON);
        break;
    case QkxZoomType::WHOLEPAGE:
        if (app)
            app->GetDispatcher()->Execute(SID_ZIM_ZOOM_PAGE, ZFX_CALLMODE_ASYNCHRON);
        break;
    default: break;
    }
}

ZimFuScale::~ZimFuScale() = default;

// Both call ZimFuPoor's versions directly, which bypasses any ZimFuEffect override.
void ZimFuScale::Activate()
{
    ZimFuPoor::Activate();
}

void ZimFuScale::Deactivate()
{
    ZimFuPoor::Deactivate();
}

} // namespace zim
