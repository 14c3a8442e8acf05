// MenuBar: the menu along the top of a work window; its items usually open
// popup menus. Application::SetAppMenu shows it in the application window.
#pragma once

#include "platform/ui/Menu.h"

#include <QPointer>

#include <QMenuBar>

namespace qk {

class MenuBar : public Menu {
public:
    MenuBar();
    // The bar of resource `id`; see IsValid().
    MenuBar(const ResMgr& mgr, uint32_t id);
    ~MenuBar() override;

    [[nodiscard]] QMenuBar* GetQMenuBar() const { return m_bar.data(); }
    [[nodiscard]] QWidget* GetQWidget() const override;

private:
    QPointer<QMenuBar> m_bar;
};

} // namespace qk
