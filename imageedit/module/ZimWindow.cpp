// ZimWindow: zoom and visible-area arithmetic, coordinate conversion, the
// background bands and event forwarding of one pane.
//
// Invariants: the map mode's unit is the pixel and its x and y scales are
// the same fraction zoom / 100; its origin is always the negated view
// position, so the view position is drawn at the pane's top-left pixel.
#include "imageedit/module/ZimWindow.h"

#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimViewShell.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace zim {

using namespace qk;

namespace {

// Fill colour that DrawBackground's bands take; the constructor sets it once and nothing here
// changes it.
constexpr Color BACKGROUND_GREY(0xC0, 0xC0, 0xC0);
// Distance in pane pixels from an edge within which a drag over the pane scrolls; a 200-pixel-wide
// pane scrolls right for x from 180 on.
constexpr long DROP_MARGIN = 20;
// A pane no larger than this along an axis never drag-scrolls along it, so a 50-pixel-high pane
// only scrolls sideways.
constexpr long DROP_MIN_SIZE = 60;

} // namespace

ZimWindow::ZimWindow(Window* parent) : Window(parent, 1)
{
    SetLineColor();
    SetFillColor(BACKGROUND_GREY);
    SetBackground(COL_WHITE);
    SetHelpId(HELP_ID);
    SetUniqueId(HELP_ID);
    // Starts at zoom 100 with origin 0,0, which matches the default m_viewPos.
    SetMapMode(MapMode(MAP_PIXEL, Point(), Fraction(1, 1), Fraction(1, 1)));
    EnableDrop();
}

ZimWindow::~ZimWindow() = default;

long ZimWindow::GetZoom() const
{
    // Only the X scale is read, since both scales are always set together; integer division
    // truncates, so a scale of 1/3 reads as 33, and a zero denominator reads as 100.
    const Fraction f = GetMapMode().GetScaleX();
    return f.GetDenominator() ? f.GetNumerator() * 100 / f.GetDenominator() : 100;
}

Size ZimWindow::VisibleSize() const
{
    // At zoom 200 a 400 x 300 pane covers 200 x 150 picture pixels.
    return PixelToLogic(GetOutputSizePixel());
}

long ZimWindow::SetZoomFactor(long percent)
{
    // The clamped value goes into both scales, but the unclamped argument is returned, so passing
    // 5000 applies 1600 and answers 5000.
    const long z = std::clamp(percent, ZOOM_MIN, ZOOM_MAX);
    MapMode m = GetMapMode();
    m.SetScaleX(Fraction(z, 100));
    m.SetScaleY(Fraction(z, 100));
    SetMapMode(m);
    // The scale changed the visible size, so the origin and the limit check have to be redone
    // against m_viewPos.
    UpdateMapOrigin();
    return percent;
}

void ZimWindow::SetZoom(long percent)
{
    if (percent == 0)
        return;
    const long c = GetZoom();
    const Size v = VisibleSize();
    // The new visible width is the old one times current / new zoom: at zoom 100, 400 visible and
    // 200 % asked, w2 = 200 and x moves right by (400 - 200) / 2 = 100, keeping the centre in
    // place.
    const long w2 = v.width * c / percent;
    const long h2 = v.height * c / percent;
    m_viewPos.x = std::max(0L, m_viewPos.x + (v.width - w2) / 2);
    m_viewPos.y = std::max(0L, m_viewPos.y + (v.height - h2) / 2);
    SetZoomFactor(percent);
}

long ZimWindow::SetZoomRect(const Rectangle& rect)
{
    // Counts both ends, so left 10 and right 19 give 10; a RECT_EMPTY end gives 0, which falls
    // back to zoom 100.
    auto span = [](long a, long b) {
        if (b == RECT_EMPTY)
            return 0L;
        return b >= a ? b - a + 1 : b - a - 1;
    };
    const long width = span(rect.left, rect.right);
    const long height = span(rect.top, rect.bottom);
    if (width == 0 || height == 0) {
        SetZoom(100);
        return 100;
    }
    const long c = GetZoom();
    const Size v = VisibleSize();
    const Point centre(rect.left + (rect.right - rect.left) / 2,
                       rect.top + (rect.bottom - rect.top) / 2);
    // Factor relative to the current zoom that fits the rectangle in both directions: 400 x 300
    // visible at zoom 100 with a 100 x 50 rectangle gives min(400, 600) = 400, so z = 400.
    long f = std::min(v.width * 100 / width, v.height * 100 / height);
    if (f == 0)
        return c;
    const long z = f * c / 100;
    if (z > ZOOM_MAX)
        f = f * ZOOM_MAX / z;
    if (f == 0)
        return c;
    const long w2 = v.width * 100 / f;
    const long h2 = v.height * 100 / f;
    // Puts the rectangle's centre at the centre of the new visible area; UpdateMapOrigin inside
    // SetZoomFactor can still shift it.
    m_viewPos.x = std::max(0L, centre.x - w2 / 2);
    m_viewPos.y = std::max(0L, centre.y - h2 / 2);
    SetZoomFactor(z);
    return z;
}

