// Window: backing store, paint scheduling and event dispatch.
//
// Invariants:
//  1. A custom window's backing store always has the widget's size (0x0 is
//     a null image, which every drawing operation ignores); it is replaced
//     only after the painter on it is flushed.
//  2. m_invalidPixel is the bounding box of everything invalidated and not
//     yet painted, clipped to the output size.
//  3. The Window owns its widget until Qt deletes the widget with a parent
//     widget; m_widget then reads null and every operation becomes a no-op.
//
// Drawing outside Paint schedules a repaint of the widget, which only copies
// the backing store; it never calls Paint.
#include "platform/ui/Window.h"

#include "platform/tools/Assert.h"
#include "platform/ui/QtEventMap.h"
#include "platform/ui/WindowWidget.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace qk {

namespace {
// Widget property holding this Window's address, so FromQWidget can map a widget back to its
// Window.
constexpr const char* WINDOW_PROPERTY = "qkWindow";
// Upper bound for sides and coordinates handed to Qt. ClampSide maps -5 to 0 and 40000 to 32767.
constexpr long MAX_SIDE = 32767;
long ClampSide(long v)
{
    return std::clamp(v, 0L, MAX_SIDE);
}
} // namespace

// Routes focus and key events of a native control to its Window.
class WindowEventFilter : public QObject {
public:
    // Installed only on native widgets. Focus changes are reported but returned as unhandled, so
    // the control still gets them. A key press goes through PreNotify, and true swallows it.
    explicit WindowEventFilter(Window& w) : m_win(w) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn: m_win.DispatchFocus(true); break;
        case QEvent::FocusOut: m_win.DispatchFocus(false); break;
        case QEvent::KeyPress: {
            KeyEvent k = QtEventMap::FromQt(*static_cast<QKeyEvent*>(e));
            NotifyEvent n(EVENT_KEYINPUT, &m_win, &k);
            return m_win.PreNotify(n);
        }
        default: break;
        }
        return false;
    }

private:
    Window& m_win;
};

// A custom window gets a WindowWidget under the parent's widget and an empty backing image that
// EnsureBackingStore sizes on first use.
Window::Window(Window* parent, WinBits style)
    : OutputDevice(OUTDEV_WINDOW, 96, 96), m_parent(parent), m_style(style),
      m_backing(std::make_unique<QImage>())
{
    auto* w = new WindowWidget(*this, parent ? parent->GetQWidget() : nullptr);
    Attach(w);
}

// m_backing is left null for a native widget, so GetPaintDevice returns null and the widget paints
// itself.
Window::Window(Window* parent, QWidget* native, WinBits style)
    : OutputDevice(OUTDEV_WINDOW, 96, 96), m_parent(parent), m_style(style)
{
    if (parent && parent->GetQWidget())
        native->setParent(parent->GetQWidget());
    Attach(native);
    m_filter = std::make_unique<WindowEventFilter>(*this);
    native->installEventFilter(m_filter.get());
}

