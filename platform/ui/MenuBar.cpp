// MenuBar: QMenuBar wrapper. The bar widget is owned here even while a work
// window shows it; the window gives it back when it goes first.
#include "platform/ui/MenuBar.h"

#include "platform/ui/Application.h"

#include <QMenuBar>

namespace qk {

MenuBar::MenuBar() : m_bar(new QMenuBar)
{
    m_bar->setNativeMenuBar(false);
}

MenuBar::MenuBar(const ResMgr& mgr, uint32_t id) : MenuBar()
{
    Build(mgr, id);
}

MenuBar::~MenuBar()
{
    if (Application::GetAppMenu() == this)
        Application::SetAppMenu(nullptr);
    Clear();
    delete m_bar.data();
}

QWidget* MenuBar::GetQWidget() const
{
    return m_bar.data();
}

} // namespace qk
