// OutputDevice: the drawing operations over QPainter, in map-mode coordinates.
//
// Drawing never leaves the target: QPainter clips to the paint device, and an
// optional clip rectangle further restricts it.
//
// Invariants:
//  1. Every coordinate is converted to pixels here (MapModeConverter: integer
//     arithmetic that rounds half away from zero); QPainter only ever sees pixels
//     (no world transform), so the pixels hit are the same on every device of
//     the same resolution.
//  2. A painter is opened on the target on demand and kept until Flush() (or,
//     for a printer, until the job ends). Anything that reads the pixels or
//     replaces the target flushes first.
#include "platform/ui/OutputDevice.h"

#include "platform/graphics/MapModeConverter.h"
#include "platform/tools/Assert.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace qk {

// The mode that ActiveMap() falls back to while the map mode is disabled, so every conversion runs
// through the same converter path even for plain pixel coordinates.
const MapMode OutputDevice::PIXEL_MODE{};

namespace {

QRect ToQRect(const Rectangle& r)
{
    // Coordinates are clamped to one billion either way so that narrowing the long values to int
    // can never overflow, however far off the device a logical rectangle lies.
    auto c = [](long v) { return int(std::clamp(v, -1000000000L, 1000000000L)); };
    return QRect(QPoint(c(r.left), c(r.top)), QPoint(c(r.right), c(r.bottom)));
}

QColor ToQColor(Color c)
{
    // Only the red, green and blue channels are passed on, so the QColor is always fully opaque.
    return QColor::fromRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
}

// The same clamp as ToQRect, for single coordinates passed to QPainter.
int ClampInt(long v)
{
    return int(std::clamp(v, -1000000000L, 1000000000L));
}

// The points mapped through `toPixel`, clamped to what QPainter takes.
template <class ToPixel> QPolygon ToQPolygon(const std::vector<Point>& pts, ToPixel toPixel)
{
    QPolygon poly;
    for (Point pt : pts) {
        Point px = toPixel(pt);
        poly << QPoint(ClampInt(px.x), ClampInt(px.y));
    }
    return poly;
}

} // namespace

// A non-positive resolution falls back to 96 per inch, so the map-mode converter never divides by
// zero or scales by a negative factor.
OutputDevice::OutputDevice(OutDevType type, long dpiX, long dpiY)
    : m_type(type), m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96)
{
}

OutputDevice::~OutputDevice() = default;

void OutputDevice::SetResolution(long dpiX, long dpiY)
{
    m_dpiX = dpiX > 0 ? dpiX : 96;
    m_dpiY = dpiY > 0 ? dpiY : 96;
}

// ---------------------------------------------------------------- map modes

Point OutputDevice::LogicToPixel(Point p, const MapMode& m) const
{
    return Converter(m).LogicToPixel(p);
}

Size OutputDevice::LogicToPixel(Size s, const MapMode& m) const
{
    return Converter(m).LogicToPixel(s);
}

Rectangle OutputDevice::LogicToPixel(const Rectangle& r, const MapMode& m) const
{
    return Converter(m).LogicToPixel(r);
}

Point OutputDevice::PixelToLogic(Point p, const MapMode& m) const
{
    return Converter(m).PixelToLogic(p);
}

Size OutputDevice::PixelToLogic(Size s, const MapMode& m) const
{
    return Converter(m).PixelToLogic(s);
}

Rectangle OutputDevice::PixelToLogic(const Rectangle& r, const MapMode& m) const
{
    return Converter(m).PixelToLogic(r);
}

long OutputDevice::LogicToLogic(long v, MapUnit from, MapUnit to)
{
    return MapModeConverter::LogicToLogic(v, from, to);
}

Size OutputDevice::LogicToLogic(Size s, const MapMode& from, const MapMode& to)
{
    return MapModeConverter::LogicToLogic(s, from, to);
}

Point OutputDevice::LogicToLogic(Point p, const MapMode& from, const MapMode& to)
{
    return MapModeConverter::LogicToLogic(p, from, to);
}

// --------------------------------------------------------------------- text

