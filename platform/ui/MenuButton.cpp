// MenuButton: the popup runs through the interaction sink like every menu.
#include "platform/ui/MenuButton.h"

#include "platform/ui/PopupMenu.h"

#include <QPushButton>

namespace qk {

MenuButton::MenuButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    // The arrow tells the user that a menu opens.
    if (auto* b = static_cast<QPushButton*>(GetQWidget()))
        b->setStyleSheet("QPushButton { padding-right: 14px; }");
}

void MenuButton::Click()
{
    if (HasClickHdl())
        PushButton::Click();
    if (!m_menu)
        return;
    m_curItemId = m_menu->Execute(this, Point(0, GetSizePixel().height));
    if (m_curItemId != 0)
        CallHdl(m_selectHdl, this);
}

} // namespace qk
