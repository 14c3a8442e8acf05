// Map modes, text metrics and shape geometry on an image device.
#include "platform/ui/VirtualDevice.h"

#include <gtest/gtest.h>

using namespace qk;

namespace {

// Columns/rows that hold at least one pixel differing from white.
Rectangle InkBox(const VirtualDevice& dev)
{
    // Reads the device's backing image directly, so the box is in pixels whatever map mode is set.
    const QImage& img = dev.GetImage();
    Rectangle box;
    // Every pixel is visited, and the mask drops the alpha byte of the QRgb so only the colour
    // decides. Each non-white pixel widens the box by a one-pixel rectangle. With no ink the
    // default-constructed box comes back, and callers test it with IsEmpty.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box = box.GetUnion(Rectangle(x, y, x, y));
    return box;
}

// Both axes get the same scale, percent/100, and the origin stays at zero. So Twips(150) draws
// each twip 1.5 times larger: at 96 dpi, 1440 tw become 144 px instead of 96.
MapMode Twips(long percent)
{
    return MapMode(MAP_TWIP, Point(), Fraction(percent, 100), Fraction(percent, 100));
}

} // namespace

TEST(MapModeTest, LogicalUnitsToPixelsAt96Dpi)
{
    VirtualDevice dev; // 96 dpi
    struct Case {
        MapMode mode;
        Point logic;
        Point pixel;
    };
    // At 96 dpi one inch is 1440 tw, 2540 hundredths of a mm, 72 pt or 254 tenths of a mm, and
    // each maps to 96 px, so 15 tw make one pixel. At 150 %, 960 tw give 960 * 1.5 / 15 = 96 px.
    // The 1440 tw origin moves logical 0 to pixel 96. The pixel mode's 3/2 x scale turns 10 into
    // 15 while y stays 10.
    const Case cases[] = {
        {MapMode(MAP_TWIP), {1440, 720}, {96, 48}},
        {MapMode(MAP_TWIP), {15, 7}, {1, 0}},  // 7 tw = 0.47 px rounds to 0
        {MapMode(MAP_TWIP), {-8, 8}, {-1, 1}}, // 0.53 px: half away from zero
        {MapMode(MAP_100TH_MM), {2540, 1270}, {96, 48}},
        {MapMode(MAP_POINT), {72, 36}, {96, 48}},
        {MapMode(MAP_10TH_MM), {254, -254}, {96, -96}},
        {Twips(150), {1440, 960}, {144, 96}},
        {Twips(50), {1440, 30}, {48, 1}}, // 30 tw at 50 % = 1 px exactly
        {MapMode(MAP_TWIP, Point(1440, 0), Fraction(1, 1), Fraction(1, 1)), {0, 0}, {96, 0}},
        {MapMode(MAP_PIXEL, Point(), Fraction(3, 2), Fraction(1, 1)), {10, 10}, {15, 10}},
    };
    for (const Case& c : cases) {
        dev.SetMapMode(c.mode);
        EXPECT_EQ(dev.LogicToPixel(c.logic), c.pixel) << c.logic.x << "," << c.logic.y;
        // Back again: within one pixel's worth of logical units.
        Point back = dev.PixelToLogic(c.pixel);
        // Only pixel stability is checked, not that back equals logic: 7 tw map to pixel 0, which
        // maps back to 0 tw.
        Point again = dev.LogicToPixel(back);
        EXPECT_EQ(again, c.pixel);
    }
}

TEST(MapModeTest, RectanglesKeepTheirPixelWidthAndStayAdjacent)
{
    VirtualDevice dev;
    // At 150 % one pixel holds 15 / 1.5 = 10 tw, so 1440 tw become 144 px.
    dev.SetMapMode(Twips(150));
    // Two 1-inch squares side by side: 144 pixels each, no gap, no overlap.
    Rectangle a = dev.LogicToPixel(Rectangle(Point(0, 0), Size(1440, 1440)));
    Rectangle b = dev.LogicToPixel(Rectangle(Point(1440, 0), Size(1440, 1440)));
    EXPECT_EQ(a.GetWidth(), 144);
    // Rectangles are inclusive: a covers pixels 0..143, so b must start at 144 to leave no gap and
    // no overlap.
    EXPECT_EQ(b.left, a.right + 1);
    // A width of 0 must not round up to a visible pixel column.
    EXPECT_TRUE(dev.LogicToPixel(Rectangle(Point(5, 5), Size(0, 10))).IsEmpty());
}

