// Drops onto a window: Qt's drag events reach QueryDrop and Drop with the
// dragged data readable by format (a PNG file, PNG bytes from another
// program, Qt's own image, SVG), and a refusal leaves the drop ignored.
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/MimeFormats.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace qk;

namespace {

class DropProbe : public Window {
public:
    DropProbe() : Window(nullptr) { EnableDrop(); }
    bool QueryDrop(DropEvent& ev) override
    {
        ++queries;
        formats = ev.GetFormats();
        if (ev.IsDefaultAction() && (ev.GetSourceOptions() & DRAG_MOVE))
            ev.SetAction(DRAG_MOVE);
        return accept;
    }
    bool Drop(const DropEvent& ev) override
    {
        files = ev.GetFileNames();
        bitmap = ev.GetBitmap();
        svg = ev.GetData(FORMAT_METAFILE);
        pos = ev.GetPosPixel();
        return accept;
    }
    bool accept = true;
    int queries = 0;
    std::vector<uint32_t> formats;
    std::vector<String> files;
    Bitmap bitmap;
    std::optional<std::string> svg;
    Point pos;
};

QImage Checker()
{
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xFF0000FFu : 0xFFFFFF00u);
    return image;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs a drag over `win` and its drop; answers whether the drop was taken
// and with which action.
std::pair<bool, Qt::DropAction> DragAndDrop(Window& win, QMimeData& data,
                                            Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = win.GetQWidget();
    const QPointF at(12, 7);
    const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), allowed, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at.toPoint(), allowed, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &move);
    if (!move.isAccepted())
        return {false, Qt::IgnoreAction};
    QDropEvent drop(at, allowed, &data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &drop);
    return {drop.isAccepted(), drop.dropAction()};
}

} // namespace

TEST(DropTest, PngFileAndImageDataReachTheWindow)
{
    DropProbe win;
    win.SetSizePixel(Size(40, 30));
    const qk::test::TempDir dir;
    const std::string png = dir / "picture.png";
    ASSERT_TRUE(Checker().save(QString::fromStdString(png), "PNG"));

    QMimeData file;
    MimeFormats::SetFileNames(file, {png});
    const auto [taken, action] = DragAndDrop(win, file);
    EXPECT_TRUE(taken);
    EXPECT_EQ(action, Qt::MoveAction); // no modifier: the target chose move
    EXPECT_EQ(win.formats, std::vector<uint32_t>{FORMAT_FILE});
    ASSERT_EQ(win.files.size(), 1u);
    EXPECT_EQ(win.files[0], png);
    EXPECT_EQ(win.pos, Point(12, 7));
    EXPECT_GE(win.queries, 2);

    // Bytes as another program offers them, and Qt's own image.
    for (bool own : {false, true}) {
        QMimeData data;
        if (own)
            data.setImageData(Checker());
        else
            data.setData("image/png", PngBytes(Checker()));
        EXPECT_TRUE(DragAndDrop(win, data, Qt::ControlModifier).first) << own;
        EXPECT_EQ(win.formats, std::vector<uint32_t>{FORMAT_BITMAP});
        ASSERT_FALSE(win.bitmap.IsEmpty()) << own;
        EXPECT_EQ(win.bitmap.GetImage().convertToFormat(QImage::Format_RGB32), Checker()) << own;
    }
}

TEST(DropTest, FormatsKeepTheSourceOrderAndRefusalIgnoresTheDrop)
{
    DropProbe win;
    win.SetSizePixel(Size(40, 30));
    QMimeData data;
    data.setData("image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    data.setData("image/png", PngBytes(Checker()));
    data.setData("application/x-unknown", "x");
    data.setText("words");
    auto [taken, action] = DragAndDrop(win, data, Qt::ControlModifier);
    EXPECT_TRUE(taken);
    EXPECT_EQ(action, Qt::CopyAction); // chosen by the user: kept
    EXPECT_EQ(win.formats, (std::vector<uint32_t>{FORMAT_METAFILE, FORMAT_BITMAP, FORMAT_STRING}));
    EXPECT_EQ(win.svg, std::optional<std::string>("<svg xmlns='http://www.w3.org/2000/svg'/>"));

    // A registered format travels under its MIME name.
    MimeFormats::RegisterFormat(0xC0F0, "application/x-qk-probe");
    QMimeData registered;
    MimeFormats::SetData(registered, 0xC0F0, "abc");
    EXPECT_EQ(MimeFormats::GetFormats(registered), std::vector<uint32_t>{0xC0F0});
    EXPECT_EQ(MimeFormats::GetData(registered, 0xC0F0), std::optional<std::string>("abc"));

    win.accept = false;
    win.files.clear();
    QMimeData refused;
    MimeFormats::SetFileNames(refused, {"/tmp/x.png"});
    EXPECT_FALSE(DragAndDrop(win, refused).first);
    EXPECT_TRUE(win.files.empty());

    // A window that did not ask for drops gets none from Qt.
    Window plain(nullptr);
    EXPECT_FALSE(plain.IsDropEnabled());
    EXPECT_TRUE(win.IsDropEnabled());
}
