// Window: a rectangle on screen that draws into its own backing-store image
// and receives key, mouse, focus and command events.
//
// All drawing goes to the backing store, from Paint or from anywhere else;
// the Qt widget only shows it. Invalidate marks an area; the next Update (or
// the event loop) erases it to the background and calls Paint for it.
// Controls (buttons, lists ...) are Windows over a native Qt widget; they
// draw themselves and have no backing store.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/CommandEvent.h"
#include "platform/ui/DropEvent.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/NotifyEvent.h"
#include "platform/ui/OutputDevice.h"
#include "platform/ui/PointerStyle.h"
#include "platform/ui/WinBits.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace qk {

class WindowWidget;
class WindowEventFilter;

class Window : public OutputDevice {
public:
    // A plain window (custom drawn), a child of `parent` or top-level when
    // parent is null. It starts hidden.
    explicit Window(Window* parent, WinBits style = 0);
    ~Window() override;

    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] WinBits GetStyle() const { return m_style; }

    void Show(bool visible = true);
    void Hide() { Show(false); }
    [[nodiscard]] bool IsVisible() const;
    void ToTop();
    void Minimize();
    void Maximize();
    void Restore();
    [[nodiscard]] bool IsMinimized() const;
    [[nodiscard]] bool IsMaximized() const;
    void Enable(bool enabled = true);
    void Disable() { Enable(false); }
    [[nodiscard]] bool IsEnabled() const;

    // Position relative to the parent and size, in pixels; negative sizes
    // are taken as 0.
    void SetPosSizePixel(Point pos, Size size);
    void SetPosPixel(Point pos);
    void SetSizePixel(Size size);
    [[nodiscard]] Point GetPosPixel() const;
    [[nodiscard]] Size GetSizePixel() const;
    [[nodiscard]] Size GetOutputSizePixel() const override;
    // The outer frame of a top-level window (title and borders included).
    [[nodiscard]] Rectangle GetFrameRectPixel() const;
    // A point in this window's pixels in screen pixels, and back.
    [[nodiscard]] Point OutputToScreenPixel(Point p) const;
    [[nodiscard]] Point ScreenToOutputPixel(Point p) const;

    void SetText(const String& text);
    [[nodiscard]] String GetText() const;
    void SetHelpId(uint32_t id) { m_helpId = id; }
    [[nodiscard]] uint32_t GetHelpId() const { return m_helpId; }
    void SetUniqueId(uint32_t id) { m_uniqueId = id; }
    [[nodiscard]] uint32_t GetUniqueId() const { return m_uniqueId; }
    void SetQuickHelpText(const String& text);

    void GrabFocus();
    [[nodiscard]] bool HasFocus() const;
    // The window that has the keyboard focus, or null.
    static Window* GetFocusWindow();
    void CaptureMouse();
    void ReleaseMouse();
    [[nodiscard]] bool IsMouseCaptured() const { return m_captured; }
    void SetPointer(PointerStyle style);
    [[nodiscard]] PointerStyle GetPointer() const { return m_pointer; }

    // Background used to erase invalid areas before Paint: none, a colour,
    // a tiled wallpaper or a gradient.
    void SetBackground();
    void SetBackground(Color c);
    void SetBackground(const Bitmap& wallpaper);
    void SetBackground(const Gradient& g);
    [[nodiscard]] Color GetBackgroundColor() const { return m_bgColor; }

    // Paint scheduling, in logical units. Invalidate() marks the whole window.
    void Invalidate();
    void Invalidate(const Rectangle& logicRect);
    void Validate();
    [[nodiscard]] bool HasPaintPending() const;
    // Paints the invalid area now (and shows the result).
    void Update();
    // Moves the contents by (dx, dy) logical units; the uncovered strips are
    // invalidated.
    void Scroll(long dx, long dy);

    // Handlers. The default KeyInput passes the key to the parent window;
    // the mouse and command defaults do nothing.
    virtual void Paint(const Rectangle& logicRect);
    virtual void KeyInput(const KeyEvent& ev);
    virtual void KeyUp(const KeyEvent& ev);
    virtual void MouseButtonDown(const MouseEvent& ev);
    virtual void MouseButtonUp(const MouseEvent& ev);
    virtual void MouseMove(const MouseEvent& ev);
    virtual void Command(const CommandEvent& ev);
    virtual void GetFocus();
    virtual void LoseFocus();
    virtual void Resize();
    // Sees every event for this window and its children first; true
    // consumes it. The default asks the parent.
    virtual bool PreNotify(NotifyEvent& ev);
    // A top-level window asked to close; false keeps it open.
    virtual bool Close();
    // Drags over the window (after EnableDrop): QueryDrop answers whether
    // the data could be dropped at the event's position (setting the action
    // it would take); Drop takes the data and answers whether it did. Both
    // refuse by default.
    virtual bool QueryDrop(DropEvent& ev);
    virtual bool Drop(const DropEvent& ev);
    void EnableDrop(bool enable = true);
    [[nodiscard]] bool IsDropEnabled() const;

    // The pixels drawn so far (flushes pending drawing); a control has none.
    [[nodiscard]] const QImage& GetBackingStore() const;

    // The Qt widget behind this window; null after Qt has destroyed it.
    [[nodiscard]] QWidget* GetQWidget() const { return m_widget.data(); }
    // The outer frame widget around it (see SetFrame), or null.
    [[nodiscard]] QWidget* GetFrame() const { return m_frame.data(); }
    // The Window a Qt widget belongs to, or null.
    static Window* FromQWidget(const QWidget* w);

    // Entry points of the Qt side (and of tests that feed events directly):
    // PreNotify first, then the handler.
    void DispatchKey(const KeyEvent& ev, bool release = false);
    void DispatchMouse(NotifyEventType type, const MouseEvent& ev);
    void DispatchCommand(const CommandEvent& ev);
    void DispatchFocus(bool gained);
    bool DispatchQueryDrop(DropEvent& ev);
    bool DispatchDrop(DropEvent& ev);

