// WorkWindow: a top-level window with a title, frame and optional menu bar
// above its output area; the application window of a program.
#pragma once

#include "platform/ui/Window.h"

namespace qk {

class MenuBar;

class WorkWindow : public Window {
public:
    explicit WorkWindow(Window* parent, WinBits style = 0);
    ~WorkWindow() override;

    // Shows `bar` (borrowed; null removes it) above the output area. The
    // window's size stays; the output area shrinks by the bar's height.
    void SetMenuBar(MenuBar* bar);
    [[nodiscard]] MenuBar* GetMenuBar() const { return m_menuBar; }
    // Height of the menu bar in pixels, 0 without one.
    [[nodiscard]] long GetMenuBarHeightPixel() const;

protected:
    void LayoutFrame() override;

private:
    friend class WorkFrame;

    MenuBar* m_menuBar = nullptr; // borrowed
};

// A window whose contents the user can dock beside others; here a plain
// child window.
class DockingWindow : public Window {
public:
    explicit DockingWindow(Window* parent, WinBits style = 0) : Window(parent, style) {}
};

} // namespace qk
