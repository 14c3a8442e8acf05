// TabPage: a custom window holding a resource layout, painted in the
// dialog background colour.
//
// Invariant: while a tab control shows the page, m_tabControl points to it;
// whichever of the two is destroyed first unhooks the other.
#include "platform/ui/TabPage.h"

#include "platform/resources/ResMgr.h"
#include "platform/ui/Control.h"
#include "platform/ui/ResLayout.h"
#include "platform/ui/TabControl.h"

#include <QApplication>
#include <QPalette>

namespace qk {

TabPage::TabPage(Window* parent, WinBits style)
    : Window(parent, style), m_layout(std::make_unique<ResLayout>(*this))
{
    if (QCoreApplication::instance())
        SetBackground(Color(QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFFu));
}

TabPage::TabPage(Window* parent, const ResMgr& mgr, uint32_t id) : TabPage(parent, 0)
{
    std::optional<ResDialog> res = mgr.GetTabPage(id);
    if (!res) {
        m_error = mgr.GetError();
        if (m_error.empty())
            m_error = String(mgr.GetFileName() + ": no tab page " + std::to_string(id));
        return;
    }
    SetText(res->title);
    SetSizePixel(ResLayout::DialogUnitsToPixel(Size(res->width, res->height)));
    m_layout->Build(*res);
}

TabPage::~TabPage()
{
    if (m_tabControl)
        m_tabControl->Forget(this);
    m_layout.reset();
}

Control* TabPage::GetControl(uint16_t localId) const
{
    return m_layout->GetControl(localId);
}
Control* TabPage::AddControl(std::unique_ptr<Control> c, uint16_t localId)
{
    return m_layout->AddControl(std::move(c), localId);
}
Control* TabPage::ReplaceControl(uint16_t localId, std::unique_ptr<Control> c)
{
    return m_layout->ReplaceControl(localId, std::move(c));
}

void TabPage::ActivatePage() {}
void TabPage::DeactivatePage() {}

} // namespace qk
