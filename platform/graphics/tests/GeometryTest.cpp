// Rectangles at their edges and the map-mode arithmetic at the range limits.
#include "platform/graphics/MapModeConverter.h"
#include "platform/graphics/Rectangle.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qk;

// Keeps apart the two kinds of emptiness: a marked side versus edges that cover nothing.
TEST(Rectangle, MarkedEmptyInvertedAndOverflowingSides)
{
    // A width of 0 marks only the right edge; bottom is still 5 + 3 - 1 = 7, yet the height reads
    // 0 because any empty rectangle covers nothing.
    const Rectangle fromZero(Point(4, 5), Size(0, 3));
    EXPECT_TRUE(fromZero.IsMarkedEmpty());
    EXPECT_TRUE(fromZero.IsEmpty());
    EXPECT_EQ(fromZero.GetHeight(), 0);

    const Rectangle inverted(5, 5, 2, 2); // covers nothing, but carries no marker
    EXPECT_FALSE(inverted.IsMarkedEmpty());
    EXPECT_TRUE(inverted.IsEmpty());
    EXPECT_EQ(inverted.GetWidth(), 0);

    // An edge that would pass the range of long marks that side empty.
    const Rectangle huge(Point(LONG_MAX - 1, 0), Size(5, 5));
    // LONG_MAX - 1 + 4 overflows, so right takes the marker while bottom stays 0 + 5 - 1 = 4.
    EXPECT_TRUE(huge.IsMarkedEmpty());
    EXPECT_EQ(huge.bottom, 4);
    // LONG_MAX - LONG_MIN overflows in Span, so the width saturates at LONG_MAX.
    EXPECT_EQ(Rectangle(LONG_MIN, 0, LONG_MAX, 0).GetWidth(), LONG_MAX);

    Rectangle r(0, 0, 9, 9);
    // The other rectangle spans (5, -5) to (24, 2); max and min of the edges give (5, 0, 9, 2).
    r.Intersection(Rectangle(Point(5, -5), Size(20, 8)));
    EXPECT_EQ(r, Rectangle(5, 0, 9, 2));
    // Any empty operand yields the default rectangle, whose right and bottom carry the marker.
    r.Intersection(inverted);
    EXPECT_TRUE(r.IsMarkedEmpty());
}

TEST(MapModeConverter, ResultsSaturateInsteadOfOverflowing)
{
    // At 96 dpi, 1440 twips make one inch, so 96 pixels, with the sign kept.
    const MapModeConverter twips(MapMode(MAP_TWIP), 96, 96);
    EXPECT_EQ(twips.LogicToPixel(Point(1440, -1440)), Point(96, -96));
    const MapModeConverter zoomed(MapMode(MAP_PIXEL, Point(), Fraction(1000, 1), Fraction(1000, 1)),
                                  96, 96);
    // A scale of 1000 pushes a tenth of the range past long, so the results clamp to LONG_MAX and
    // LONG_MIN.
    EXPECT_EQ(zoomed.LogicToPixel(Size(LONG_MAX / 10, -LONG_MAX / 10)), Size(LONG_MAX, LONG_MIN));
    const MapModeConverter shifted(MapMode(MAP_PIXEL, Point(LONG_MAX, 0), Fraction(), Fraction()),
                                   96, 96);
    EXPECT_EQ(shifted.PixelToLogic(Point(LONG_MIN, 3)), Point(LONG_MIN, 3));
    EXPECT_EQ(shifted.LogicToPixel(Point(LONG_MAX, 0)).x, LONG_MAX);
    // 1.5 pixels at 96 dpi give 1.5 * 1440 / 96 = 22.5 twips, left unrounded.
    EXPECT_DOUBLE_EQ(twips.PixelToLogicWidth(1.5), 22.5);
}