// Tags the widget for FromQWidget; WB_TABSTOP gives keyboard focus by Tab and click. Every window
// starts hidden until Show.
void Window::Attach(QWidget* w)
{
    m_widget = w;
    w->setProperty(WINDOW_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    if (m_style & WB_TABSTOP)
        w->setFocusPolicy(Qt::StrongFocus);
    w->hide();
}

// The painter is flushed first. The widget is then untagged and unhooked from its filter, and its
// own and descendant WindowWidgets are detached, so Qt's cascade of deletes calls into no Window.
// The grab is released before the widget is deleted, then the frame is deleted.
Window::~Window()
{
    Flush();
    if (QWidget* w = m_widget.data()) {
        QK_ASSERT(FromQWidget(w) == this, "Window::~Window",
                  "the widget deleted with the window is its own (3)");
        w->setProperty(WINDOW_PROPERTY, QVariant());
        if (m_filter)
            w->removeEventFilter(m_filter.get());
        if (auto* ww = dynamic_cast<WindowWidget*>(w))
            ww->Detach();
        // Child widgets whose Windows outlive this one are detached from us
        // before Qt deletes them with their parent.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (auto* cw = dynamic_cast<WindowWidget*>(child))
                cw->Detach();
        if (m_captured)
            w->releaseMouse();
        delete w;
    }
    delete m_frame.data();
}

// Takes effect once: a second frame, or a window without a widget, is ignored. The inner widget is
// shown for good, and the frame (hidden) carries visibility from then on.
void Window::SetFrame(QWidget* frame)
{
    QWidget* w = GetQWidget();
    if (!w || m_frame)
        return;
    frame->setWindowTitle(w->windowTitle());
    w->setParent(frame);
    w->show(); // visibility is the frame's from now on
    frame->hide();
    m_frame = frame;
}

// Null for widgets without the property, such as Qt widgets not made by a Window or ones whose
// Window destructor cleared it.
Window* Window::FromQWidget(const QWidget* w)
{
    if (!w)
        return nullptr;
    QVariant v = w->property(WINDOW_PROPERTY);
    return v.isValid() ? reinterpret_cast<Window*>(v.value<quintptr>()) : nullptr;
}

// ------------------------------------------------------------ visibility

void Window::Show(bool visible)
{
    // Showing a custom window resyncs the backing store, since its size may have changed while
    // hidden.
    if (QWidget* w = Outer()) {
        w->setVisible(visible);
        if (visible && !IsControl())
            SyncBackingStore();
    }
}

bool Window::IsVisible() const
{
    return Outer() && Outer()->isVisible();
}

// activateWindow only applies to top-level widgets; a child is just raised among its siblings.
void Window::ToTop()
{
    if (QWidget* w = Outer()) {
        w->raise();
        if (w->isWindow())
            w->activateWindow();
    }
}

// Minimize adds to the current state bits; Maximize and Restore replace them.
void Window::Minimize()
{
    if (QWidget* w = Outer())
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
}
void Window::Maximize()
{
    if (QWidget* w = Outer())
        w->setWindowState(Qt::WindowMaximized);
}
void Window::Restore()
{
    if (QWidget* w = Outer())
        w->setWindowState(Qt::WindowNoState);
}
bool Window::IsMinimized() const
{
    return Outer() && Outer()->isMinimized();
}
bool Window::IsMaximized() const
{
    return Outer() && Outer()->isMaximized();
}
void Window::Enable(bool on)
{
    if (QWidget* w = GetQWidget())
        w->setEnabled(on);
}
bool Window::IsEnabled() const
{
    return GetQWidget() && GetQWidget()->isEnabled();
}

// -------------------------------------------------------------- geometry

void Window::SetPosSizePixel(Point pos, Size size)
{
    // Coordinates are clamped to ±32767 and sides to 0..32767, so a width of -10 becomes 0. The
    // frame is laid out again, and a custom window then marks its whole area invalid if its size
    // changed.
    if (QWidget* w = Outer()) {
        w->setGeometry(int(std::clamp(pos.x, -MAX_SIDE, MAX_SIDE)),
                       int(std::clamp(pos.y, -MAX_SIDE, MAX_SIDE)), int(ClampSide(size.width)),
                       int(ClampSide(size.height)));
        if (m_frame)
            LayoutFrame();
        if (!IsControl())
            SyncBackingStore();
    }
}

// Reads back the half not being changed, so only position or only size moves.
void Window::SetPosPixel(Point pos)
{
    SetPosSizePixel(pos, GetSizePixel());
}
void Window::SetSizePixel(Size size)
{
    SetPosSizePixel(GetPosPixel(), size);
}

Point Window::GetPosPixel() const
{
    // geometry(), not x()/y(): for a top-level window those include the
    // border, and the position must read back as SetPosPixel set it.
    QWidget* w = Outer();
    return w ? Point(w->geometry().x(), w->geometry().y()) : Point();
}

Size Window::GetSizePixel() const
{
    QWidget* w = Outer();
    return w ? Size(w->width(), w->height()) : Size();
}

// Uses the inner widget while GetSizePixel uses Outer(), so the two can differ once a frame is
// set.
Size Window::GetOutputSizePixel() const
{
    QWidget* w = GetQWidget();
    return w ? Size(w->width(), w->height()) : Size();
}

Rectangle Window::GetFrameRectPixel() const
{
    QWidget* w = Outer();
    if (!w)
        return {};
    QRect f = w->frameGeometry();
    return Rectangle(Point(f.x(), f.y()), Size(f.width(), f.height()));
}

// Without a widget the point comes back unchanged, as does ScreenToOutputPixel.
Point Window::OutputToScreenPixel(Point p) const
{
    QWidget* w = GetQWidget();
    if (!w)
        return p;
    QPoint g = w->mapToGlobal(QPoint(int(p.x), int(p.y)));
    return {g.x(), g.y()};
}

Point Window::ScreenToOutputPixel(Point p) const
{
    QWidget* w = GetQWidget();
    if (!w)
        return p;
    QPoint l = w->mapFromGlobal(QPoint(int(p.x), int(p.y)));
    return {l.x(), l.y()};
}

// ------------------------------------------------------------ text, help

void Window::SetText(const String& text)
{
    if (QWidget* w = Outer())
        w->setWindowTitle(QString::fromStdString(text));
}

String Window::GetText() const
{
    QWidget* w = Outer();
    return w ? String(w->windowTitle().toStdString()) : String();
}

void Window::SetQuickHelpText(const String& text)
{
    if (QWidget* w = GetQWidget())
        w->setToolTip(QString::fromStdString(text));
}

// ------------------------------------------------------- focus, pointer

void Window::GrabFocus()
{
    if (QWidget* w = GetQWidget())
        w->setFocus(Qt::OtherFocusReason);
}

bool Window::HasFocus() const
{
    return GetQWidget() && GetQWidget()->hasFocus();
}

// Walks up from Qt's focus widget to the first ancestor tagged with a Window, so focus inside a
// child Qt widget still maps to its owner.
Window* Window::GetFocusWindow()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (Window* win = FromQWidget(w))
            return win;
    return nullptr;
}

