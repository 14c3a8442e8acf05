// Paint tools on small pictures at 100 %: strokes, rubber bands, held
// strokes, the palette check, undo and redo per document, copy and paste.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimEmbedding.h"
#include "imageedit/module/ZimFuPaintAir.h"
#include "imageedit/module/ZimFuPaintPixel.h"

#include "platform/framework/QkDataObject.h"
#include "platform/framework/QkDataRequest.h"
#include "platform/framework/QkxColorItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/ui/Clipboard.h"

namespace zim::test {
namespace {

using namespace qk;

// The fore and back colours as 0xRRGGBB values, compared against picture pixels with no alpha
// byte.
constexpr QRgb RED = 0xFF0000;
constexpr QRgb BLUE = 0x0000FF;

class Paint : public ZimViewFixture {
protected:
    // Opens a white picture (32 x 24 unless given) at 100 % with red as fore and blue as back
    // colour. It stores the document in doc, which Pixel then reads.
    ZimDrawViewShell* OpenWhite(int w = 32, int h = 24)
    {
        QImage white(w, h, QImage::Format_RGB888);
        white.fill(Qt::white);
        doc = OpenPicture(white);
        ZimDrawViewShell* view = ViewOf(doc);
        view->SetZoom(100);
        SetColors(view, Color(RED), Color(BLUE));
        return view;
    }
    static void SetColors(ZimDrawViewShell* view, Color fore, Color back)
    {
        // Both colours are put into the view's attribute set, and the set is then flagged as
        // changed.
        ZfxItemSet& attrs = view->GetView()->GetAttributes();
        attrs.Put(QkxColorItem(ZIM_ITEM_COLORS, fore));
        attrs.Put(QkxColorItem(ZIM_ITEM_BACK_COLOR, back));
        view->GetView()->SetAttrChanged(true);
    }
    // Pane pixel of picture point (x, y).
    static Point At(ZimDrawViewShell* view, long x, long y)
    {
        return view->GetZimWindow()->LogicToPixel(Point(x, y));
    }
    QRgb Pixel(int x, int y) const { return PicturePixel(doc, x, y); }
    // Each OpenWhite call replaces doc, so after a second picture is opened Pixel reads that one.
    ZimDrawDocShell* doc = nullptr;
};

TEST_F(Paint, RectangleRubberBandMergesOnlyTheLastShape)
{
    ZimDrawViewShell* view = OpenWhite();
    Execute(SID_ZIM_PAINT_RECT);
    ZimWindow* pane = view->GetZimWindow();
    // The band is first dragged to (20, 20) and then back to (10, 8); only the last rectangle (2,
    // 2) to (10, 8) may reach the picture.
    Press(pane, At(view, 2, 2));
    Move(pane, At(view, 20, 20));
    Move(pane, At(view, 10, 8));
    Release(pane, At(view, 10, 8));
    EXPECT_EQ(Pixel(2, 2), RED);         // outline in the fore colour
    EXPECT_EQ(Pixel(5, 5), BLUE);        // filled with the back colour
    EXPECT_EQ(Pixel(15, 15), 0xFFFFFFu); // the earlier, larger band left nothing
    EXPECT_EQ(Pixel(11, 8), 0xFFFFFFu);
    Pump(); // the one-stroke tool hands back to the selection
    // Pump lets the one-stroke rectangle tool give way to the selection, which is no paint
    // function.
    EXPECT_FALSE(view->GetCurrentFunction()->IsPaintFunc());

    // One undo step: undo takes the rectangle away, redo brings it back.
    ZfxUndoManager* undo = doc->GetUndoManager();
    ASSERT_EQ(undo->GetUndoActionCount(), 1);
    // Undoing the single step also clears the modified flag; redo sets it again.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(Pixel(5, 5), BLUE);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Paint, RectangleDraggedOutOfThePictureIsCut)
{
    ZimDrawViewShell* view = OpenWhite();
    Execute(SID_ZIM_PAINT_RECT_NULL);
    ZimWindow* pane = view->GetZimWindow();
    // The drag ends at (60, 60), far outside the 32 x 24 picture. The rectangle is cut to the
    // picture, so its corner lands on (31, 23), and its inside (25, 15) stays white.
    Drag(pane, At(view, 20, 10), At(view, 60, 60));
    EXPECT_EQ(Pixel(20, 10), RED);
    EXPECT_EQ(Pixel(31, 23), RED); // the cut corner is drawn on the picture's edge
    EXPECT_EQ(Pixel(25, 15), 0xFFFFFFu);
}

TEST_F(Paint, KeptPixelToolHoldsStrokesUntilThePictureIsHandedOut)
{
    ZimDrawViewShell* view = OpenWhite();
    auto& attrs = view->GetView()->GetAttributes();
    attrs.Put(ZfxUInt16Item(ZIM_ITEM_PIXEL_SIZE, 1));
    Execute(SID_ZIM_PIXEL_ROUND);
    // Choosing the same tool a second time keeps it active across strokes, and it holds them
    // instead of merging each one.
    Execute(SID_ZIM_PIXEL_ROUND); // chosen again: kept for several strokes
    ZimWindow* pane = view->GetZimWindow();
    for (long y : {3L, 6L, 9L})
        Drag(pane, At(view, 2, y), At(view, 12, y));
    Pump();
    ASSERT_TRUE(view->GetCurrentFunction()->IsPaintFunc());
    EXPECT_TRUE(view->GetCurrentFunction()->HoldsStroke());
    // While the strokes are held, the document picture is still white at (7, 6).
    EXPECT_EQ(Pixel(7, 6), 0xFFFFFFu);                       // not merged yet
    EXPECT_FALSE(view->GetView()->Paint(Rectangle(), pane)); // the layer shows the picture
    // GetGraphic merges the held strokes, so the document then shows red at (7, 9) and the tool
    // holds nothing.
    const Graphic graphic = view->GetGraphic(); // hands the strokes out with the picture
    EXPECT_EQ(graphic.GetImage().pixel(7, 6) & 0xFFFFFFu, RED);
    EXPECT_EQ(Pixel(7, 9), RED);
    EXPECT_FALSE(view->GetCurrentFunction()->HoldsStroke());
}

TEST_F(Paint, EmbeddingClientsGetTheStrokeAToolStillHolds)
{
    ZimDrawViewShell* view = OpenWhite();
    view->GetView()->GetAttributes().Put(ZfxUInt16Item(ZIM_ITEM_PIXEL_SIZE, 1));
    Execute(SID_ZIM_PIXEL_SQUARE);
    Execute(SID_ZIM_PIXEL_SQUARE);
    Drag(view->GetZimWindow(), At(view, 3, 3), At(view, 9, 3));
    ASSERT_TRUE(view->GetCurrentFunction()->HoldsStroke());
    Graphic graphic;
    // The embedding call ZimGetGraphic also receives the held stroke.
    ZimGetGraphic(doc, graphic);
    EXPECT_EQ(graphic.GetImage().pixel(6, 3) & 0xFFFFFFu, RED);
}

TEST_F(Paint, HeldStrokeOfAReplacedPictureIsDropped)
{
    ZimDrawViewShell* view = OpenWhite();
    Execute(SID_ZIM_PAINT_AIR);
    Execute(SID_ZIM_PAINT_AIR);
    auto* air = static_cast<ZimFuPaint*>(view->GetCurrentFunction());
    ZimWindow* pane = view->GetZimWindow();
    Press(pane, At(view, 10, 10));
    Release(pane, At(view, 10, 10));
    ASSERT_TRUE(air->HoldsStroke());
    // A new picture of the same size comes in behind the tool's back.
    QImage black(32, 24, QImage::Format_RGB888);
    black.fill(Qt::black);
    doc->GetDocument()->SetGraphic(Graphic(black));
    air->FlushPaintBitmap();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(Pixel(x, y), 0u) << x << "," << y;
}

TEST_F(Paint, BrushShapesAndSizes)
{
    ZimDrawViewShell* view = OpenWhite();
    auto& attrs = view->GetView()->GetAttributes();
    const struct {
        uint16_t slot;
        uint16_t size;
        Point offset1, offset2;
    } cases[] = {
        {SID_ZIM_PIXEL_SQUARE, 5, Point(-2, -2), Point(2, 2)},
        {SID_ZIM_PIXEL_SQUARE, 4, Point(-1, -1), Point(2, 2)},
        {SID_ZIM_PIXEL_VERT, 4, Point(0, -1), Point(0, 2)},
        {SID_ZIM_PIXEL_HORZ, 5, Point(-2, 0), Point(2, 0)},
        {SID_ZIM_PIXEL_RIGHT, 4, Point(2, -2), Point(-1, 1)},
        {SID_ZIM_PIXEL_RIGHT, 5, Point(2, -2), Point(-2, 2)},
    };
    for (const auto& c : cases) {
        attrs.Put(ZfxUInt16Item(ZIM_ITEM_PIXEL_SIZE, c.size));
        Execute(c.slot);
        auto* pixel = dynamic_cast<ZimFuPaintPixel*>(view->GetCurrentFunction());
        ASSERT_NE(pixel, nullptr);
        // GetAttributes re-reads the size just put into the attributes before the offsets are
        // compared.
        pixel->GetAttributes();
        EXPECT_EQ(pixel->GetOffset1(), c.offset1) << c.slot << "/" << c.size;
        EXPECT_EQ(pixel->GetOffset2(), c.offset2) << c.slot << "/" << c.size;
        // Switching back to the selection makes the next Execute a first choice of the tool, not a
        // repeat that would keep it.
        Execute(SID_ZIM_PAINT_SELECT);
    }
}

TEST_F(Paint, DiagonalBrushLeavesNoHolesGoingDownRight)
{
    ZimDrawViewShell* view = OpenWhite();
    view->GetView()->GetAttributes().Put(ZfxUInt16Item(ZIM_ITEM_PIXEL_SIZE, 5));
    Execute(SID_ZIM_PIXEL_RIGHT);
    ZimWindow* pane = view->GetZimWindow();
    Press(pane, At(view, 8, 4));
    // The cursor moves down-right one pixel at a time, from (8, 4) to (18, 14).
    for (long i = 1; i <= 10; ++i)
        Move(pane, At(view, 8 + i, 4 + i));
    Release(pane, At(view, 18, 14));
    // The open paint functions are concluded so that the stroke is in the picture before it is
    // read.
    view->ConcludeOpenPaintFuncs();
    // Along the band's middle every pixel between the stamps is painted.
    for (long i = 0; i <= 10; ++i)
        EXPECT_EQ(Pixel(int(8 + i), int(4 + i)), RED) << i;
    // The pixel just right of each centre pixel is checked too; an uncovered one would show as a
    // hole in the band.
    for (long i = 0; i < 10; ++i)
        EXPECT_EQ(Pixel(int(9 + i), int(4 + i)), RED) << "gap at " << i;
}

TEST_F(Paint, AirbrushSizeAndDensity)
{
    ZimDrawViewShell* view = OpenWhite();
    auto& attrs = view->GetView()->GetAttributes();
    attrs.Put(ZfxUInt16Item(ZIM_ITEM_AIR_SIZE, 4));
    attrs.Put(ZfxUInt16Item(ZIM_ITEM_AIR_INTENSITY, 0));
    Execute(SID_ZIM_PAINT_AIR);
    auto* air = dynamic_cast<ZimFuPaintAir*>(view->GetCurrentFunction());
    ASSERT_NE(air, nullptr);
    // Air size 4 gives a spray width of 5. At intensity 0 the dot count is 25 / 64 = 0, raised to
    // 1; at intensity 2 the count is 6.
    EXPECT_EQ(air->GetSprayWidth(), 5);
    EXPECT_EQ(air->GetDotCount(), 1); // 25 / 64 rounded down, at least 1
    attrs.Put(ZfxUInt16Item(ZIM_ITEM_AIR_INTENSITY, 2));
    air->GetAttributes();
    EXPECT_EQ(air->GetDotCount(), 6);
    // Sprayed dots stay within the round spray area.
    ZimWindow* pane = view->GetZimWindow();
    Press(pane, At(view, 15, 12));
    Release(pane, At(view, 15, 12));
    view->ConcludeOpenPaintFuncs();
    int painted = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            if (Pixel(x, y) == RED) {
                ++painted;
                // Each red dot must lie within radius 3 of the press point (15, 12), so its
                // squared distance is at most 9.
                EXPECT_LE((x - 15) * (x - 15) + (y - 12) * (y - 12), 9) << x << "," << y;
            }
    EXPECT_GE(painted, 1);
}

TEST_F(Paint, FullPaletteAsksBeforeRaisingTheDepth)
{
    ZimDrawViewShell* view = OpenWhite();
    QkImage* image = doc->GetDocument()->GetImage();
    // The picture is set to 16 colours, and its palette is filled with 16 greys so no entry is
    // left for the red fore colour.
    image->SetDepth(ZIM_DEPTH_16);
    ZimPalette& pal = image->GetPalette();
    for (uint8_t i = 0; i < 16; ++i)
        pal.Append({uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16)});
    Execute(SID_ZIM_PIXEL_ROUND);
    ZimWindow* pane = view->GetZimWindow();
    // The message sink answers yes. The press then raises the depth to 256 colours but paints
    // nothing, so no undo step is recorded.
    sink->answer = RET_YES;
    Press(pane, At(view, 5, 5));
    Release(pane, At(view, 5, 5));
    EXPECT_EQ(sink->boxes, 1);
    EXPECT_EQ(image->GetDepth(), ZIM_DEPTH_256);
    EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 0); // the press was ignored
    Execute(SID_ZIM_PIXEL_ROUND);
    Press(pane, At(view, 5, 5));
    Release(pane, At(view, 5, 5));
    EXPECT_EQ(sink->boxes, 1);
    // The second press needs no question, since the palette has room now: 16 greys plus red make
    // 17 entries.
    EXPECT_EQ(pal.count, 17u); // room now: the fore colour joined once
    pal.count = 0;
}

TEST_F(Paint, UndoActsOnTheDocumentThatRecordedIt)
{
    ZimDrawViewShell* first = OpenWhite();
    ZimDrawDocShell* firstDoc = doc;
    Execute(SID_ZIM_PAINT_LINE);
    Drag(first->GetZimWindow(), At(first, 1, 1), At(first, 20, 1));
    ASSERT_EQ(Pixel(10, 1), RED);
    ZimDrawViewShell* second = OpenWhite();
    ASSERT_NE(second, first);
    ASSERT_EQ(ZfxViewShell::Current(), second);
    // The second view is current, yet undo through the first document's manager reverts that
    // document's line.
    ASSERT_TRUE(firstDoc->GetUndoManager()->Undo());
    EXPECT_EQ(PicturePixel(firstDoc, 10, 1), 0xFFFFFFu);
    // Pixel now reads the second, untouched picture, which is white as well.
    EXPECT_EQ(Pixel(10, 1), 0xFFFFFFu);
}

TEST_F(Paint, CopyTheMarkPasteItAndUndoThePaste)
{
    ZimDrawViewShell* view = OpenWhite();
    // The mark (4, 4) to (13, 9) covers both end points, so the copy is 10 x 6.
    view->GetView()->SetMarkRect(Rectangle(4, 4, 13, 9));
    Execute(SID_ZIM_COPY);
    EXPECT_EQ(Clipboard::PasteBitmap().GetSizePixel(), Size(10, 6));
    ZimDrawViewShell* other = OpenWhite(50, 40);
    // Pasting into the 50 x 40 picture replaces it with the 10 x 6 copy as one undo step, which
    // undo and redo toggle.
    Execute(SID_ZIM_PASTE);
    EXPECT_EQ(other->GetView()->GetImageSize(), Size(10, 6));
    ASSERT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 1);
    ASSERT_TRUE(doc->GetUndoManager()->Undo());
    EXPECT_EQ(other->GetView()->GetImageSize(), Size(50, 40));
    ASSERT_TRUE(doc->GetUndoManager()->Redo());
    EXPECT_EQ(other->GetView()->GetImageSize(), Size(10, 6));
}

