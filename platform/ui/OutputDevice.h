// OutputDevice: drawing in logical units onto a window's backing store, a
// virtual device (image) or a printer page, over QPainter.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/MapMode.h"
#include "platform/graphics/MapModeConverter.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"
#include "platform/tools/String.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gradient.h"

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QImage;

namespace qk {

enum OutDevType : int {
    OUTDEV_DONTKNOW = 0,
    OUTDEV_WINDOW = 1,
    OUTDEV_PRINTER = 2,
    OUTDEV_VIRDEV = 3
};
// How drawn pixels combine with the ones already there. XOR and INVERT work on
// screen and image devices; a printer draws them as OVERPAINT.
enum RasterOp : int { ROP_OVERPAINT = 0, ROP_XOR = 1, ROP_0 = 2, ROP_1 = 3, ROP_INVERT = 4 };
enum LineStyle : int { LINE_NONE = 0, LINE_SOLID = 1, LINE_DASH = 2 };

class OutputDevice {
public:
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;
    virtual ~OutputDevice();

    [[nodiscard]] OutDevType GetOutDevType() const { return m_type; }
    [[nodiscard]] long GetDPIX() const { return m_dpiX; }
    [[nodiscard]] long GetDPIY() const { return m_dpiY; }
    // Number of colours the device shows; 2 for a monochrome device.
    [[nodiscard]] virtual unsigned long GetColorCount() const { return 1ul << 24; }

    // Map mode. While disabled, coordinates are pixels whatever the mode.
    void SetMapMode(const MapMode& m) { m_mapMode = m; }
    void SetMapMode() { m_mapMode = MapMode(); }
    [[nodiscard]] const MapMode& GetMapMode() const { return m_mapMode; }
    void EnableMapMode(bool on) { m_mapEnabled = on; }
    [[nodiscard]] bool IsMapModeEnabled() const { return m_mapEnabled; }

    // Conversions with the device's map mode (or an explicit one). Points
    // include the origin, sizes do not; results round half away from zero.
    // A rectangle converts its exclusive right/bottom edge, so adjacent
    // rectangles stay adjacent in pixels.
    [[nodiscard]] Point LogicToPixel(Point p) const { return LogicToPixel(p, ActiveMap()); }
    [[nodiscard]] Size LogicToPixel(Size s) const { return LogicToPixel(s, ActiveMap()); }
    [[nodiscard]] Rectangle LogicToPixel(const Rectangle& r) const
    {
        return LogicToPixel(r, ActiveMap());
    }
    [[nodiscard]] Point PixelToLogic(Point p) const { return PixelToLogic(p, ActiveMap()); }
    [[nodiscard]] Size PixelToLogic(Size s) const { return PixelToLogic(s, ActiveMap()); }
    [[nodiscard]] Rectangle PixelToLogic(const Rectangle& r) const
    {
        return PixelToLogic(r, ActiveMap());
    }
    [[nodiscard]] Point LogicToPixel(Point p, const MapMode& m) const;
    [[nodiscard]] Size LogicToPixel(Size s, const MapMode& m) const;
    [[nodiscard]] Rectangle LogicToPixel(const Rectangle& r, const MapMode& m) const;
    [[nodiscard]] Point PixelToLogic(Point p, const MapMode& m) const;
    [[nodiscard]] Size PixelToLogic(Size s, const MapMode& m) const;
    [[nodiscard]] Rectangle PixelToLogic(const Rectangle& r, const MapMode& m) const;
    // Between two physical map modes (neither may be MAP_PIXEL; a pixel mode
    // answers the value unchanged). Scales are applied; origins are not.
    [[nodiscard]] static long LogicToLogic(long v, MapUnit from, MapUnit to);
    [[nodiscard]] static Size LogicToLogic(Size s, const MapMode& from, const MapMode& to);
    [[nodiscard]] static Point LogicToLogic(Point p, const MapMode& from, const MapMode& to);

    [[nodiscard]] virtual Size GetOutputSizePixel() const = 0;
    [[nodiscard]] Size GetOutputSize() const { return PixelToLogic(GetOutputSizePixel()); }

    // Text. Font heights and every metric are in logical units.
    void SetFont(const Font& f) { m_font = f; }
    [[nodiscard]] const Font& GetFont() const { return m_font; }
    void SetTextColor(Color c) { m_font.SetColor(c); }
    [[nodiscard]] Color GetTextColor() const { return m_font.GetColor(); }
    void SetTextFillColor(Color c); // non-transparent fill behind text
    void SetTextFillColor();        // transparent text background
    void SetTextAlign(FontAlign a) { m_font.SetAlign(a); }
    // Text metrics and drawing are virtual so that a device with fixed
    // metrics (tests) or one that records its drawing can stand in.
    [[nodiscard]] virtual long GetTextWidth(const String& text) const;
    [[nodiscard]] virtual long GetTextHeight() const; // ascent + descent
    [[nodiscard]] long GetFontAscent() const;
    [[nodiscard]] long GetFontDescent() const;
    // Byte index (at a character boundary) of the first character from
    // `start` on that does not fit `width` when the text is drawn from
    // `start`; `start` when not even one fits, STRING_NOTFOUND when the rest
    // fits. Measures about as much text as fits, whatever follows it.
    [[nodiscard]] virtual size_t GetTextBreak(const String& text, long width,
                                              size_t start = 0) const;
    virtual void DrawText(Point pos, const String& text);