// The flag is set even when hidden, but the grab is taken only if the widget is visible now; the
// destructor releases it when set.
void Window::CaptureMouse()
{
    m_captured = true;
    if (QWidget* w = GetQWidget(); w && w->isVisible())
        w->grabMouse();
}

// Releases only when this widget really holds the grab, and always clears the flag.
void Window::ReleaseMouse()
{
    if (m_captured)
        if (QWidget* w = GetQWidget(); w && QWidget::mouseGrabber() == w)
            w->releaseMouse();
    m_captured = false;
}

// The style is kept even without a widget.
void Window::SetPointer(PointerStyle style)
{
    m_pointer = style;
    if (QWidget* w = GetQWidget())
        w->setCursor(QtEventMap::CursorFor(style));
}

// ------------------------------------------------------------ background

void Window::SetBackground()
{
    m_bgKind = Background::None;
}
void Window::SetBackground(Color c)
{
    m_bgKind = Background::Color;
    m_bgColor = c;
}
void Window::SetBackground(const Bitmap& wallpaper)
{
    m_bgKind = Background::Wallpaper;
    m_wallpaper = wallpaper;
}
void Window::SetBackground(const Gradient& g)
{
    m_bgKind = Background::Gradient;
    m_gradient = g;
}

// Draws in pixels with map mode off and ROP_OVERPAINT. It then restores fill, line, raster op and
// map mode so Paint sees the caller's settings. A gradient is laid out over the full output
// rectangle, not just px.
void Window::EraseBackground(const Rectangle& px)
{
    if (m_bgKind == Background::None || px.IsEmpty())
        return;
    const bool mapWas = IsMapModeEnabled();
    const Color fill = GetFillColor(), line = GetLineColor();
    const RasterOp rop = GetRasterOp();
    EnableMapMode(false);
    SetRasterOp(ROP_OVERPAINT);
    switch (m_bgKind) {
    case Background::Color:
        SetLineColor();
        SetFillColor(m_bgColor);
        DrawRect(px);
        break;
    case Background::Wallpaper: DrawWallpaper(px, m_wallpaper); break;
    case Background::Gradient:
        DrawGradient(Rectangle(Point(), GetOutputSizePixel()), m_gradient);
        break;
    case Background::None: break;
    }
    SetFillColor(fill);
    SetLineColor(line);
    SetRasterOp(rop);
    EnableMapMode(mapWas);
}

// --------------------------------------------------------- backing store

void Window::SyncBackingStore()
{
    // Same size: the invalid area is only clipped to the output (invariant 2). New size:
    // everything is invalid, and the image itself is rebuilt lazily by EnsureBackingStore.
    if (IsControl())
        return;
    const Size want = GetOutputSizePixel();
    if (m_backing->width() == want.width && m_backing->height() == want.height) {
        // Back at the store's size before it was used: what was invalid
        // still is, within the area.
        m_invalidPixel = m_invalidPixel.GetIntersection(Rectangle(Point(), want));
        return;
    }
    // The store itself follows at its next use: a window resized several
    // times while its parent lays out pays for one image, not one per size,
    // and a window that is never drawn pays for none.
    Flush();
    m_invalidPixel = Rectangle(Point(), want); // everything is painted anew
}

