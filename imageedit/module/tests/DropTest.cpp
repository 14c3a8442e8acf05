// Pictures dropped onto a pane and pasted: a PNG file from the file manager
// (through Qt's drag events), PNG bytes, metafiles, drawings, in the order
// the source offers them, with one undo step.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimDrawDocShell.h"

#include "platform/framework/QkDataRequest.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/visual/QkMimeDataObject.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MimeFormats.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace qk;

namespace zim::test {
namespace {

class Drop : public ZimViewFixture {
protected:
    static QByteArray Png(const QImage& image)
    {
        // The picture is encoded as PNG into memory, in the form a drag source or clipboard
        // carries it.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Drags `data` over `pane` and drops it; answers the action taken
    // (IgnoreAction when refused).
    static Qt::DropAction DragAndDrop(ZimWindow* pane, QMimeData& data, Qt::DropActions allowed,
                                      Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The events follow Qt's order of enter, then move, then drop, all at one point. The drop
        // is sent only when the move was accepted, as Qt does.
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, allowed, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(pane->GetQWidget(), &enter);
        QDragMoveEvent move(at, allowed, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(pane->GetQWidget(), &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), allowed, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(pane->GetQWidget(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    static Size PictureSize(ZimDrawDocShell* doc) { return doc->GetDocument()->GetPixSize(); }
};

constexpr const char* SVG_40x30 = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                                  "<rect x='0' y='0' width='40' height='30' fill='#ff0000'/></svg>";
// A drawing page of 100 x 100 with one object of 20 x 10 at (30, 40).
constexpr const char* DRAWING = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                                "<rect x='30' y='40' width='20' height='10' fill='#0000ff'/></svg>";

TEST_F(Drop, PngFileFromTheFileManagerIsImportedAsACopyWithOneUndoStep)
{
    ZimDrawDocShell* doc = OpenPicture(Ramp(16, 8));
    ZimWindow* pane = ViewOf(doc)->GetActiveWindow();
    ASSERT_NE(pane, nullptr);
    const qk::test::TempDir dir;
    const std::string png = dir / "dropped.png";
    ASSERT_TRUE(Ramp(24, 12).save(QString::fromStdString(png), "PNG"));

    QMimeData file;
    // The PNG is offered as a file name, the way a file manager offers files.
    MimeFormats::SetFileNames(file, {png});
    // Never a move: the file manager would delete the file.
    EXPECT_EQ(DragAndDrop(pane, file, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(PictureSize(doc), Size(24, 12));
    // The expected value has its alpha byte cleared with 0xFFFFFF.
    EXPECT_EQ(PicturePixel(doc, 23, 11), qRgb(23, 11, 0x80) & 0xFFFFFFu);
    ZfxUndoManager* undo = doc->GetUndoManager();
    // The whole drop counts as one undo step, and undoing it brings back the 16 x 8 picture.
    EXPECT_EQ(undo->GetUndoActionCount(), 1);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(PictureSize(doc), Size(16, 8));

    // A source that only moves files is refused.
    EXPECT_EQ(DragAndDrop(pane, file, Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(PictureSize(doc), Size(16, 8));
}

TEST_F(Drop, ImageBytesAreMovedUnlessTheUserChoseAndRefusedDuringTheViewsOwnDrag)
{
    ZimDrawDocShell* doc = OpenPicture(Ramp(16, 8));
    ZimWindow* pane = ViewOf(doc)->GetActiveWindow();
    QMimeData data;
    data.setData("image/png", Png(Ramp(5, 7)));

    // While the view's own drag is running, a drop on it is refused and the picture stays 16 x 8.
    ViewOf(doc)->SetOwnDrag(true);
    EXPECT_EQ(DragAndDrop(pane, data, Qt::CopyAction | Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(PictureSize(doc), Size(16, 8));
    ViewOf(doc)->SetOwnDrag(false);

    // With Ctrl held the drop is a copy. The next drop, with no modifier, is taken as a move.
    EXPECT_EQ(DragAndDrop(pane, data, Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier),
              Qt::CopyAction);
    EXPECT_EQ(PictureSize(doc), Size(5, 7));
    data.setData("image/png", Png(Ramp(6, 6)));
    EXPECT_EQ(DragAndDrop(pane, data, Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
    EXPECT_EQ(PictureSize(doc), Size(6, 6));
    EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 1);

    // Text alone is nothing to drop.
    QMimeData text;
    text.setText("words");
    EXPECT_EQ(DragAndDrop(pane, text, Qt::CopyAction), Qt::IgnoreAction);
}

TEST_F(Drop, OfferedKindsAreTriedInTheSourcesOrder)
{
    ZimDrawDocShell* doc = OpenPicture(Ramp(16, 8));
    ZimView* view = ViewOf(doc)->GetView();
    QkMimeDataObject::RegisterFormats();
    const qk::test::TempDir dir;
    const std::string broken = dir.Write("broken.png", "not a picture");
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, std::string>> offered;
        bool inserted;
        Size size;
    };
    const std::vector<Case> cases = {
        {"metafile at its own size", {{FORMAT_METAFILE, SVG_40x30}}, true, {40, 30}},
        {"drawing: only its objects", {{FORMAT_DRAWING, DRAWING}}, true, {20, 10}},
        {"drawing listed first wins",
         {{FORMAT_DRAWING, DRAWING}, {FORMAT_BITMAP, ""}},
         true,
         {20, 10}},
        {"bitmap listed first wins",
         {{FORMAT_BITMAP, ""}, {FORMAT_DRAWING, DRAWING}},
         true,
         {3, 2}},
        {"unreadable file skipped",
         {{FORMAT_FILE, broken}, {FORMAT_METAFILE, SVG_40x30}},
         true,
         {40, 30}},
        {"a graphic that does not read: the next kind",
         {{FORMAT_GRAPHIC, "not a graphic stream"}, {FORMAT_BITMAP, ""}},
         true,
         {3, 2}},
        {"broken metafile and text: nothing",
         {{FORMAT_METAFILE, "<svg"}, {FORMAT_STRING, "x"}},
         false,
         {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from a 16 x 8 picture with an empty undo list, so the size and the
        // count of one step belong to that case alone.
        ASSERT_TRUE(doc->ReplaceGraphic(Graphic(Ramp(16, 8)), true));
        doc->GetUndoManager()->Clear();
        QMimeData data;
        for (const auto& [format, bytes] : c.offered) {
            // Bitmap entries carry no bytes in the table and get a 3 x 2 PNG here. File entries
            // become file names, and the rest are set as raw data of their format.
            if (format == FORMAT_BITMAP)
                data.setData("image/png", Png(Ramp(3, 2)));
            else if (format == FORMAT_FILE)
                MimeFormats::SetFileNames(data, {bytes});
            else
                MimeFormats::SetData(data, format, bytes);
        }
        QkMimeDataObject object(&data);
        // InsertData tries the offered kinds in order. When it returns false the picture keeps its
        // size and no undo step is added.
        EXPECT_EQ(view->InsertData(object), c.inserted) << c.name;
        EXPECT_EQ(PictureSize(doc), c.inserted ? c.size : Size(16, 8)) << c.name;
        EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), c.inserted ? 1 : 0) << c.name;
    }
}

// The drag the view starts when the button is held still: the picture as
// graphic, bitmap and metafile, in the data server's order; dropped on
// another view it arrives through the graphic form, and the metafile is an
// SVG drawing that Qt's renderer draws as the picture.
TEST_F(Drop, TheViewsDragOffersGraphicBitmapAndMetafileInOrder)
{
    QImage picture = Ramp(6, 4).convertToFormat(QImage::Format_ARGB32);
    // The transparent pixel at (2, 1) checks that the mask travels with every offered form.
    picture.setPixel(2, 1, qRgba(0, 0, 0, 0));
    ZimDrawDocShell* doc = OpenPicture(picture);
    bool ownDragWhileRunning = false;
    // The callback runs while the drag is active and records IsOwnDrag at that moment. After
    // DragHdl returns the flag must be off again.
    sink->onDrag = [&] { ownDragWhileRunning = ViewOf(doc)->IsOwnDrag(); };
    ViewOf(doc)->GetCurrentFunction()->DragHdl(nullptr);
    ASSERT_NE(sink->dragged, nullptr);
    EXPECT_TRUE(ownDragWhileRunning);
    EXPECT_FALSE(ViewOf(doc)->IsOwnDrag());
    EXPECT_EQ(sink->dragActions, DRAG_MOVE);
    const QMimeData& dragged = *sink->dragged;
    EXPECT_EQ(MimeFormats::GetFormats(dragged),
              (std::vector<uint32_t>{FORMAT_GRAPHIC, FORMAT_BITMAP, FORMAT_METAFILE}));

    const Graphic shown = ViewOf(doc)->GetGraphic();
    QkMimeDataObject object(&dragged);
    QkDataRequest graphic({FORMAT_GRAPHIC, DATA_ASPECT_CONTENT});
    ASSERT_TRUE(object.GetData(&graphic));
    EXPECT_TRUE(*graphic.GetGraphic() == shown);
    // The bitmap form matches the shown graphic at pixel (3, 2).
    EXPECT_EQ(MimeFormats::GetImage(dragged).pixel(3, 2), shown.GetImage().pixel(3, 2));

    const std::optional<std::string> svg = MimeFormats::GetData(dragged, FORMAT_METAFILE);
    ASSERT_TRUE(svg.has_value());
    QSvgRenderer renderer(QByteArray(svg->data(), qsizetype(svg->size())));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(6, 4));
    QImage drawn(6, 4, QImage::Format_ARGB32);
    // Rendering the SVG onto a transparent 6 x 4 picture must reproduce every source pixel,
    // including the transparent one.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(drawn.pixel(x, y), picture.pixel(x, y)) << x << ", " << y;

    ZimDrawDocShell* other = OpenPicture(Ramp(16, 8));
    QMimeData copy;
    // The drag's data is copied format by format into a new QMimeData, which is then dropped on
    // another view.
    for (const QString& f : dragged.formats())
        copy.setData(f, dragged.data(f));
    EXPECT_EQ(DragAndDrop(ViewOf(other)->GetActiveWindow(), copy, Qt::CopyAction), Qt::CopyAction);
    // The other document must equal the shown graphic, mask included, which only the graphic form
    // carries whole.
    EXPECT_TRUE(other->GetDocument()->GetGraphic() == shown) << "the graphic, mask included";
}

} // namespace
} // namespace zim::test
