// ZimFuPoor: the base of every function object of an image view: the
// tools and the one-shot commands. It keeps the request that started it,
// scrolls automatically while the mouse is captured outside the pane
// (every 10 ms), and starts a drag of the picture when the button is held
// still for 400 ms.
#pragma once

#include "platform/framework/ZfxRequest.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/tools/String.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/PointerStyle.h"
#include "platform/ui/Timer.h"

#include <memory>

namespace qk {
class Window;
}

namespace zim {

class ZimDrawDocument;
class ZimDrawViewShell;
class ZimView;
class ZimWindow;

class ZimFuPoor {
public:
    static constexpr unsigned long SCROLL_TIMEOUT = 10;
    static constexpr unsigned long DRAG_TIMEOUT = 400;

    ZimFuPoor(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
              const qk::ZfxRequest& request);
    virtual ~ZimFuPoor();
    ZimFuPoor(const ZimFuPoor&) = delete;
    ZimFuPoor& operator=(const ZimFuPoor&) = delete;

    virtual void Paint(const qk::Rectangle& rect, ZimWindow* window);
    virtual void DoCut();
    virtual void DoCopy();
    virtual void DoPaste();
    virtual bool KeyInput(const qk::KeyEvent& event);
    virtual bool MouseMove(const qk::MouseEvent& event);
    virtual bool MouseButtonUp(const qk::MouseEvent& event);
    virtual bool MouseButtonDown(const qk::MouseEvent& event);
    virtual void Activate();
    virtual void Deactivate();
    [[nodiscard]] virtual qk::PointerStyle GetPointer() const;
    virtual void ScrollStart();
    virtual void ScrollEnd();
    [[nodiscard]] virtual bool IsPaintFunc() const { return false; }
    // A paint tool whose layer holds strokes not yet in the picture.
    [[nodiscard]] virtual bool HoldsStroke() const { return false; }

    // The command that made the object.
    [[nodiscard]] uint16_t GetSlotId() const { return m_request.GetSlot(); }
    [[nodiscard]] const qk::ZfxRequest& GetRequest() const { return m_request; }
    [[nodiscard]] ZimWindow* GetWindow() const { return m_window; }
    void SetWindow(ZimWindow* window) { m_window = window; }
    [[nodiscard]] bool IsDone() const { return m_done; }
    void SetDone(bool done) { m_done = done; }
    // A companion window, shown while active (owned).
    void SetCompanionWindow(std::unique_ptr<qk::Window> window);

    // One automatic scrolling step for a pointer at `pixel` (pane pixels).
    void ForceScroll(qk::Point pixel);
    long ScrollHdl(qk::Timer* timer);
    long DragHdl(qk::Timer* timer);
    void WriteStatus(const qk::String& text);

protected:
    qk::ZfxRequest m_request;
    qk::Timer m_scrollTimer;
    qk::Timer m_dragTimer;
    ZimView* m_view;               // borrowed
    ZimDrawViewShell* m_viewShell; // borrowed
    ZimWindow* m_window;           // borrowed
    ZimDrawDocument* m_doc;        // borrowed
    std::unique_ptr<qk::Window> m_companion;
    bool m_done = false;
};

} // namespace zim