void OutputDevice::SetTextFillColor(Color c)
{
    m_font.SetFillColor(c);
    m_font.SetTransparent(false);
}

void OutputDevice::SetTextFillColor()
{
    m_font.SetTransparent(true);
}

long OutputDevice::FontPixelHeight() const
{
    // The logical font height is converted along the y axis with the active map mode and kept at
    // least one pixel, so a zero or tiny size still yields a usable QFont.
    long h = LogicToPixel(Size(0, m_font.GetSize().height), ActiveMap()).height;
    return h < 1 ? 1 : h;
}

struct OutputDevice::FontCache {
    Font font;
    long pixelHeight = 0;
    QFont qfont;
    QFontMetricsF metricsF{QFont()};
    QFontMetrics metrics{QFont()};
};

const OutputDevice::FontCache& OutputDevice::CurrentFont() const
{
    const long px = FontPixelHeight();
    // The cache is rebuilt when there is none yet, when the pixel height changed (new map mode or
    // resolution) or when any font attribute changed; otherwise repeated measuring reuses one
    // QFont.
    if (!m_fontCache || m_fontCache->pixelHeight != px || !(m_fontCache->font == m_font)) {
        auto c = std::make_unique<FontCache>();
        c->font = m_font;
        c->pixelHeight = px;
        c->qfont = m_font.ToQFont(px);
        c->metricsF = QFontMetricsF(c->qfont);
        c->metrics = QFontMetrics(c->qfont);
        // The old cache is dropped here, so a reference returned by an earlier call is valid only
        // until the font or scale changes.
        m_fontCache = std::move(c);
    }
    return *m_fontCache;
}

long OutputDevice::GetTextWidth(const String& text) const
{
    const FontCache& fc = CurrentFont();
    double px = 0;
    // Symbol fonts are measured on the mapped text, the same string DrawText draws, so width and
    // drawing agree.
    if (Font::IsSymbolFont(m_font.GetName()))
        px = fc.metricsF.horizontalAdvance(QString::fromStdString(Font::MapSymbolText(text)));
    else
        px = fc.metricsF.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // The advance is a fractional pixel width; it is converted to logical units and then rounded
    // once, keeping the sub-pixel part until the end.
    return long(std::llround(Converter(ActiveMap()).PixelToLogicWidth(px)));
}

long OutputDevice::GetFontAscent() const
{
    return PixelToLogic(Size(0, CurrentFont().metrics.ascent())).height;
}

long OutputDevice::GetFontDescent() const
{
    return PixelToLogic(Size(0, CurrentFont().metrics.descent())).height;
}

long OutputDevice::GetTextHeight() const
{
    const QFontMetrics& fm = CurrentFont().metrics;
    return PixelToLogic(Size(0, fm.ascent() + fm.descent())).height;
}

size_t OutputDevice::GetTextBreak(const String& text, long width, size_t start) const
{
    // A start at or past the end leaves nothing to place, which reads as "the rest fits".
    if (start >= text.size())
        return String::STRING_NOTFOUND;
    // Character boundaries of the UTF-8 text (continuation bytes are 10xxxxxx).
    const auto isBoundary = [&](size_t pos) {
        // The end of the text counts as a boundary, so a piece may always end there.
        return pos >= text.size() || (uint8_t(text[pos]) & 0xC0) != 0x80;
    };
    const auto boundaryAtOrBefore = [&](size_t pos) {
        while (pos > start && !isBoundary(pos))
            --pos;
        return pos;
    };
    const auto boundaryAfter = [&](size_t pos) {
        do
            ++pos;
        while (pos < text.size() && !isBoundary(pos));
        return pos;
    };
    const auto fits = [&](size_t end) {
        // Each test measures from `start` through the virtual GetTextWidth, so a subclass's
        // metrics decide the break.
        return GetTextWidth(String(text.substr(start, end - start))) <= width;
    };
    // Only about a line's worth is measured, never the whole rest: the piece
    // doubles until it no longer fits, then a binary search between the
    // longest piece that fits and the shortest that does not (widths grow
    // with the piece). The work is in proportion to the piece found.
    size_t good = start; // fits
    size_t bad = 0;      // does not fit
    for (size_t step = 16;; step *= 2) {
        // Once the doubled step reaches past the text, the whole rest is tried.
        size_t end = step >= text.size() - start ? text.size() : boundaryAtOrBefore(start + step);
        // A long multi-byte character can pull the boundary back to `good`; stepping one character
        // forward guarantees progress.
        if (end <= good)
            end = boundaryAfter(good);
        if (!fits(end)) {
            bad = end;
            break;
        }
        // The whole rest fitted, so there is no break.
        if (end == text.size())
            return String::STRING_NOTFOUND;
        good = end;
    }
    for (;;) {
        // Example, 100 one-byte characters of which 40 fit from start 0: 16 and 32 fit, 64 does
        // not; the search tries 48 (no), 40 (yes), 44, 42, 41 (no) and stops when the next
        // character after 40 reaches `bad`, returning 40.
        size_t mid = boundaryAtOrBefore(good + (bad - good) / 2);
        if (mid <= good)
            mid = boundaryAfter(good);
        if (mid >= bad)
            break;
        (fits(mid) ? good : bad) = mid;
    }
    // When not even the first character fits, `good` never moved and `start` is returned.
    return good;
}