TEST(MapModeTest, LogicToLogicBetweenUnits)
{
    EXPECT_EQ(OutputDevice::LogicToLogic(72, MAP_POINT, MAP_TWIP), 1440);
    EXPECT_EQ(OutputDevice::LogicToLogic(10, MAP_10TH_MM, MAP_TWIP), 57); // 1 mm = 56.69 tw
    EXPECT_EQ(OutputDevice::LogicToLogic(1440, MAP_TWIP, MAP_100TH_MM), 2540);
    // The static conversion is expected to pass a pixel count into twips unchanged, with no device
    // resolution applied.
    EXPECT_EQ(OutputDevice::LogicToLogic(5, MAP_PIXEL, MAP_TWIP), 5);
    // 100 pt are 2000 tw at scale 1. The target's 200 % scale makes each of its units twice as
    // large, so 2000 / 2 = 1000.
    Size s = OutputDevice::LogicToLogic(Size(100, 100), MapMode(MAP_POINT), Twips(200));
    EXPECT_EQ(s, Size(1000, 1000));
}

TEST(OutputDeviceTest, ShapesLandOnTheExpectedPixelsAtTwoZooms)
{
    for (long zoom : {100L, 150L}) {
        VirtualDevice dev;
        ASSERT_TRUE(dev.SetOutputSizePixel(Size(500, 400)));
        dev.SetMapMode(Twips(zoom));
        dev.SetLineColor(COL_BLACK);
        // Called with no colour, the shape gets no fill, and the white-interior check below relies
        // on that.
        dev.SetFillColor();
        // 1 inch from the left and top, 2 inches by 1 inch.
        dev.DrawRect(Rectangle(Point(1440, 1440), Size(2880, 1440)));
        // Pixels per inch at this zoom: 96 at 100 %, 144 at 150 %. The rectangle starts one inch
        // in and is two inches by one inch, so at 150 % the ink covers 144..431 across and
        // 144..287 down.
        const long s = 96 * zoom / 100;
        EXPECT_EQ(InkBox(dev), Rectangle(s, s, 3 * s - 1, 2 * s - 1)) << zoom;
        // The outline is one pixel wide: the interior stays white.
        EXPECT_EQ(dev.GetPixel(Point(2880, 2160)), COL_WHITE);
    }
}

TEST(OutputDeviceTest, WideLinesAndFilledShapes)
{
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(200, 200)));
    dev.SetMapMode(MapMode(MAP_TWIP));
    // There is no outline, so only the red fill leaves ink; 150 tw at 15 tw per pixel gives pixels
    // 0..9.
    dev.SetLineColor();
    dev.SetFillColor(COL_RED);
    dev.DrawRect(Rectangle(Point(0, 0), Size(150, 150))); // 10 x 10 px
    EXPECT_EQ(InkBox(dev), Rectangle(0, 0, 9, 9));
    // Logical (75, 75) is pixel (5, 5), which lies inside the fill.
    EXPECT_EQ(dev.GetPixel(Point(75, 75)), COL_RED);

    // Clears the image back to white so the line's ink box is measured on its own.
    dev.Erase();
    dev.SetLineColor(COL_BLUE);
    dev.SetLineWidth(60); // 4 px
    // y = 1500 tw is pixel row 100. Only the stroke's height is checked, not which rows its extra
    // pixels fall on.
    dev.DrawLine(Point(0, 1500), Point(1500, 1500));
    Rectangle ink = InkBox(dev);
    EXPECT_EQ(ink.GetHeight(), 4);
    EXPECT_EQ(dev.GetPixel(Point(750, 1500)), COL_BLUE);
}