void ZimWindow::SetZoomPoint(Point point, long percent)
{
    // Only the upper bound is applied here; SetZoomFactor raises anything below 10.
    const long z = std::min(percent, ZOOM_MAX);
    if (z <= 0)
        return;
    const double ratio = double(GetZoom()) / double(z);
    const Size v = VisibleSize();
    // Rounded half up: from zoom 100 to 300 a 400-wide area becomes 133.33 + 0.5, i.e. 133, so x =
    // point.x - 66.
    const long w2 = long(double(v.width) * ratio + 0.5);
    const long h2 = long(double(v.height) * ratio + 0.5);
    m_viewPos.x = std::max(0L, point.x - w2 / 2);
    m_viewPos.y = std::max(0L, point.y - h2 / 2);
    SetZoomFactor(z);
}

void ZimWindow::UpdateMapOrigin()
{
    bool changed = false;
    if (m_limitView) {
        const Size v = VisibleSize();
        const Point before = m_viewPos;
        // First keeps the visible area from running past the view size, then centres an axis where
        // the pane is larger or the position went negative: a 300-wide view in a 500-wide visible
        // area gives x = -100, centring the picture.
        if (m_viewPos.x > m_viewSize.width - v.width)
            m_viewPos.x = m_viewSize.width - v.width;
        if (m_viewPos.y > m_viewSize.height - v.height)
            m_viewPos.y = m_viewSize.height - v.height;
        if (v.width > m_viewSize.width || m_viewPos.x < 0)
            m_viewPos.x = (m_viewSize.width - v.width) / 2;
        if (v.height > m_viewSize.height || m_viewPos.y < 0)
            m_viewPos.y = (m_viewSize.height - v.height) / 2;
        changed = before != m_viewPos;
    }
    const Point origin(-m_viewPos.x, -m_viewPos.y);
    MapMode m = GetMapMode();
    if (m.GetOrigin() != origin) {
        m.SetOrigin(origin);
        SetMapMode(m);
        // Repaints only when the limit moved the position; callers that moved it themselves
        // invalidate on their own.
        if (changed)
            Invalidate();
    }
}

double ZimWindow::GetVisibleX() const
{
    // A zero view size yields 0.000001 rather than dividing by zero.
    return m_viewSize.width ? double(m_viewPos.x) / double(m_viewSize.width) : 0.000001;
}

double ZimWindow::GetVisibleY() const
{
    return m_viewSize.height ? double(m_viewPos.y) / double(m_viewSize.height) : 0.000001;
}

double ZimWindow::GetVisibleWidth() const
{
    if (!m_viewSize.width)
        return 0.000001;
    // The visible width is capped at the view size, so the fraction never exceeds 1.
    return double(std::min(VisibleSize().width, m_viewSize.width)) / double(m_viewSize.width);
}

double ZimWindow::GetVisibleHeight() const
{
    if (!m_viewSize.height)
        return 0.000001;
    return double(std::min(VisibleSize().height, m_viewSize.height)) / double(m_viewSize.height);
}

void ZimWindow::SetVisibleXY(double fx, double fy)
{
    const Point old = m_viewPos;
    // Truncates: 0.25 of a 1000-wide view gives 250.
    if (fx >= 0)
        m_viewPos.x = long(fx * double(m_viewSize.width));
    if (fy >= 0)
        m_viewPos.y = long(fy * double(m_viewSize.height));
    UpdateMapOrigin();
    // The contents move by what the pane shows differently now; Scroll
    // works in logical units and leaves the new strips to Paint.
    const long dx = old.x - m_viewPos.x;
    // Compared after UpdateMapOrigin, so a move the limit undoes entirely causes no invalidation;
    // Update still runs.
    const long dy = old.y - m_viewPos.y;
    if (dx || dy)
        Invalidate();
    Update();
}

void ZimWindow::ShareViewArea(const ZimWindow* other)
{
    if (!other)
        return;
    MapMode m = GetMapMode();
    const long c = other->GetZoom();
    m.SetScaleX(Fraction(c, 100));
    m.SetScaleY(Fraction(c, 100));
    // m_viewPos is not copied, so this origin lasts until this pane's next UpdateMapOrigin, which
    // derives it from this pane's own m_viewPos.
    m.SetOrigin(other->GetMapMode().GetOrigin());
    SetMapMode(m);
    m_viewOrigin = other->m_viewOrigin;
    m_viewSize = other->m_viewSize;
    m_limitView = other->m_limitView;
}