void OutputDevice::DrawText(Point pos, const String& text)
{
    QPainter* p = BeginDraw();
    if (!p || text.empty())
        return;
    const FontCache& fc = CurrentFont();
    const QFontMetrics& fm = fc.metrics;
    String shown = Font::IsSymbolFont(m_font.GetName()) ? Font::MapSymbolText(text) : text;
    QString qs = QString::fromStdString(shown);
    Point px = LogicToPixel(pos);
    long baseline = px.y;
    // By default `pos` is the baseline; top alignment moves it down by the ascent, bottom
    // alignment up by the descent.
    if (m_font.GetAlign() == ALIGN_TOP)
        baseline += fm.ascent();
    else if (m_font.GetAlign() == ALIGN_BOTTOM)
        baseline -= fm.descent();
    if (!m_font.IsTransparent()) {
        // The background cell spans ascent plus descent above and below the baseline and the
        // text's advance in width; it is filled before the glyphs so they sit on top.
        QRect cell(ClampInt(px.x), ClampInt(baseline - fm.ascent()), fm.horizontalAdvance(qs),
                   fm.ascent() + fm.descent());
        p->fillRect(cell, ToQColor(m_font.GetFillColor()));
    }
    p->setFont(fc.qfont);
    p->setPen(ToQColor(m_font.GetColor()));
    p->drawText(QPoint(ClampInt(px.x), ClampInt(baseline)), qs);
}

// ---------------------------------------------------------------- painting

QPainter* OutputDevice::BeginDraw()
{
    if (!m_painter || !m_painter->isActive()) {
        // An adopted painter belongs to a print job; once that job ends nothing may be drawn until
        // a new painter is adopted.
        if (m_painterAdopted)
            return nullptr; // a printer outside its job
        QPaintDevice* dev = GetPaintDevice();
        // An empty target (such as a window not yet sized) gets no painter, and every drawing call
        // turns into nothing.
        if (!dev || dev->width() <= 0 || dev->height() <= 0)
            return nullptr;
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(dev)) {
            m_painter.reset();
            return nullptr;
        }
    }
    QPainter* p = m_painter.get();
    QK_ASSERT(!p->worldMatrixEnabled() || p->worldTransform().isIdentity(),
              "OutputDevice::BeginDraw", "the painter sees pixels only (1)");
    QK_ASSERT(m_painterAdopted || p->device() == GetPaintDevice(), "OutputDevice::BeginDraw",
              "our own painter is open on the target (2)");
    // Antialiasing is off so that shapes hit the same whole pixels on every device; only text is
    // smoothed.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    const bool raster = GetRasterImage() != nullptr;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Raster operations are used only on image-backed devices; a printer keeps SourceOver, so XOR
    // and INVERT draw as plain overpaint there.
    if (raster) {
        switch (m_rop) {
        case ROP_OVERPAINT: break;
        case ROP_XOR: mode = QPainter::RasterOp_SourceXorDestination; break;
        case ROP_0: mode = QPainter::RasterOp_ClearDestination; break;
        case ROP_1: mode = QPainter::RasterOp_SetDestination; break;
        case ROP_INVERT: mode = QPainter::RasterOp_NotDestination; break;
        }
    }
    p->setCompositionMode(mode);
    // The clip is reapplied on every call because it may have changed since the painter was
    // opened.
    if (m_clipPixel)
        p->setClipRect(ToQRect(*m_clipPixel));
    else
        p->setClipping(false);
    // Pen and brush are cleared so each drawing call sets only what it needs and no earlier state
    // leaks into it.
    p->setBrush(Qt::NoBrush);
    p->setPen(Qt::NoPen);
    ContentChanged();
    return p;
}

