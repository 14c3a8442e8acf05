// TabPage: the contents of one page of a tab control, built in code or from
// a tab page resource; its controls are looked up by local id.
#pragma once

#include "platform/ui/Window.h"

#include <memory>

namespace qk {

class Control;
class ResLayout;
class ResMgr;

class TabPage : public Window {
public:
    explicit TabPage(Window* parent, WinBits style = 0);
    // A page with the controls of tab page resource `id`. When the resource
    // is missing or malformed the page is empty and IsValid() is false;
    // GetError() names the file and the id.
    TabPage(Window* parent, const ResMgr& mgr, uint32_t id);
    ~TabPage() override;

    [[nodiscard]] bool IsValid() const { return m_error.empty(); }
    [[nodiscard]] const String& GetError() const { return m_error; }

    [[nodiscard]] Control* GetControl(uint16_t localId) const;
    template <class T> [[nodiscard]] T* GetControl(uint16_t localId) const
    {
        return dynamic_cast<T*>(GetControl(localId));
    }
    Control* AddControl(std::unique_ptr<Control> c, uint16_t localId);
    Control* ReplaceControl(uint16_t localId, std::unique_ptr<Control> c);

    // Called by the tab control when the page becomes the current one and
    // when it stops being it.
    virtual void ActivatePage();
    virtual void DeactivatePage();

private:
    friend class TabControl;
    class TabControl* m_tabControl = nullptr; // shows this page; each side unhooks the other
    std::unique_ptr<ResLayout> m_layout;      // destroyed before the page's widget
    String m_error;
};

} // namespace qk