    // Lines and fills. A transparent line colour draws no outline, a
    // transparent fill colour no interior. Width 0 is a one-pixel hairline.
    void SetLineColor(Color c) { m_lineColor = c; }
    void SetLineColor() { m_lineColor = Color::Transparent(); }
    [[nodiscard]] Color GetLineColor() const { return m_lineColor; }
    void SetFillColor(Color c) { m_fillColor = c; }
    void SetFillColor() { m_fillColor = Color::Transparent(); }
    [[nodiscard]] Color GetFillColor() const { return m_fillColor; }
    void SetLineWidth(long logicWidth) { m_lineWidth = logicWidth < 0 ? 0 : logicWidth; }
    [[nodiscard]] long GetLineWidth() const { return m_lineWidth; }
    void SetLineStyle(LineStyle s) { m_lineStyle = s; }
    void SetRasterOp(RasterOp op) { m_rop = op; }
    [[nodiscard]] RasterOp GetRasterOp() const { return m_rop; }

    void DrawPixel(Point p, Color c);
    virtual void DrawLine(Point from, Point to);
    virtual void DrawRect(const Rectangle& r);
    void DrawPolyLine(const std::vector<Point>& pts);
    void DrawPolygon(const std::vector<Point>& pts);
    void DrawEllipse(const Rectangle& r);
    // The bitmap at its pixel size, or scaled to a logical size; its
    // transparent pixels leave the device unchanged.
    void DrawBitmap(Point pos, const Bitmap& bmp);
    void DrawBitmap(Point pos, Size size, const Bitmap& bmp);
    // A picture scaled to a logical size; its transparent pixels leave the
    // device unchanged.
    virtual void DrawImage(Point pos, Size size, const QImage& image);
    // Tiles `bmp` over `r`; tiles sit at multiples of the bitmap size in
    // pixels, moved by -tileOffsetPixel (a scrolled wallpaper).
    void DrawWallpaper(const Rectangle& r, const Bitmap& bmp, Point tileOffsetPixel = {});
    void DrawGradient(const Rectangle& r, const Gradient& g);
    // Inverts every pixel of `r` (a second call restores it).
    virtual void Invert(const Rectangle& r);

    // Clipping in logical units; SetClipRegion() removes it.
    void SetClipRegion(const Rectangle& r);
    void SetClipRegion() { m_clipPixel.reset(); }
    [[nodiscard]] bool IsClipRegion() const { return m_clipPixel.has_value(); }

    // Raster devices only (window, virtual device): a copy of the pixels,
    // and the colour at a logical point (black outside).
    [[nodiscard]] Bitmap GetBitmap(Point pos, Size size) const;
    [[nodiscard]] Color GetPixel(Point pos) const;

    // Ends the painter on the target so that its pixels can be read.
    void Flush() const;

protected:
    OutputDevice(OutDevType type, long dpiX, long dpiY);
    void SetResolution(long dpiX, long dpiY);
    // The device painted on; null when there is nothing to draw on yet.
    virtual QPaintDevice* GetPaintDevice() const = 0;
    // The pixels of a raster device; null for a printer.
    virtual const QImage* GetRasterImage() const { return nullptr; }
    // A painter on the target with the device state applied, or null.
    QPainter* BeginDraw();
    // Subclasses that own the painter's lifetime (a printer job) set it here.
    void AdoptPainter(std::unique_ptr<QPainter> p);
    // Called whenever a drawing operation is about to change the target.
    virtual void ContentChanged() {}

private:
    [[nodiscard]] const MapMode& ActiveMap() const { return m_mapEnabled ? m_mapMode : PIXEL_MODE; }
    [[nodiscard]] MapModeConverter Converter(const MapMode& m) const
    {
        return MapModeConverter(m, m_dpiX, m_dpiY);
    }
    [[nodiscard]] long FontPixelHeight() const;
    // The Qt font and metrics of the current font, made once per font and
    // scale (measuring words one by one must not build a QFont each time).
    struct FontCache;
    const FontCache& CurrentFont() const;
    void DrawBitmapPixels(const Rectangle& dst, const Bitmap& bmp);
    static const MapMode PIXEL_MODE;

    OutDevType m_type;
    long m_dpiX;
    long m_dpiY;
    MapMode m_mapMode;
    bool m_mapEnabled = true;
    Font m_font;
    Color m_lineColor = COL_BLACK;
    Color m_fillColor = COL_WHITE;
    long m_lineWidth = 0;
    LineStyle m_lineStyle = LINE_SOLID;
    RasterOp m_rop = ROP_OVERPAINT;
    std::optional<Rectangle> m_clipPixel;
    mutable std::unique_ptr<QPainter> m_painter;
    mutable std::unique_ptr<FontCache> m_fontCache;
    bool m_painterAdopted = false;
};

} // namespace qk