void OutputDevice::AdoptPainter(std::unique_ptr<QPainter> p)
{
    // Our own painter is ended before another takes over, since Qt allows only one active painter
    // per paint device.
    if (m_painter && m_painter->isActive() && !m_painterAdopted)
        m_painter->end();
    m_painter = std::move(p);
    // Passing null clears the flag, so BeginDraw goes back to opening its own painter.
    m_painterAdopted = m_painter != nullptr;
}

void OutputDevice::Flush() const
{
    // An adopted painter is left alone: its job ends it.
    if (m_painter && !m_painterAdopted) {
        if (m_painter->isActive())
            m_painter->end();
        m_painter.reset();
    }
}

namespace {

// Sets the painter's pen for outlines; false when no outline is drawn.
bool ApplyPen(QPainter* p, Color c, long widthPixel, LineStyle style)
{
    // No pen is set here, so the caller's outline stays at the NoPen that BeginDraw set.
    if (c.IsTransparent() || style == LINE_NONE)
        return false;
    QPen pen(ToQColor(c));
    // A width of 0 or 1 is a cosmetic pen, which Qt draws one pixel wide whatever the transform;
    // flat caps and miter joins stop wide lines from reaching past their end points and corners.
    pen.setWidth(int(std::clamp(widthPixel, 0L, 100000L)));
    pen.setCosmetic(widthPixel <= 1);
    pen.setStyle(style == LINE_DASH ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    return true;
}

} // namespace

void OutputDevice::DrawPixel(Point pt, Color c)
{
    QPainter* p = BeginDraw();
    if (!p)
        return;
    Point px = LogicToPixel(pt);
    // A one-pixel fill rather than a pen, so the line colour, width and style play no part.
    p->fillRect(QRect(ClampInt(px.x), ClampInt(px.y), 1, 1), ToQColor(c));
}

void OutputDevice::DrawLine(Point from, Point to)
{
    QPainter* p = BeginDraw();
    // The logical line width is converted along the x axis only.
    if (!p || !ApplyPen(p, m_lineColor, LogicToPixel(Size(m_lineWidth, 0)).width, m_lineStyle))
        return;
    Point a = LogicToPixel(from), b = LogicToPixel(to);
    p->drawLine(QPoint(ClampInt(a.x), ClampInt(a.y)), QPoint(ClampInt(b.x), ClampInt(b.y)));
}

void OutputDevice::DrawRect(const Rectangle& r)
{
    QPainter* p = BeginDraw();
    if (!p || r.IsEmpty())
        return;
    QRect q = ToQRect(LogicToPixel(r));
    if (q.isEmpty())
        return;
    // The interior is filled before the outline so the outline stays visible on top.
    if (!m_fillColor.IsTransparent())
        p->fillRect(q, ToQColor(m_fillColor));
    long w = LogicToPixel(Size(m_lineWidth, 0)).width;
    if (ApplyPen(p, m_lineColor, w, m_lineStyle)) {
        if (w <= 1) {
            // A one-pixel outline on the rectangle's own edge pixels.
            p->drawRect(q.adjusted(0, 0, -1, -1));
        } else {
            // A wide outline lies inside the rectangle.
            const int half = int(w / 2);
            // Example, width 4: the path is inset by 2 and shrunk by 4, and a pen 4 pixels wide
            // centred on it reaches exactly out to the rectangle's edge.
            p->drawRect(
                QRect(q.left() + half, q.top() + half, q.width() - int(w), q.height() - int(w)));
        }
    }
}

void OutputDevice::DrawPolyLine(const std::vector<Point>& pts)
{
    QPainter* p = BeginDraw();
    if (!p || pts.size() < 2 ||
        !ApplyPen(p, m_lineColor, LogicToPixel(Size(m_lineWidth, 0)).width, m_lineStyle))
        return;
    const QPolygon poly = ToQPolygon(pts, [this](Point pt) { return LogicToPixel(pt); });
    p->drawPolyline(poly);
}

void OutputDevice::DrawPolygon(const std::vector<Point>& pts)
{
    QPainter* p = BeginDraw();
    if (!p || pts.size() < 2)
        return;
    const QPolygon poly = ToQPolygon(pts, [this](Point pt) { return LogicToPixel(pt); });
    // The brush is set only for an opaque fill colour; otherwise BeginDraw's NoBrush leaves the
    // interior untouched.
    if (!m_fillColor.IsTransparent())
        p->setBrush(ToQColor(m_fillColor));
    ApplyPen(p, m_lineColor, LogicToPixel(Size(m_lineWidth, 0)).width, m_lineStyle);
    p->drawPolygon(poly);
}

void OutputDevice::DrawEllipse(const Rectangle& r)
{
    QPainter* p = BeginDraw();
    if (!p || r.IsEmpty())
        return;
    QRect q = ToQRect(LogicToPixel(r));
    if (q.isEmpty())
        return;
    if (!m_fillColor.IsTransparent())
        p->setBrush(ToQColor(m_fillColor));
    ApplyPen(p, m_lineColor, LogicToPixel(Size(m_lineWidth, 0)).width, m_lineStyle);
    // The same one-pixel shrink as a hairline rectangle, so the ellipse lies within the fill
    // rectangle's pixels.
    p->drawEllipse(q.adjusted(0, 0, -1, -1));
}

void OutputDevice::DrawBitmapPixels(const Rectangle& dst, const Bitmap& bmp)
{
    QPainter* p = BeginDraw();
    if (!p || bmp.IsEmpty() || dst.IsEmpty())
        return;
    // `dst` is already in pixels; the image is scaled to it.
    p->drawImage(ToQRect(dst), bmp.GetImage());
}

void OutputDevice::DrawImage(Point pos, Size size, const QImage& image)
{
    QPainter* p = BeginDraw();
    const Rectangle dst = LogicToPixel(Rectangle(pos, size));
    if (!p || image.isNull() || dst.IsEmpty())
        return;
    p->drawImage(ToQRect(dst), image);
}

void OutputDevice::DrawBitmap(Point pos, const Bitmap& bmp)
{
    // The destination takes the bitmap's own pixel size, so it is drawn unscaled whatever the map
    // mode.
    DrawBitmapPixels(Rectangle(LogicToPixel(pos), bmp.GetSizePixel()), bmp);
}

void OutputDevice::DrawBitmap(Point pos, Size size, const Bitmap& bmp)
{
    DrawBitmapPixels(LogicToPixel(Rectangle(pos, size)), bmp);
}

void OutputDevice::DrawWallpaper(const Rectangle& r, const Bitmap& bmp, Point off)
{
    QPainter* p = BeginDraw();
    if (!p || bmp.IsEmpty() || r.IsEmpty())
        return;
    const Rectangle area = LogicToPixel(r);
    const long bw = bmp.GetSizePixel().width, bh = bmp.GetSizePixel().height;
    // A remainder that is never negative, so the tile grid also works left of or above the origin:
    // floorMod(-3, 10) is 7.
    auto floorMod = [](long a, long m) {
        long v = a % m;
        return v < 0 ? v + m : v;
    };
    // First tile at or before the area's top-left, on the shifted tile grid.
    const long x0 = area.left - floorMod(area.left + off.x, bw);
    const long y0 = area.top - floorMod(area.top + off.y, bh);
    // The tighter clip is set only between save and restore, so the device's own clip returns
    // afterwards.
    p->save();
    p->setClipRect(ToQRect(m_clipPixel ? area.GetIntersection(*m_clipPixel) : area));
    const QImage tile = bmp.GetImage();
    for (long y = y0; y <= area.bottom; y += bh)
        for (long x = x0; x <= area.right; x += bw)
            p->drawImage(QPoint(ClampInt(x), ClampInt(y)), tile);
    p->restore();
}

void OutputDevice::DrawGradient(const Rectangle& r, const Gradient& g)
{
    QPainter* p = BeginDraw();
    if (!p || r.IsEmpty())
        return;
    QRectF q = ToQRect(LogicToPixel(r));
    // The angle is taken in tenths of a degree: 900 gives a quarter turn.
    const double a = g.GetAngle() * M_PI / 1800.0;
    const double dx = std::sin(a), dy = std::cos(a);
    // Half the rectangle's extent along the gradient direction, so the colours run from edge to
    // edge; at angle 0 the direction is (0, 1) and the gradient runs from the top centre to the
    // bottom centre.
    const double half = (std::abs(q.width() * dx) + std::abs(q.height() * dy)) / 2.0;
    const QPointF c = q.center();
    QLinearGradient lg(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
    const double border = g.GetBorder() / 100.0;
    lg.setColorAt(0.0, ToQColor(g.GetStartColor()));
    // The axial style runs start, end, start, so the end colour sits in the middle.
    if (g.GetStyle() == GRADIENT_AXIAL) {
        lg.setColorAt(0.5, ToQColor(g.GetEndColor()));
        lg.setColorAt(1.0, ToQColor(g.GetStartColor()));
    } else {
        // The border is a percentage kept in the start colour, 20 holding it up to 0.2; it is
        // capped below 1.0 so it never shares the final stop's position.
        if (border > 0.0)
            lg.setColorAt(std::min(border, 0.999), ToQColor(g.GetStartColor()));
        lg.setColorAt(1.0, ToQColor(g.GetEndColor()));
    }
    p->fillRect(q, QBrush(lg));
}

void OutputDevice::Invert(const Rectangle& r)
{
    QPainter* p = BeginDraw();
    if (!p || r.IsEmpty() || !GetRasterImage())
        return;
    // This mode stays on the painter only until the next BeginDraw, which sets the mode again.
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->fillRect(ToQRect(LogicToPixel(r)), Qt::white);
}

void OutputDevice::SetClipRegion(const Rectangle& r)
{
    // Stored in pixels with the map mode of this moment; changing the map mode later does not move
    // the clip.
    m_clipPixel = LogicToPixel(r);
}

Bitmap OutputDevice::GetBitmap(Point pos, Size size) const
{
    // Pending painting must reach the image before it is read.
    Flush();
    QK_ASSERT(!m_painter || m_painterAdopted, "OutputDevice::GetBitmap",
              "pixels are read with no painter of ours open (2)");
    const QImage* img = GetRasterImage();
    if (!img)
        return {};
    Rectangle px = LogicToPixel(Rectangle(pos, size));
    if (px.IsEmpty())
        return {};
    // The copy is converted to a format without alpha, matching the opaque colours the device
    // draws with.
    return Bitmap(img->copy(ToQRect(px)).convertToFormat(QImage::Format_RGB32));
}

Color OutputDevice::GetPixel(Point pos) const
{
    Flush();
    QK_ASSERT(!m_painter || m_painterAdopted, "OutputDevice::GetPixel",
              "pixels are read with no painter of ours open (2)");
    const QImage* img = GetRasterImage();
    Point px = LogicToPixel(pos);
    if (!img || px.x < 0 || px.y < 0 || px.x >= img->width() || px.y >= img->height())
        return COL_BLACK;
    // Alpha is masked off, leaving the 24-bit RGB value.
    return Color(uint32_t(img->pixel(int(px.x), int(px.y))) & 0xFFFFFFu);
}

} // namespace qk
