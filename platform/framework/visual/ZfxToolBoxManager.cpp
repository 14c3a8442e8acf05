// ZfxToolBoxManager: builds the toolbox, its controls and item windows.
// Invariant: every button of the toolbox has exactly one control.
#include "platform/framework/visual/ZfxToolBoxManager.h"

#include "platform/framework/ZfxModule.h"
#include "platform/framework/visual/ZfxToolBoxControl.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ToolBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QToolBar>
#include <QVariant>

namespace qk {

ZfxToolBoxManager::ZfxToolBoxManager(Window* parent, ZfxBindings& bindings, const ResId& resId,
                                     ZfxModule* module)
    : m_resId(resId)
{
    // A manager on the resource id wins over the module's. With neither, the toolbox is built
    // without a resource.
    const ResMgr* mgr =
        resId.GetResMgr() ? resId.GetResMgr() : (module ? module->GetResMgr() : nullptr);
    m_box = mgr ? std::make_unique<ToolBox>(parent, *mgr, resId.GetId())
                : std::make_unique<ToolBox>(parent);
    // Every button press arrives in Selected, which finds the control by the current item id.
    m_box->SetSelectHdl(Link::Make<&ZfxToolBoxManager::Selected>(this));
    for (uint16_t pos = 0; pos < m_box->GetItemCount(); ++pos) {
        const uint16_t id = m_box->GetItemId(pos);
        // Id 0 never gets a control. A slot that appears twice keeps the control made for its
        // first occurrence.
        if (id == 0 || m_controls.count(id))
            continue;
        // A factory the module registered for the slot takes precedence. A null factory result
        // falls back to the plain button, so every nonzero id ends up with a control.
        const ZfxTbxCtrlFactory* f = module ? module->GetToolBoxControlFactory(id) : nullptr;
        std::unique_ptr<ZfxToolBoxControl> control =
            f ? f->pCreate(id, *m_box, bindings)
              : ZfxToolBoxControl::CreateImpl(id, *m_box, bindings);
        if (!control)
            control = ZfxToolBoxControl::CreateImpl(id, *m_box, bindings);
        // The item window replaces the action whose data holds the slot id. If no action matches,
        // or the window has no Qt widget, the window is still kept but never inserted or shown.
        if (std::unique_ptr<Window> w = control->CreateItemWindow(m_box.get())) {
            // The window takes the button's place.
            QToolBar* bar = m_box->GetQToolBar();
            for (QAction* a : bar->actions())
                if (a->data().toUInt() == id && w->GetQWidget()) {
                    bar->insertWidget(a, w->GetQWidget());
                    a->setVisible(false);
                    w->Show();
                    break;
                }
            // The manager owns item windows, separately from the controls that made them.
            m_itemWindows.push_back(std::move(w));
        }
        m_controls.emplace(id, std::move(control));
    }
}

ZfxToolBoxManager::~ZfxToolBoxManager()
{
    // Controls are released first, then item windows. This reverses the member order, which by
    // default would destroy the item windows first; both still go before the toolbox the controls
    // refer to.
    m_controls.clear();
    m_itemWindows.clear();
}

bool ZfxToolBoxManager::IsValid() const
{
    // m_box is always set by the constructor, so this dereference needs no check.
    return m_box->IsValid();
}

ZfxToolBoxControl* ZfxToolBoxManager::GetControl(uint16_t slot) const
{
    auto it = m_controls.find(slot);
    return it == m_controls.end() ? nullptr : it->second.get();
}

void ZfxToolBoxManager::SetAlignment(WindowAlign align)
{
    m_align = align;
    // Docking at the left or right gives a vertical bar; top and bottom give a horizontal one.
    const bool vertical = align == WindowAlign::LEFT || align == WindowAlign::RIGHT;
    m_box->GetQToolBar()->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
}

Size ZfxToolBoxManager::CalcWindowSizePixel() const
{
    // The Qt size hint of the bar already reflects the orientation set by SetAlignment.
    const QSize hint = m_box->GetQToolBar()->sizeHint();
    return {hint.width(), hint.height()};
}

long ZfxToolBoxManager::Selected(ToolBox* box)
{
    // A null box gives id 0, which never has a control, so the press is ignored.
    const uint16_t id = box ? box->GetCurItemId() : 0;
    if (ZfxToolBoxControl* control = GetControl(id)) {
        uint16_t modifiers = 0;
        const Qt::KeyboardModifiers qm = QGuiApplication::keyboardModifiers();
        // Shift maps to KEY_SHIFT and Control to KEY_MOD1. Other Qt modifiers are not passed on.
        if (qm & Qt::ShiftModifier)
            modifiers |= KEY_SHIFT;
        if (qm & Qt::ControlModifier)
            modifiers |= KEY_MOD1;
        control->Select(modifiers);
    }
    // The handler's result is always 0.
    return 0;
}

} // namespace qk