TEST(OutputDeviceTest, TextMetricsScaleWithZoom)
{
    VirtualDevice dev;
    dev.SetMapMode(Twips(100));
    Font f(String("DejaVu Sans"), Size(0, 240)); // 12 pt = 16 px
    dev.SetFont(f);
    const long w100 = dev.GetTextWidth(String("Hello world"));
    const long h100 = dev.GetTextHeight();
    EXPECT_GT(w100, 0);
    EXPECT_NEAR(double(h100), 240.0 * 1.16, 40.0); // DejaVu's line height is ~1.16 em

    // At 150 % the glyphs are drawn larger in pixels, but widths come back in twips. So the width
    // should stay within 5 % of the 100 % value.
    dev.SetMapMode(Twips(150));
    dev.SetFont(f);
    // The same logical font at 150 % measures about the same in twips.
    EXPECT_NEAR(double(dev.GetTextWidth(String("Hello world"))), double(w100), w100 * 0.05);
    EXPECT_EQ(dev.GetTextWidth(String()), 0);
}

TEST(OutputDeviceTest, TextBreakFindsTheLastFittingCharacter)
{
    VirtualDevice dev;
    dev.SetMapMode(MapMode(MAP_TWIP));
    // A monospaced face makes every letter as wide as "a", so every width here is a multiple of
    // one.
    dev.SetFont(Font(String("DejaVu Sans Mono"), Size(0, 240)));
    const String text("abcdefghij");
    const long one = dev.GetTextWidth(String("a"));
    // With room for all ten letters plus 5 tw, nothing needs breaking and the result is
    // STRING_NOTFOUND. At 3.5 letters the result is 3, the index of the first letter that does not
    // fit. With zero width even the first letter fails, giving 0.
    EXPECT_EQ(dev.GetTextBreak(text, one * 10 + 5), String::STRING_NOTFOUND);
    EXPECT_EQ(dev.GetTextBreak(text, one * 3 + one / 2), 3u);
    EXPECT_EQ(dev.GetTextBreak(text, 0), 0u);
    // Never inside a multi-byte character.
    const String umlauts("\xC3\xA4\xC3\xB6\xC3\xBC"); // three 2-byte letters
    // The result is a byte index. Room for one 2-byte letter and a half gives 2, the start of the
    // second letter, never 1 or 3.
    EXPECT_EQ(dev.GetTextBreak(umlauts, dev.GetTextWidth(String("\xC3\xA4")) + one / 2), 2u);
}

TEST(OutputDeviceTest, TextAlignmentPlacesTopBaselineAndBottom)
{
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(200, 100)));
    Font f(String("DejaVu Sans"), Size(0, 30)); // pixel map mode: 30 px
    f.SetColor(COL_BLACK);
    struct Case {
        FontAlign align;
        long minTop;
        long maxBottom;
    };
    // Each pass clears the image and draws "H" with its reference point at row 50. The ink's
    // vertical extent shows where the alignment put the glyph cell.
    for (FontAlign a : {ALIGN_TOP, ALIGN_BASELINE, ALIGN_BOTTOM}) {
        dev.Erase();
        f.SetAlign(a);
        dev.SetFont(f);
        dev.DrawText(Point(10, 50), String("H"));
        Rectangle ink = InkBox(dev);
        ASSERT_FALSE(ink.IsEmpty());
        if (a == ALIGN_TOP) {
            EXPECT_GE(ink.top, 50);
            // Top alignment puts the cell's top at y = 50. So the capital's ink starts at or below
            // that row, and no further down than one ascent.
            EXPECT_LE(ink.top, 50 + dev.GetFontAscent());
        } else if (a == ALIGN_BASELINE) {
            EXPECT_NEAR(double(ink.bottom), 49.0, 1.0); // "H" sits on the baseline
        } else {
            // With bottom alignment the baseline sits one descent above y = 50. So the ink must
            // end by row 49 minus the descent, with one pixel of slack.
            EXPECT_LE(ink.bottom, 49 - dev.GetFontDescent() + 1);
        }
    }
}

TEST(OutputDeviceTest, FillColourPaintsBehindText)
{
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(100, 40)));
    Font f(String("DejaVu Sans"), Size(0, 20));
    f.SetAlign(ALIGN_TOP);
    dev.SetFont(f);
    // A text fill colour paints the whole glyph cell, not just the glyph, and top alignment puts
    // the cell's corner at the origin.
    dev.SetTextFillColor(COL_YELLOW);
    dev.DrawText(Point(0, 0), String("i"));
    EXPECT_EQ(dev.GetPixel(Point(0, 1)), COL_YELLOW); // the cell's corner, away from the glyph
    // Called with no argument this clears the fill, so after Erase the same corner must stay
    // white.
    dev.SetTextFillColor();
    dev.Erase();
    dev.DrawText(Point(0, 0), String("i"));
    EXPECT_EQ(dev.GetPixel(Point(0, 1)), COL_WHITE);
}

