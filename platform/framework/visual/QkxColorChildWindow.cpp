// QkxColorChildWindow: a value set over the application's colour table (the
// palette folder of the ini manager), picks sent as slot executions.
#include "platform/framework/visual/QkxColorChildWindow.h"

#include "platform/framework/QkxColorItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/framework/ZfxModule.h"
#include "platform/framework/visual/QkxColorValueSet.h"
#include "platform/framework/visual/ZfxResMgr.h"

namespace qk {

namespace {
constexpr uint16_t COLUMNS = 4;
}

QkxColorChildWindow::QkxColorChildWindow(Window* parent, uint16_t id, ZfxBindings&)
    : ZfxChildWindow(parent, id)
{
    // The value set becomes this child window's content through SetWindow below; GetValueSet casts
    // it back, so the window made here must stay a QkxColorValueSet.
    auto set = std::make_unique<QkxColorValueSet>(parent);
    ZfxApplication* app = ZfxApplication::Get();
    // Without an application or an ini manager the set gets an empty table, and
    // CalcWindowSizePixel then yields a one-row window.
    ZfxIniManager* ini = app ? app->GetIniManager() : nullptr;
    set->SetColorTable(ini ? std::make_shared<QkxColorTable>(ini->Get(ZfxIniManager::KEY_PALETTE))
                           : std::make_shared<QkxColorTable>());
    set->SetColCount(COLUMNS);
    set->SetText(GetZfxString(2, "Colours"));
    // Sized to show every colour in four columns: with 10 colours that is three rows, 4 * 16 + 2 =
    // 66 by 3 * 16 + 2 = 50 pixels.
    set->SetSizePixel(set->CalcWindowSizePixel(COLUMNS));
    set->SetSelectHdl(Link::Make<&QkxColorChildWindow::Picked>(this));
    SetWindow(std::move(set));
}

QkxColorChildWindow::~QkxColorChildWindow() = default;

std::unique_ptr<ZfxChildWindow> QkxColorChildWindow::CreateImpl(Window* parent, uint16_t id,
                                                                ZfxBindings& bindings)
{
    return std::make_unique<QkxColorChildWindow>(parent, id, bindings);
}

void QkxColorChildWindow::RegisterChildWindow(bool context, ZfxModule& module)
{
    module.RegisterChildWindow(context, {&CreateImpl, CHILDWINDOW_ID});
}

void QkxColorChildWindow::SetSlotIds(uint16_t backSlot, uint16_t foreSlot)
{
    m_backSlot = backSlot;
    m_foreSlot = foreSlot;
}

QkxColorValueSet& QkxColorChildWindow::GetValueSet() const
{
    // The static_cast relies on the constructor having installed a QkxColorValueSet as this child
    // window's window.
    return *static_cast<QkxColorValueSet*>(GetWindow());
}

Size QkxColorChildWindow::GetOptimalSizePixel() const
{
    return GetValueSet().CalcWindowSizePixel(COLUMNS);
}

long QkxColorChildWindow::Picked(QkxColorValueSet* set)
{
    // A right-button pick runs the back-colour slot, any other pick runs the fore-colour slot.
    const uint16_t slot = set->IsSecondaryPick() ? m_backSlot : m_foreSlot;
    // A slot id of 0 means that button was never given a slot, so the pick runs nothing.
    if (slot)
        if (ZfxApplication* app = ZfxApplication::Get()) {
            const QkxColorItem color(slot, set->GetSelectColor());
            app->GetDispatcher()->Execute(slot, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API, {&color});
        }
    return 0;
}

} // namespace qk
