// Window: backing store, paint scheduling and event dispatch.
//
// Invariants:
//  1. A custom window's backing store always has the widget's size (0x0 is
//     a null image, which every drawing operation ignores); it is replaced
//     only after the painter on it is flushed.
//  2. invalidPixel_ is the bounding box of everything invalidated and not
//     yet painted, clipped to the output size.
//  3. Drawing outside Paint schedules a repaint of the widget, which only
//     copies the backing store; it never calls Paint.
//  4. The Window owns its widget until Qt deletes the widget with a parent
//     widget; widget_ then reads null and every operation becomes a no-op.
#include "platform/ui/Window.h"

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
constexpr const char* kWindowProperty = "qkWindow";
constexpr long kMaxSide = 32767;
long ClampSide(long v)
{
    return std::clamp(v, 0L, kMaxSide);
}
} // namespace

// Routes focus and key events of a native control to its Window.
class WindowEventFilter : public QObject {
public:
    explicit WindowEventFilter(Window& w) : win_(w) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn: win_.DispatchFocus(true); break;
        case QEvent::FocusOut: win_.DispatchFocus(false); break;
        case QEvent::KeyPress: {
            KeyEvent k = QtEventMap::FromQt(*static_cast<QKeyEvent*>(e));
            NotifyEvent n(EVENT_KEYINPUT, &win_, &k);
            return win_.PreNotify(n);
        }
        default: break;
        }
        return false;
    }

private:
    Window& win_;
};

Window::Window(Window* parent, WinBits style)
    : OutputDevice(OUTDEV_WINDOW, 96, 96), parent_(parent), style_(style),
      backing_(std::make_unique<QImage>())
{
    auto* w = new WindowWidget(*this, parent ? parent->GetQWidget() : nullptr);
    Attach(w);
}

Window::Window(Window* parent, QWidget* native, WinBits style)
    : OutputDevice(OUTDEV_WINDOW, 96, 96), parent_(parent), style_(style)
{
    if (parent && parent->GetQWidget())
        native->setParent(parent->GetQWidget());
    Attach(native);
    filter_ = std::make_unique<WindowEventFilter>(*this);
    native->installEventFilter(filter_.get());
}

void Window::Attach(QWidget* w)
{
    widget_ = w;
    w->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    if (style_ & WB_TABSTOP)
        w->setFocusPolicy(Qt::StrongFocus);
    w->hide();
}

Window::~Window()
{
    Flush();
    if (QWidget* w = widget_.data()) {
        w->setProperty(kWindowProperty, QVariant());
        if (filter_)
            w->removeEventFilter(filter_.get());
        if (auto* ww = dynamic_cast<WindowWidget*>(w))
            ww->Detach();
        // Child widgets whose Windows outlive this one are detached from us
        // before Qt deletes them with their parent.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (auto* cw = dynamic_cast<WindowWidget*>(child))
                cw->Detach();
        if (captured_)
            w->releaseMouse();
        delete w;
    }
    delete frame_.data();
}

void Window::SetFrame(QWidget* frame)
{
    QWidget* w = GetQWidget();
    if (!w || frame_)
        return;
    frame->setWindowTitle(w->windowTitle());
    w->setParent(frame);
    w->show(); // visibility is the frame's from now on
    frame->hide();
    frame_ = frame;
}

Window* Window::FromQWidget(const QWidget* w)
{
    if (!w)
        return nullptr;
    QVariant v = w->property(kWindowProperty);
    return v.isValid() ? reinterpret_cast<Window*>(v.value<quintptr>()) : nullptr;
}

// ------------------------------------------------------------ visibility

void Window::Show(bool visible)
{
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

void Window::ToTop()
{
    if (QWidget* w = Outer()) {
        w->raise();
        if (w->isWindow())
            w->activateWindow();
    }
}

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
    if (QWidget* w = Outer()) {
        w->setGeometry(int(std::clamp(pos.x, -kMaxSide, kMaxSide)),
                       int(std::clamp(pos.y, -kMaxSide, kMaxSide)), int(ClampSide(size.width)),
                       int(ClampSide(size.height)));
        if (frame_)
            LayoutFrame();
        if (!IsControl())
            SyncBackingStore();
    }
}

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
    QWidget* w = Outer();
    return w ? Point(w->x(), w->y()) : Point();
}

Size Window::GetSizePixel() const
{
    QWidget* w = Outer();
    return w ? Size(w->width(), w->height()) : Size();
}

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

Window* Window::GetFocusWindow()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (Window* win = FromQWidget(w))
            return win;
    return nullptr;
}

void Window::CaptureMouse()
{
    captured_ = true;
    if (QWidget* w = GetQWidget(); w && w->isVisible())
        w->grabMouse();
}

void Window::ReleaseMouse()
{
    if (captured_)
        if (QWidget* w = GetQWidget(); w && QWidget::mouseGrabber() == w)
            w->releaseMouse();
    captured_ = false;
}

