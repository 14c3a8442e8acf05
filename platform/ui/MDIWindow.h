// MDIWindow: a document window inside the MDI area of the application's
// frame (see MDIApplication). Its title, size and state are those of its
// sub-window frame; the user's close box asks Close() from the event loop.
#pragma once

#include "platform/ui/Window.h"

namespace qk {

class MDIFrame;
class WorkWindow;

class MDIWindow : public Window {
public:
    // A hidden document window in the MDI area of `frame` (see
    // MDIApplication::SetFrame); without an area it is a top-level window.
    explicit MDIWindow(WorkWindow* frame, WinBits style = 0);
    ~MDIWindow() override;

    // Brings the window to the front of the area and makes it the active one.
    void ToTop();
    // The window became (or stopped being) the active document window.
    virtual void Activate() {}
    virtual void Deactivate() {}
    // The user's close box: the default hides the window.
    bool Close() override;
    // The minimum size of the output area, in pixels.
    void SetMinOutputSizePixel(Size size);

private:
    friend class MDIApplication;
    MDIFrame* m_sub = nullptr; // the frame Window owns (see Window::SetFrame)
};

} // namespace qk