protected:
    // A control over a native widget, which this window takes ownership of.
    Window(Window* parent, QWidget* native, WinBits style);
    // Puts this window's widget into `frame` (which it then owns), for
    // windows whose outer frame holds more than the output area (a work
    // window's menu bar). Position, size, title and visibility then act on
    // the frame; the output area is the inner widget.
    void SetFrame(QWidget* frame);
    // Places the inner widget in the frame after the frame changed size.
    virtual void LayoutFrame() {}
    // Takes note of the output area's size: the backing store follows at
    // its next use (EnsureBackingStore), and the whole area is invalid.
    void SyncBackingStore();
    QPaintDevice* GetPaintDevice() const override;
    const QImage* GetRasterImage() const override;
    void ContentChanged() override;

private:
    friend class WindowWidget;
    void Attach(QWidget* w);
    void PaintPending();
    // Gives the backing store the output area's size, keeping what it showed.
    void EnsureBackingStore() const;
    void EraseBackground(const Rectangle& pixelRect);
    [[nodiscard]] bool IsControl() const { return m_backing == nullptr; }
    // The frame when there is one, else the widget.
    [[nodiscard]] QWidget* Outer() const { return m_frame ? m_frame.data() : m_widget.data(); }

    Window* m_parent; // borrowed
    WinBits m_style;
    QPointer<QWidget> m_widget;        // owned unless Qt deleted it with its parent
    QPointer<QWidget> m_frame;         // owned like m_widget; null for most windows
    std::unique_ptr<QImage> m_backing; // null for controls
    std::unique_ptr<WindowEventFilter> m_filter;
    Rectangle m_invalidPixel; // bounding box of the invalid area
    bool m_inPaint = false;
    bool m_captured = false;
    PointerStyle m_pointer = POINTER_ARROW;
    uint32_t m_helpId = 0;
    uint32_t m_uniqueId = 0;
    enum class Background { None, Color, Wallpaper, Gradient } m_bgKind = Background::Color;
    Color m_bgColor = COL_WHITE;
    Bitmap m_wallpaper;
    Gradient m_gradient;
};

} // namespace qk