// Builds an RGB32 image filled with m_bgColor made opaque, then copies the old contents to the
// top-left. Growing 100x50 to 120x50 leaves columns 100 to 119 in the background colour; shrinking
// crops. A zero side gives a null image.
void Window::EnsureBackingStore() const
{
    if (IsControl())
        return;
    const Size want = GetOutputSizePixel();
    if (m_backing->width() == want.width && m_backing->height() == want.height)
        return;
    Flush();
    QImage next;
    if (want.width > 0 && want.height > 0) {
        next = QImage(int(want.width), int(want.height), QImage::Format_RGB32);
        next.fill(QColor::fromRgb(m_bgColor.GetRGB() | 0xFF000000u));
        if (!m_backing->isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, *m_backing);
        }
    }
    *m_backing = std::move(next);
    QK_ASSERT(m_backing->isNull()
                  ? want.width <= 0 || want.height <= 0
                  : m_backing->width() == want.width && m_backing->height() == want.height,
              "Window::EnsureBackingStore",
              "the backing store has the window's size when used (1)");
}

// Null for native widgets and zero-sized windows, so drawing on them is ignored.
QPaintDevice* Window::GetPaintDevice() const
{
    if (!m_backing)
        return nullptr;
    EnsureBackingStore();
    if (m_backing->isNull())
        return nullptr;
    return m_backing.get();
}

const QImage* Window::GetRasterImage() const
{
    EnsureBackingStore();
    return m_backing.get();
}

// The widget repaint only copies the backing store. Inside Paint nothing is scheduled here.
void Window::ContentChanged()
{
    // Drawing outside Paint: show it at the next turn of the event loop.
    if (!m_inPaint)
        if (QWidget* w = GetQWidget())
            w->update();
}

// Flushes after sizing so the image includes pending drawing. A window without a backing store
// gets the static empty image.
const QImage& Window::GetBackingStore() const
{
    static const QImage EMPTY_IMAGE;
    EnsureBackingStore();
    Flush();
    return m_backing ? *m_backing : EMPTY_IMAGE;
}

void Window::Invalidate()
{
    Invalidate(PixelToLogic(Rectangle(Point(), GetOutputSizePixel())));
}

// Native controls just repaint. Custom windows grow the pixel bounding box: (0,0,9,9) then
// (20,20,29,29) give (0,0,29,29). Rectangles wholly outside the output are dropped.
void Window::Invalidate(const Rectangle& logicRect)
{
    if (IsControl()) {
        if (QWidget* w = GetQWidget())
            w->update();
        return;
    }
    Rectangle px =
        LogicToPixel(logicRect).GetIntersection(Rectangle(Point(), GetOutputSizePixel()));
    if (px.IsEmpty())
        return;
    m_invalidPixel = m_invalidPixel.GetUnion(px);
    if (QWidget* w = GetQWidget())
        w->update();
}

void Window::Validate()
{
    m_invalidPixel = Rectangle();
}

bool Window::HasPaintPending() const
{
    return !m_invalidPixel.IsEmpty();
}

// m_inPaint stops re-entry. The resync first turns a pending resize into a full invalidation. The
// invalid area is cleared before Paint, so Invalidate calls made during Paint queue another pass.
// A clip is set to the area only when the caller had none.
void Window::PaintPending()
{
    if (IsControl() || m_inPaint)
        return;
    SyncBackingStore();
    const Rectangle px = m_invalidPixel.GetIntersection(Rectangle(Point(), GetOutputSizePixel()));
    QK_ASSERT(m_invalidPixel.IsEmpty() || px == m_invalidPixel, "Window::PaintPending",
              "the invalid area lies within the output (2)");
    m_invalidPixel = Rectangle();
    if (px.IsEmpty())
        return;
    m_inPaint = true;
    const bool hadClip = IsClipRegion();
    EraseBackground(px);
    const bool mapWas = IsMapModeEnabled();
    EnableMapMode(true);
    const Rectangle logic = PixelToLogic(px);
    if (!hadClip)
        SetClipRegion(logic);
    Paint(logic);
    if (!hadClip)
        SetClipRegion();
    EnableMapMode(mapWas);
    Flush();
    m_inPaint = false;
}

// Paints pending areas now, then schedules the widget to copy the result.
void Window::Update()
{
    PaintPending();
    if (QWidget* w = GetQWidget())
        w->update();
}

