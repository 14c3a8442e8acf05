// ZfxChildWindow: a window a module adds beside the documents (a colour
// table, a mask tool), shown and hidden by id through the frame. It owns its
// window; where it is and whether it shows is kept in the settings.
#pragma once

#include "platform/graphics/Size.h"

#include <cstdint>
#include <memory>

namespace qk {

class Window;
class ZfxBindings;

class ZfxChildWindow {
public:
    ZfxChildWindow(Window* parent, uint16_t id);
    virtual ~ZfxChildWindow();
    ZfxChildWindow(const ZfxChildWindow&) = delete;
    ZfxChildWindow& operator=(const ZfxChildWindow&) = delete;

    [[nodiscard]] uint16_t GetType() const { return m_id; }
    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] Window* GetWindow() const { return m_window.get(); }
    void SetWindow(std::unique_ptr<Window> window);
    // The width it wants in the frame's column of child windows.
    [[nodiscard]] virtual Size GetOptimalSizePixel() const;

    // Shown means: placed in the frame (even while the frame itself hides).
    void Show();
    void Hide();
    [[nodiscard]] bool IsVisible() const { return m_shown; }

private:
    Window* m_parent;
    uint16_t m_id;
    std::unique_ptr<Window> m_window;
    bool m_shown = false;
};

} // namespace qk