void Window::SetPointer(PointerStyle style)
{
    pointer_ = style;
    if (QWidget* w = GetQWidget())
        w->setCursor(QtEventMap::CursorFor(style));
}

// ------------------------------------------------------------ background

void Window::SetBackground()
{
    bgKind_ = Background::None;
}
void Window::SetBackground(Color c)
{
    bgKind_ = Background::Color;
    bgColor_ = c;
}
void Window::SetBackground(const Bitmap& wallpaper)
{
    bgKind_ = Background::Wallpaper;
    wallpaper_ = wallpaper;
}
void Window::SetBackground(const Gradient& g)
{
    bgKind_ = Background::Gradient;
    gradient_ = g;
}

void Window::EraseBackground(const Rectangle& px)
{
    if (bgKind_ == Background::None || px.IsEmpty())
        return;
    const bool mapWas = IsMapModeEnabled();
    const Color fill = GetFillColor(), line = GetLineColor();
    const RasterOp rop = GetRasterOp();
    EnableMapMode(false);
    SetRasterOp(ROP_OVERPAINT);
    switch (bgKind_) {
    case Background::Color:
        SetLineColor();
        SetFillColor(bgColor_);
        DrawRect(px);
        break;
    case Background::Wallpaper: DrawWallpaper(px, wallpaper_); break;
    case Background::Gradient:
        DrawGradient(Rectangle(Point(), GetOutputSizePixel()), gradient_);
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
    if (IsControl())
        return;
    const Size want = GetOutputSizePixel();
    if (backing_->width() == want.width && backing_->height() == want.height)
        return;
    Flush();
    QImage next;
    if (want.width > 0 && want.height > 0) {
        next = QImage(int(want.width), int(want.height), QImage::Format_RGB32);
        next.fill(QColor::fromRgb(bgColor_.GetRGB() | 0xFF000000u));
        if (!backing_->isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, *backing_);
        }
    }
    *backing_ = std::move(next);
    invalidPixel_ = Rectangle(Point(), want); // everything is painted anew
}

QPaintDevice* Window::GetPaintDevice() const
{
    if (!backing_ || backing_->isNull())
        return nullptr;
    return backing_.get();
}

const QImage* Window::GetRasterImage() const
{
    return backing_.get();
}

void Window::ContentChanged()
{
    // Drawing outside Paint: show it at the next turn of the event loop.
    if (!inPaint_)
        if (QWidget* w = GetQWidget())
            w->update();
}

const QImage& Window::GetBackingStore() const
{
    static const QImage kNone;
    Flush();
    return backing_ ? *backing_ : kNone;
}

void Window::Invalidate()
{
    Invalidate(PixelToLogic(Rectangle(Point(), GetOutputSizePixel())));
}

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
    invalidPixel_ = invalidPixel_.GetUnion(px);
    if (QWidget* w = GetQWidget())
        w->update();
}

void Window::Validate()
{
    invalidPixel_ = Rectangle();
}

bool Window::HasPaintPending() const
{
    return !invalidPixel_.IsEmpty();
}

void Window::PaintPending()
{
    if (IsControl() || inPaint_)
        return;
    SyncBackingStore();
    const Rectangle px = invalidPixel_.GetIntersection(Rectangle(Point(), GetOutputSizePixel()));
    invalidPixel_ = Rectangle();
    if (px.IsEmpty())
        return;
    inPaint_ = true;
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
    inPaint_ = false;
}

void Window::Update()
{
    PaintPending();
    if (QWidget* w = GetQWidget())
        w->update();
}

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
    Flush();
    if (!backing_->isNull()) {
        const QImage copy = backing_->copy();
        QPainter p(backing_.get());
        p.drawImage(int(d.width), int(d.height), copy);
    }
    // Whatever was invalid moves with the contents.
    if (!invalidPixel_.IsEmpty())
        invalidPixel_.Move(d.width, d.height);
    auto invalidatePx = [&](Rectangle r) {
        r = r.GetIntersection(Rectangle(Point(), out));
        if (!r.IsEmpty())
            invalidPixel_ = invalidPixel_.GetUnion(r);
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
void Window::KeyInput(const KeyEvent& ev)
{
    if (parent_)
        parent_->KeyInput(ev);
}
void Window::KeyUp(const KeyEvent& ev)
{
    if (parent_)
        parent_->KeyUp(ev);
}
void Window::MouseButtonDown(const MouseEvent&) {}
void Window::MouseButtonUp(const MouseEvent&) {}
void Window::MouseMove(const MouseEvent&) {}
void Window::Command(const CommandEvent& ev)
{
    if (parent_)
        parent_->Command(ev);
}
void Window::GetFocus() {}
void Window::LoseFocus() {}
void Window::Resize() {}
bool Window::PreNotify(NotifyEvent& ev)
{
    return parent_ ? parent_->PreNotify(ev) : false;
}
bool Window::Close()
{
    Hide();
    return true;
}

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

} // namespace qk
