// TabPage: a custom window holding a resource layout, painted in the
// dialog background colour.
//
// Invariant: while a tab control shows the page, tabControl_ points to it;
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
    : Window(parent, style), layout_(std::make_unique<ResLayout>(*this))
{
    if (QCoreApplication::instance())
        SetBackground(Color(QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFFu));
}

TabPage::TabPage(Window* parent, const ResMgr& mgr, uint32_t id) : TabPage(parent, 0)
{
    std::optional<ResDialog> res = mgr.GetTabPage(id);
    if (!res) {
        error_ = mgr.GetError();
        if (error_.empty())
            error_ = String(mgr.GetFileName() + ": no tab page " + std::to_string(id));
        return;
    }
    SetText(res->title);
    SetSizePixel(ResLayout::DialogUnitsToPixel(Size(res->width, res->height)));
    layout_->Build(*res);
}

TabPage::~TabPage()
{
    if (tabControl_)
        tabControl_->Forget(this);
    layout_.reset();
}

Control* TabPage::GetControl(uint16_t localId) const
{
    return layout_->GetControl(localId);
}
Control* TabPage::AddControl(std::unique_ptr<Control> c, uint16_t localId)
{
    return layout_->AddControl(std::move(c), localId);
}
Control* TabPage::ReplaceControl(uint16_t localId, std::unique_ptr<Control> c)
{
    return layout_->ReplaceControl(localId, std::move(c));
}

void TabPage::ActivatePage() {}
void TabPage::DeactivatePage() {}

} // namespace qk