Point ZimWindow::ScreenToImage(Point pixel) const
{
    const Fraction f = GetMapMode().GetScaleX();
    const double s = f.GetDenominator() ? double(f.GetNumerator()) / f.GetDenominator() : 0.0;
    if (s == 0.0)
        return pixel;
    // The view position goes to pane pixels (truncated), the pixel is added and the sum divided
    // back: zoom 200, view x 50, pixel 30 gives (100 + 30) / 2 = 65.
    const long x = long(double(long(double(m_viewPos.x) * s) + pixel.x) / s);
    const long y = long(double(long(double(m_viewPos.y) * s) + pixel.y) / s);
    return {x, y};
}

void ZimWindow::DrawBackground(Size pictureSize)
{
    const Rectangle pane = PixelToLogic(Rectangle(Point(), GetOutputSizePixel()));
    // The pane grown by one unit on each side, so the bands also cover the partial pixels at the
    // edges.
    const Rectangle a(pane.left - 1, pane.top - 1, pane.right + 1, pane.bottom + 1);
    const Rectangle inter = pane.GetIntersection(Rectangle(Point(), pictureSize));
    if (inter.IsEmpty()) {
        DrawRect(a);
        return;
    }
    // Top and bottom bands run the full grown width; left and right bands only span the picture's
    // rows between them, so no area is drawn twice.
    if (inter.top > a.top)
        DrawRect(Rectangle(a.left, a.top, a.right, inter.top));
    if (inter.left > a.left)
        DrawRect(Rectangle(a.left, inter.top, inter.left, inter.bottom));
    if (inter.right < a.right)
        DrawRect(Rectangle(inter.right, inter.top, a.right, inter.bottom));
    if (inter.bottom < a.bottom)
        DrawRect(Rectangle(a.left, inter.bottom, a.right, a.bottom));
}

void ZimWindow::DrawPicture(const QImage& image)
{
    const Size size(image.width(), image.height());
    const Rectangle pane = PixelToLogic(Rectangle(Point(), GetOutputSizePixel()));
    // One picture pixel more on each side covers the pane's partial pixels.
    const Rectangle shown = Rectangle(pane.left - 1, pane.top - 1, pane.right + 1, pane.bottom + 1)
                                .GetIntersection(Rectangle(Point(), size));
    if (shown.IsEmpty())
        return;
    // When the picture lies wholly inside the pane, it is drawn without copying.
    if (shown.GetSize() == size) {
        DrawImage(Point(), size, image);
        return;
    }
    DrawImage(shown.TopLeft(), shown.GetSize(),
              image.copy(QRect(int(shown.left), int(shown.top), int(shown.GetWidth()),
                               int(shown.GetHeight()))));
}

void ZimWindow::DropScroll(Point pixel)
{
    const Size size = GetOutputSizePixel();
    long dx = 0;
    long dy = 0;
    if (size.width > DROP_MIN_SIZE) {
        if (pixel.x < DROP_MARGIN)
            dx = -1;
        else if (pixel.x >= size.width - DROP_MARGIN)
            dx = 1;
    }
    if (size.height > DROP_MIN_SIZE) {
        if (pixel.y < DROP_MARGIN)
            dy = -1;
        else if (pixel.y >= size.height - DROP_MARGIN)
            dy = 1;
    }
    // A corner gives both directions at once; without an owner nothing scrolls.
    if ((dx || dy) && m_owner)
        m_owner->ScrollLines(dx, dy);
}

void ZimWindow::Paint(const Rectangle& logicRect)
{
    // Passes this pane so the view knows which pane to paint; without an owner or view nothing is
    // drawn.
    if (m_owner && m_owner->GetView())
        m_owner->GetView()->Paint(logicRect, this);
}

void ZimWindow::KeyInput(const KeyEvent& event)
{
    // The base handler gets the key when there is no owner or the owner does not take it.
    if (!m_owner || !m_owner->KeyInput(event, this))
        Window::KeyInput(event);
}

void ZimWindow::MouseButtonDown(const MouseEvent& event)
{
    if (m_owner)
        m_owner->MouseButtonDown(event, this);
}

void ZimWindow::MouseButtonUp(const MouseEvent& event)
{
    if (m_owner)
        m_owner->MouseButtonUp(event, this);
}

void ZimWindow::MouseMove(const MouseEvent& event)
{
    if (m_owner)
        m_owner->MouseMove(event, this);
}

bool ZimWindow::QueryDrop(DropEvent& event)
{
    const bool accepted = m_owner && m_owner->QueryDrop(event, this);
    // Scrolls even when the owner refuses the drop, so a drag can still reach hidden parts of the
    // picture.
    DropScroll(event.GetPosPixel());
    return accepted;
}

bool ZimWindow::Drop(const DropEvent& event)
{
    return m_owner && m_owner->Drop(event, this);
}

void ZimWindow::Resize()
{
    // The visible size changed, so the limit is rechecked and the whole pane repainted.
    UpdateMapOrigin();
    Invalidate();
}

} // namespace zim
