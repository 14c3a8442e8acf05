// ZfxViewShell: one view of a document inside a view frame: its windows,
// its layout when the frame resizes it, its zoom, printing and keys. Modules
// derive their views from it; the framework makes them through the view
// factories of the document's factory.
#pragma once

#include "platform/framework/ZfxShell.h"
#include "platform/graphics/Fraction.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <cstdint>
#include <memory>

namespace qk {

class KeyEvent;
class PrintDialog;
class Printer;
class Window;
class ZfxObjectShell;
class ZfxProgress;
class ZfxViewFrame;

class ZfxViewShell : public ZfxShell {
public:
    ZfxViewShell(ZfxViewFrame* frame, uint16_t flags);
    ~ZfxViewShell() override;
    ZFX_DECL_TYPE()

    // The active view of the application, or null.
    static ZfxViewShell* Current();
    // The framework's base interface of views.
    static const ZfxInterface& GetStaticInterface();
    [[nodiscard]] const ZfxInterface* GetInterface() const override;

    [[nodiscard]] ZfxViewFrame* GetViewFrame() const { return m_frame; }
    [[nodiscard]] ZfxObjectShell* GetObjectShell() const;
    [[nodiscard]] uint16_t GetFlags() const { return m_flags; }
    // The view's main window (borrowed; the view owns it).
    [[nodiscard]] Window* GetWindow() const { return m_window; }
    void SetWindow(Window* window) { m_window = window; }

    // `mdi`: the whole frame (not only an in-place part) changes.
    virtual void Activate(bool mdi);
    virtual void Deactivate(bool mdi);
    // The view gets the area at `pos` of size `size` (in the frame window's
    // pixels): Outer with room for its own scroll bars and borders, Inner
    // for the contents alone. The defaults give the main window the area.
    virtual void OuterResizePixel(Point pos, Size size);
    virtual void InnerResizePixel(Point pos, Size size);
    [[nodiscard]] virtual Size GetOptimalSizePixel() const;
    virtual void SetZoomFactor(const Fraction& x, const Fraction& y);

    // Printing; the defaults have no dialog and print nothing.
    virtual std::unique_ptr<PrintDialog> CreatePrintDialog(Window* parent);
    virtual uint16_t Print(ZfxProgress& progress, PrintDialog* dialog);
    virtual Printer* GetPrinter(bool create = false);
    virtual void SetPrinter(Printer* printer);
    // A key the view's windows did not take; the default takes none.
    virtual bool KeyInput(const KeyEvent& event);

private:
    ZfxViewFrame* m_frame;
    uint16_t m_flags;
    Window* m_window = nullptr;
};

} // namespace qk
