// MapModeConverter: the map-mode arithmetic.
//
// pixel = (logic + origin) * scale * dpi / unitsPerInch, computed as one
// fraction per axis in 128-bit integers so that no product of 64-bit
// coordinates and factors overflows; the final division rounds half away
// from zero and saturates at the range of long.
#include "platform/graphics/MapModeConverter.h"

#include "platform/tools/Assert.h"

#include <climits>

namespace qk {

namespace {

using i128 = __int128;

long Saturate(i128 v)
{
    if (v > i128(LONG_MAX))
        return LONG_MAX;
    if (v < i128(LONG_MIN))
        return LONG_MIN;
    return long(v);
}

long RoundDiv(i128 n, i128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    if (d == 0)
        return 0;
    return Saturate(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

// The factor num/den of one axis: scale * dpi / unitsPerInch.
void PixelFactor(const MapMode& m, long dpi, bool xAxis, i128& num, i128& den)
{
    Fraction f = xAxis ? m.GetScaleX() : m.GetScaleY();
    long fn = f.IsValid() ? f.GetNumerator() : 1;
    long fd = f.IsValid() ? f.GetDenominator() : 1;
    long un = 0, ud = 1;
    MapMode::UnitsPerInch(m.GetMapUnit(), un, ud);
    if (un == 0) { // pixels
        num = fn;
        den = fd;
        return;
    }
    num = i128(fn) * dpi * ud;
    den = i128(fd) * un;
}

// Maps a rectangle through `toPoint` by its corners; the bottom-right corner
// is mapped as the first point outside so that adjoining rectangles still
// adjoin. An empty rectangle keeps only its mapped top-left.
template <class ToPoint> Rectangle MapRectangle(const Rectangle& r, ToPoint toPoint)
{
    if (r.IsEmpty())
        return Rectangle(toPoint(r.TopLeft()), Size());
    Point tl = toPoint(r.TopLeft());
    Point br = toPoint(Point(r.right + 1, r.bottom + 1));
    return {tl.x, tl.y, br.x - 1, br.y - 1};
}

} // namespace

MapModeConverter::MapModeConverter(const MapMode& mode, long dpiX, long dpiY)
    : m_origin(mode.GetOrigin())
{
    QK_ASSERT(dpiX > 0 && dpiY > 0, "MapModeConverter", "a device resolution is above 0");
    PixelFactor(mode, dpiX, true, m_numX, m_denX);
    PixelFactor(mode, dpiY, false, m_numY, m_denY);
}

Point MapModeConverter::LogicToPixel(Point p) const
{
    return {RoundDiv((i128(p.x) + m_origin.x) * m_numX, m_denX),
            RoundDiv((i128(p.y) + m_origin.y) * m_numY, m_denY)};
}

Size MapModeConverter::LogicToPixel(Size s) const
{
    return {RoundDiv(i128(s.width) * m_numX, m_denX), RoundDiv(i128(s.height) * m_numY, m_denY)};
}

Rectangle MapModeConverter::LogicToPixel(const Rectangle& r) const
{
    return MapRectangle(r, [&](Point p) { return LogicToPixel(p); });
}

Point MapModeConverter::PixelToLogic(Point p) const
{
    return {Saturate(i128(RoundDiv(i128(p.x) * m_denX, m_numX)) - m_origin.x),
            Saturate(i128(RoundDiv(i128(p.y) * m_denY, m_numY)) - m_origin.y)};
}

Size MapModeConverter::PixelToLogic(Size s) const
{
    return {RoundDiv(i128(s.width) * m_denX, m_numX), RoundDiv(i128(s.height) * m_denY, m_numY)};
}

Rectangle MapModeConverter::PixelToLogic(const Rectangle& r) const
{
    return MapRectangle(r, [&](Point p) { return PixelToLogic(p); });
}

double MapModeConverter::PixelToLogicWidth(double px) const
{
    return px * double(m_denX) / double(m_numX);
}

long MapModeConverter::LogicToLogic(long v, MapUnit from, MapUnit to)
{
    long fn, fd, tn, td;
    MapMode::UnitsPerInch(from, fn, fd);
    MapMode::UnitsPerInch(to, tn, td);
    if (fn == 0 || tn == 0 || from == to)
        return v;
    // v / (fn/fd) inches = v * fd / fn inches; * tn / td target units.
    return RoundDiv(i128(v) * fd * tn, i128(fn) * td);
}

Size MapModeConverter::LogicToLogic(Size s, const MapMode& from, const MapMode& to)
{
    auto axis = [&](long v, Fraction fs, Fraction ts) {
        long fn, fd, tn, td;
        MapMode::UnitsPerInch(from.GetMapUnit(), fn, fd);
        MapMode::UnitsPerInch(to.GetMapUnit(), tn, td);
        if (fn == 0 || tn == 0) {
            fn = fd = tn = td = 1;
        }
        Fraction f = fs.IsValid() ? fs : Fraction(), t = ts.IsValid() ? ts : Fraction();
        return RoundDiv(i128(v) * fd * tn * f.GetNumerator() * t.GetDenominator(),
                        i128(fn) * td * f.GetDenominator() * t.GetNumerator());
    };
    return {axis(s.width, from.GetScaleX(), to.GetScaleX()),
            axis(s.height, from.GetScaleY(), to.GetScaleY())};
}

Point MapModeConverter::LogicToLogic(Point p, const MapMode& from, const MapMode& to)
{
    Size s = LogicToLogic(Size(p.x, p.y), from, to);
    return {s.width, s.height};
}

} // namespace qk