// Offers a graphic and a bitmap of different sizes in a chosen order; a
// kind listed without data fails.
class Offer : public QkDataObject {
public:
    explicit Offer(std::vector<QkDataType> types) : m_types(std::move(types)) {}
    const std::vector<QkDataType>& GetTypeList() override { return m_types; }
    bool GetData(QkDataRequest* request) override
    {
        // The graphic kind yields 7 x 5 and the bitmap kind 9 x 3, so the resulting size shows
        // which kind was used. Any other format fails.
        if (request->GetType().nFormat == FORMAT_GRAPHIC)
            request->SetGraphic(Graphic(QImage(7, 5, QImage::Format_RGB888)), 1);
        else if (request->GetType().nFormat == FORMAT_BITMAP)
            request->SetBitmap(QImage(9, 3, QImage::Format_RGB888));
        else
            return false;
        return true;
    }

private:
    std::vector<QkDataType> m_types;
};

TEST_F(Paint, InsertedDataTakesTheFirstKindTheSourceOffers)
{
    ZimDrawViewShell* view = OpenWhite();
    ZimView* zv = view->GetView();
    const QkDataType graphic{FORMAT_GRAPHIC, DATA_ASPECT_OBJECT};
    const QkDataType bitmap{FORMAT_BITMAP, DATA_ASPECT_CONTENT};
    const QkDataType unusable{99, DATA_ASPECT_CONTENT};
    Offer nothing({unusable});
    // A source that offers only an unknown kind inserts nothing and records no undo step.
    EXPECT_FALSE(zv->InsertData(nothing));
    EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 0);
    Offer bitmapFirst({unusable, bitmap, graphic});
    // The unusable kind is skipped and the bitmap comes before the graphic, so the picture becomes
    // 9 x 3.
    ASSERT_TRUE(zv->InsertData(bitmapFirst));
    EXPECT_EQ(zv->GetImageSize(), Size(9, 3));
    Offer graphicFirst({graphic, bitmap});
    ASSERT_TRUE(zv->InsertData(graphicFirst));
    EXPECT_EQ(zv->GetImageSize(), Size(7, 5));
    // After two inserts only one undo step remains, and undoing it returns to the 9 x 3 bitmap.
    ASSERT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 1); // one step: the last insert
    ASSERT_TRUE(doc->GetUndoManager()->Undo());
    EXPECT_EQ(zv->GetImageSize(), Size(9, 3));
}

} // namespace
} // namespace zim::test