TEST(OutputDeviceTest, InvertTwiceRestoresAndClipLimitsDrawing)
{
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(50, 50)));
    dev.SetLineColor();
    dev.SetFillColor(COL_RED);
    // No outline and a red fill: pixels 0..9 turn red and the rest stay white.
    dev.DrawRect(Rectangle(0, 0, 9, 9));
    // The inverted area overlaps the square's corner, so red pixels become 0x00FFFF and white ones
    // become black.
    dev.Invert(Rectangle(5, 5, 14, 14));
    EXPECT_EQ(dev.GetPixel(Point(6, 6)), Color(0x00FFFFu));
    EXPECT_EQ(dev.GetPixel(Point(12, 12)), COL_BLACK);
    // Inverting the same area a second time restores both colours.
    dev.Invert(Rectangle(5, 5, 14, 14));
    EXPECT_EQ(dev.GetPixel(Point(6, 6)), COL_RED);
    EXPECT_EQ(dev.GetPixel(Point(12, 12)), COL_WHITE);

    dev.Erase();
    // The fill is still red with no outline, so the whole-image rectangle leaves ink only inside
    // the clip.
    dev.SetClipRegion(Rectangle(10, 10, 19, 19));
    dev.DrawRect(Rectangle(0, 0, 49, 49));
    EXPECT_EQ(InkBox(dev), Rectangle(10, 10, 19, 19));
}

TEST(OutputDeviceTest, BitmapsWallpaperAndGradient)
{
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(40, 40)));
    // Only pixel (0, 0), blue, and pixel (1, 0), magenta, are set. Magenta is declared
    // transparent, so that position shows whatever lies beneath.
    Bitmap tile(Size(4, 4));
    tile.SetPixel(0, 0, COL_BLUE);
    tile.SetPixel(1, 0, COL_MAGENTA);
    tile.SetTransparentColor(COL_MAGENTA);
    dev.DrawWallpaper(Rectangle(0, 0, 39, 39), tile, Point(0, 1));
    // Rows are shifted up by one pixel: the blue tile corner lands on y = 3, 7, ...
    EXPECT_EQ(dev.GetPixel(Point(4, 3)), COL_BLUE);
    EXPECT_EQ(dev.GetPixel(Point(4, 4)), COL_WHITE);
    EXPECT_EQ(dev.GetPixel(Point(5, 3)), COL_WHITE); // magenta was transparent

    // The blue channel runs from 0x80 to 0xFF. With this angle the test expects it to rise from
    // left to right and stay the same down each column.
    Gradient g(GRADIENT_LINEAR, Color(0x000080u), Color(0x0000FFu));
    g.SetAngle(900);
    dev.DrawGradient(Rectangle(0, 0, 39, 39), g);
    EXPECT_LT(dev.GetPixel(Point(1, 20)).GetBlue(), dev.GetPixel(Point(38, 20)).GetBlue());
    EXPECT_EQ(dev.GetPixel(Point(1, 2)), dev.GetPixel(Point(1, 37))); // constant down a column
}

TEST(OutputDeviceTest, EmptyAndHugeSizesAreHandled)
{
    VirtualDevice dev;
    // A negative width is accepted but stored as 0 by 0, and the call still reports success.
    EXPECT_TRUE(dev.SetOutputSizePixel(Size(-5, 10)));
    EXPECT_EQ(dev.GetOutputSizePixel(), Size(0, 0));
    dev.DrawRect(Rectangle(0, 0, 10, 10)); // nothing to draw on: ignored
    // A read from the pixel-less image returns black.
    EXPECT_EQ(dev.GetPixel(Point(0, 0)), COL_BLACK);
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(10, 10)));
    dev.SetFillColor(COL_RED);
    // Coordinates a million pixels outside must be clipped to the 10 by 10 image, and the red fill
    // then reaches the far corner.
    dev.DrawRect(
        Rectangle(-1000000, -1000000, 1000000, 1000000)); // far outside: clipped to the image
    EXPECT_EQ(dev.GetPixel(Point(9, 9)), COL_RED);
}