// A shift at least as wide or tall as the output just invalidates everything. Otherwise the
// contents move from a copy, since source and target are the same image. The pending area moves
// too, and the exposed strips are added. With width 100 and dx -10 pixels, columns 90 to 99 are
// invalidated.
void Window::Scroll(long dx, long dy)
{
    if (IsControl())
        return;
    const Size d = LogicToPixel(Size(dx, dy));
    const Size out = GetOutputSizePixel();
    if (d.width == 0 && d.height == 0)
        return;
    if (std::labs(d.width) >= out.width || std::labs(d.height) >= out.height) {
        Invalidate();
        return;
    }
    EnsureBackingStore();
    Flush();
    if (!m_backing->isNull()) {
        const QImage copy = m_backing->copy();
        QPainter p(m_backing.get());
        p.drawImage(int(d.width), int(d.height), copy);
    }
    // Whatever was invalid moves with the contents.
    if (!m_invalidPixel.IsEmpty()) {
        m_invalidPixel.Move(d.width, d.height);
        m_invalidPixel = m_invalidPixel.GetIntersection(Rectangle(Point(), out));
    }
    auto invalidatePx = [&](Rectangle r) {
        r = r.GetIntersection(Rectangle(Point(), out));
        if (!r.IsEmpty())
            m_invalidPixel = m_invalidPixel.GetUnion(r);
    };
    if (d.width > 0)
        invalidatePx(Rectangle(0, 0, d.width - 1, out.height - 1));
    if (d.width < 0)
        invalidatePx(Rectangle(out.width + d.width, 0, out.width - 1, out.height - 1));
    if (d.height > 0)
        invalidatePx(Rectangle(0, 0, out.width - 1, d.height - 1));
    if (d.height < 0)
        invalidatePx(Rectangle(0, out.height + d.height, out.width - 1, out.height - 1));
    if (QWidget* w = GetQWidget())
        w->update();
}

// -------------------------------------------------------------- handlers

void Window::Paint(const Rectangle&) {}
// Key input, key release and commands bubble to the parent by default; mouse, focus, resize and
// paint defaults do nothing.
void Window::KeyInput(const KeyEvent& ev)
{
    if (m_parent)
        m_parent->KeyInput(ev);
}
void Window::KeyUp(const KeyEvent& ev)
{
    if (m_parent)
        m_parent->KeyUp(ev);
}
void Window::MouseButtonDown(const MouseEvent&) {}
void Window::MouseButtonUp(const MouseEvent&) {}
void Window::MouseMove(const MouseEvent&) {}
void Window::Command(const CommandEvent& ev)
{
    if (m_parent)
        m_parent->Command(ev);
}
void Window::GetFocus() {}
void Window::LoseFocus() {}
void Window::Resize() {}
// Offers the event to each parent in turn up the chain; true anywhere stops the dispatch.
bool Window::PreNotify(NotifyEvent& ev)
{
    return m_parent ? m_parent->PreNotify(ev) : false;
}
// The default close hides the window and reports success.
bool Window::Close()
{
    Hide();
    return true;
}

// PreNotify comes first; when it returns true, KeyUp or KeyInput is not called.
void Window::DispatchKey(const KeyEvent& ev, bool release)
{
    NotifyEvent n(release ? EVENT_KEYUP : EVENT_KEYINPUT, this, &ev);
    if (PreNotify(n))
        return;
    if (release)
        KeyUp(ev);
    else
        KeyInput(ev);
}

// Any type other than button down or up is delivered as a move.
void Window::DispatchMouse(NotifyEventType type, const MouseEvent& ev)
{
    NotifyEvent n(type, this, nullptr, &ev);
    if (PreNotify(n))
        return;
    switch (type) {
    case EVENT_MOUSEBUTTONDOWN: MouseButtonDown(ev); break;
    case EVENT_MOUSEBUTTONUP: MouseButtonUp(ev); break;
    default: MouseMove(ev); break;
    }
}

void Window::DispatchCommand(const CommandEvent& ev)
{
    NotifyEvent n(EVENT_COMMAND, this);
    if (!PreNotify(n))
        Command(ev);
}

void Window::DispatchFocus(bool gained)
{
    NotifyEvent n(gained ? EVENT_GETFOCUS : EVENT_LOSEFOCUS, this);
    if (PreNotify(n))
        return;
    if (gained)
        GetFocus();
    else
        LoseFocus();
}

bool Window::QueryDrop(DropEvent&)
{
    return false;
}

bool Window::Drop(const DropEvent&)
{
    return false;
}

// Drop acceptance is set on the inner widget. QueryDrop and Drop refuse by default, and the
// Dispatch methods only forward to them.
void Window::EnableDrop(bool enable)
{
    if (m_widget)
        m_widget->setAcceptDrops(enable);
}

bool Window::IsDropEnabled() const
{
    return m_widget && m_widget->acceptDrops();
}

bool Window::DispatchQueryDrop(DropEvent& ev)
{
    return QueryDrop(ev);
}

bool Window::DispatchDrop(DropEvent& ev)
{
    return Drop(ev);
}

} // namespace qk
