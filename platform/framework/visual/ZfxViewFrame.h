// ZfxViewFrame: the place of one view of a document in the frame window: the
// window the view lives in, the view shell it made through the document's
// view factory, and the child windows, dispatcher and bindings the view
// reaches through it.
#pragma once

#include "platform/framework/ZfxListener.h"

#include <cstdint>
#include <memory>

namespace qk {

class Window;
class ZfxBindings;
class ZfxChildWindow;
class ZfxDispatcher;
class ZfxFrameWindow;
class ZfxObjectShell;
class ZfxViewShell;

class ZfxViewFrame : public ZfxListener {
public:
    // Makes the view with view factory `viewIndex` of the document's factory.
    ZfxViewFrame(ZfxFrameWindow& frame, ZfxObjectShell& doc, uint16_t viewIndex = 0);
    ~ZfxViewFrame() override;

    // The active view frame of the frame window, or null.
    static ZfxViewFrame* Current();

    [[nodiscard]] ZfxObjectShell* GetObjectShell() const { return m_doc; }
    [[nodiscard]] ZfxViewShell* GetViewShell() const { return m_view.get(); }
    // The window the view's windows are children of.
    [[nodiscard]] Window* GetWindow() const { return m_window.get(); }
    [[nodiscard]] ZfxFrameWindow& GetFrameWindow() const { return m_frame; }
    [[nodiscard]] ZfxDispatcher* GetDispatcher() const;
    [[nodiscard]] ZfxBindings& GetBindings() const;

    void ToggleChildWindow(uint16_t id);
    void SetChildWindow(uint16_t id, bool show);
    [[nodiscard]] bool HasChildWindow(uint16_t id) const;
    [[nodiscard]] ZfxChildWindow* GetChildWindow(uint16_t id) const;

    // Gives the view the area of the frame's document window.
    void Resize();

    void Notify(ZfxBroadcaster& bc, const ZfxHint& hint) override;

private:
    ZfxFrameWindow& m_frame;
    ZfxObjectShell* m_doc; // borrowed; the frame goes before the document
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ZfxViewShell> m_view;
};

} // namespace qk
