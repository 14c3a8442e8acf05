// ZimFuEffect: what every effect command shares.
#include "imageedit/module/ZimFuEffect.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimEffectItems.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/QkAdvise.h"
#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/ui/Application.h"

namespace zim {

using namespace qk;

ZimFuEffect::ZimFuEffect(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                         ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuPoor(viewShell, window, view, doc, request)
{
}

ZimFuEffect::~ZimFuEffect() = default;

// Effects take no pointer input: each mouse handler here paints nothing and returns false.
void ZimFuEffect::Paint(const Rectangle&, ZimWindow*) {}
bool ZimFuEffect::MouseMove(const MouseEvent&)
{
    return false;
}
bool ZimFuEffect::MouseButtonUp(const MouseEvent&)
{
    return false;
}
bool ZimFuEffect::MouseButtonDown(const MouseEvent&)
{
    return false;
}
void ZimFuEffect::Activate() {}
void ZimFuEffect::Deactivate() {}
void ZimFuEffect::ScrollStart() {}
void ZimFuEffect::ScrollEnd() {}

Window* ZimFuEffect::DialogParent() const
{
    // Gives a null parent when there is no view shell.
    return m_viewShell ? static_cast<Window*>(m_viewShell->GetActiveWindow()) : nullptr;
}

ZfxItemSet ZimFuEffect::MakeSet(uint16_t first, uint16_t last) const
{
    // The range is inclusive and drawn from the document's pool, so the document must be non-null
    // before any derived constructor calls this.
    ZfxItemSet set(&m_doc->GetPool(), {{first, last}});
    // Defaults go in before the dialog or request values, so items that neither supplies keep
    // them.
    ZimEffectItems::PutDefaults(set, first, last);
    return set;
}

QkImage* ZimFuEffect::Image() const
{
    // Null both when there is no document and when its picture is not valid; Run treats either as
    // a not-done command.
    return m_doc && m_doc->HasValidImage() ? m_doc->GetImage() : nullptr;
}

const Rectangle* ZimFuEffect::Mark() const
{
    // An empty mark counts as no mark, so callers pick the whole-picture form of an operation.
    return m_view && !m_view->GetMarkRect().IsEmpty() ? &m_view->GetMarkRect() : nullptr;
}

Rectangle ZimFuEffect::MarkOrEmpty() const
{
    const Rectangle* mark = Mark();
    // A default Rectangle is the empty one that rectangle-taking operations read as the whole
    // picture.
    return mark ? *mark : Rectangle();
}

ZfxObjectShell* ZimFuEffect::ProgressShell() const
{
    return m_doc ? m_doc->GetShell() : nullptr;
}

void ZimFuEffect::BeginWait()
{
    Application::EnterWait();
}

void ZimFuEffect::EndWait()
{
    Application::LeaveWait();
}

// Repainting the pane is skipped when there is no window, but the document and its shell are still
// told.
void ZimFuEffect::NotifyChanged(bool repaintPane)
{
    if (repaintPane && m_window)
        m_window->Invalidate();
    if (!m_doc)
        return;
    m_doc->SetChanged(true);
    if (ZimDrawDocShell* shell = m_doc->GetShell()) {
        shell->GetAdvise().DataChanged(QkData(3, ASPECT_ALL));
        shell->GetAdvise().ViewChanged(ASPECT_CONTENT);
    }
}

// Item kinds are tried in a fixed order and the first match wins; an absent item or one of an
// unlisted kind yields `fallback`.
int64_t ZimFuEffect::ArgValue(const ZfxItemSet& set, uint16_t which, int64_t fallback)
{
    const ZfxPoolItem* item = set.GetItem(which);
    if (const auto* i = ZfxItemCast<ZfxInt16Item>(item))
        return i->GetValue();
    if (const auto* i = ZfxItemCast<ZfxUInt16Item>(item))
        return i->GetValue();
    if (const auto* i = ZfxItemCast<ZfxInt32Item>(item))
        return i->GetValue();
    if (const auto* i = ZfxItemCast<ZfxUInt32Item>(item))
        return i->GetValue();
    if (const auto* i = ZfxItemCast<ZfxAllEnumItem>(item))
        return i->GetValue();
    if (const auto* i = ZfxItemCast<ZfxBoolItem>(item))
        return i->GetValue() ? 1 : 0;
    return fallback;
}

bool ZimFuEffect::ArgFlag(const ZfxItemSet& set, uint16_t which, bool fallback)
{
    // The fallback goes in as 1 or 0, so a missing item gives back exactly `fallback`, and any
    // non-zero value reads as true.
    return ArgValue(set, which, fallback ? 1 : 0) != 0;
}

} // namespace zim
