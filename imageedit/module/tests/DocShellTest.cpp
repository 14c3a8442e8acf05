// The document shell: the document stream in compound files as other tools
// see them, loading and saving by format, import and export compared with
// ImageMagick, the filter error table, and replacing the picture.
#include "ZimFixture.h"

#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimNewDlg.h"

#include "platform/framework/ZfxErrorHandler.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/VirtualDevice.h"

#include <QWidget>

#include <cstring>
#include <vector>

namespace zim::test {
namespace {

using namespace qk;

// What a program wrote: its standard output, then its standard error.
std::string Said(const std::vector<std::string>& argv)
{
    // The result's two captured streams are joined with standard output first, so comparing the
    // whole text with "" checks that the program printed nothing on either stream.
    const qk::test::ProgramResult r = qk::test::RunProgram(argv);
    return r.output + r.error;
}

// The streams and the root class id of a compound file, as olefile reads them.
std::string OleListing(const std::string& path)
{
    // The Python snippet opens the file given as sys.argv[1] and prints two lines: the root class
    // id, then the sorted list of stream paths joined by '/'. Any Python error text is appended by
    // Said and makes a comparison fail with the message visible.
    return Said({"/usr/bin/python3", "-c",
                 "import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                 "print(o.root.clsid); print(sorted('/'.join(e) for e in o.listdir()))",
                 path});
}

// Differing pixels between two pictures (ImageMagick); -1 when it could not compare.
long Differences(const std::string& a, const std::string& b)
{
    // "null:" discards the difference picture, so the joined output holds only the AE metric, the
    // number of differing pixels.
    const std::string out = Said({"/usr/bin/compare", "-metric", "AE", a, b, "null:"});
    try {
        // std::stol skips leading blanks and stops at the first character that is not part of the
        // number, so "0\n" gives 0. Output that does not begin with a number, such as an error
        // message, throws.
        return std::stol(out);
    } catch (...) {
        // The failure shows what compare printed, and -1 never equals the 0 that callers expect,
        // so their own check fails as well.
        ADD_FAILURE() << out;
        return -1;
    }
}

// Answers every message box with its default button and keeps its text.
class RecordingSink : public InteractionSink {
public:
    // Dialogs are cancelled and file and print dialogs report failure, so no test waits on a
    // window.
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    short ExecuteMessBox(MessBox& box) override
    {
        // Texts are kept in the order the boxes appear, so a test can compare the whole vector and
        // clear it between steps.
        texts.push_back(box.GetMessText());
        return box.GetDefaultResult();
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    std::vector<String> texts;
};

// Around each test it installs a RecordingSink and an error handler: errors gathers every code
// sent to ZfxErrorHandler, and BoxTexts gives the texts of the message boxes shown.
class DocShell : public ZimFixture {
protected:
    void SetUp() override
    {
        ZimFixture::SetUp();
        auto sink = std::make_unique<RecordingSink>();
        // The raw pointer is taken before ownership moves into InteractionSink. It stays usable
        // until TearDown replaces the sink with nullptr.
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));
        // Only the code is kept and the second argument is ignored. Tests compare errors with
        // exact vectors, so every report counts.
        ZfxErrorHandler::SetHandler([this](uint32_t code, uint16_t) { errors.push_back(code); });
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the sink and before the base
        // fixture's own teardown.
        ZfxErrorHandler::SetHandler({});
        InteractionSink::Set(nullptr);
        ZimFixture::TearDown();
    }
    // A picture file made by ImageMagick.
    std::string MakePicture(const std::string& name, std::vector<std::string> args)
    {
        const std::string path = Tmp(name);
        // convert takes its options first and the output path last, so the caller's arguments go
        // between the program and the path.
        args.insert(args.begin(), "/usr/bin/convert");
        args.push_back(path);
        // A successful convert prints nothing. Any warning fails this check, labelled with the
        // file name, but the path is still returned.
        EXPECT_EQ(Said(args), "") << name;
        return path;
    }
    std::vector<String>& BoxTexts() { return m_sink->texts; }
    std::vector<uint32_t> errors;

private:
    RecordingSink* m_sink = nullptr;
};

// Saves one 8 x 6 picture twice, once in the default format and once as ZIM_FORMAT_3450, then
// reads each compound file with olefile and loads each back.
TEST_F(DocShell, StreamNameAndClassFollowTheFormat)
{
    ZimDrawDocShell* doc = NewDoc();
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(QImage(8, 6, QImage::Format_RGB32)), true));
    const std::string v4 = Tmp("v4.zim"), v3 = Tmp("v3.zim");
    ASSERT_TRUE(doc->DoSaveAs(v4));
    ASSERT_TRUE(doc->DoSaveAs(v3, ZIM_FORMAT_3450));
    // Besides the CompObj stream there is one document stream, whose name depends on the format.
    // The "\x01" is how Python's repr prints the control character at the start of that stream's
    // name.
    EXPECT_EQ(OleListing(v4), "447BB8A0-41FB-11D0-89CA-008029E4B0B1\n"
                              "['\\x01CompObj', 'RavexDocument 4.0']\n");
    EXPECT_EQ(OleListing(v3), "EA60C941-2C6C-101C-8E2C-00001B4CC711\n"
                              "['\\x01CompObj', 'RavexDocument']\n");
    // Both read back, by their class.
    for (const std::string& path : {v4, v3}) {
        ZimDrawDocShell* again = NewDoc();
        // Each file loads into a new shell, keeps the 8 x 6 size, and is not marked modified
        // straight after loading.
        ASSERT_TRUE(again->DoLoad(path)) << path;
        EXPECT_EQ(again->GetDocument()->GetPixSize(), Size(8, 6)) << path;
        EXPECT_FALSE(again->IsModified());
    }
}

// One storage gets a 3 x 3 document in the ZIM_STREAM_3450 stream, a 5 x 4 one in ZIM_STREAM_3580,
// and an unrelated stream. Loading it gives 5 x 4, so the 3580 stream is the one read when both
// exist.
TEST_F(DocShell, LoadPrefersTheNewStreamAndTakesAStorageWithoutOne)
{
    const std::string path = Tmp("both.zim");
    {
        QkRef<QkStorage> storage(new QkStorage(path, STREAM_READWRITE | STREAM_TRUNC));
        ZimDrawDocShell a, b;
        ASSERT_TRUE(a.GetDocument()->SetGraphic(Graphic(QImage(3, 3, QImage::Format_RGB32))));
        ASSERT_TRUE(b.GetDocument()->SetGraphic(Graphic(QImage(5, 4, QImage::Format_RGB32))));
        *storage->OpenStream(String(ZIM_STREAM_3450), STREAM_READWRITE) << *a.GetDocument();
        *storage->OpenStream(String(ZIM_STREAM_3580), STREAM_READWRITE) << *b.GetDocument();
        storage->OpenStream(String("Other"), STREAM_READWRITE)->WriteString("x");
        // The QkRef goes out of scope at the closing brace, so the storage is released before
        // DoLoad opens the file.
        ASSERT_TRUE(storage->Commit());
    }
    ZimDrawDocShell* doc = NewDoc();
    ASSERT_TRUE(doc->DoLoad(path));
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(5, 4));

    // A storage that holds only the unrelated stream still loads successfully. It leaves no valid
    // image and reports no error.
    const std::string none = Tmp("none.zim");
    {
        QkRef<QkStorage> storage(new QkStorage(none, STREAM_READWRITE | STREAM_TRUNC));
        storage->OpenStream(String("Other"), STREAM_READWRITE)->WriteString("x");
        ASSERT_TRUE(storage->Commit());
    }
    ZimDrawDocShell* empty = NewDoc();
    ASSERT_TRUE(empty->DoLoad(none));
    EXPECT_FALSE(empty->GetDocument()->HasValidImage());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DocShell, FailedLoadKeepsTheDocumentAndItsView)
{
    const std::string path = Tmp("bad.zim");
    {
        QkRef<QkStorage> storage(new QkStorage(path, STREAM_READWRITE | STREAM_TRUNC));
        // The 3580 stream holds plain text, so reading it as a document fails.
        storage->OpenStream(String(ZIM_STREAM_3580), STREAM_READWRITE)
            ->WriteString("not a picture");
        ASSERT_TRUE(storage->Commit());
    }
    ZimDrawDocShell* doc = NewDoc();
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(QImage(4, 4, QImage::Format_RGB32)), true));
    ZimDrawDocument* before = doc->GetDocument();
    // A view is connected here so the second half can check that a load replaces the document
    // under it.
    ZimDrawViewShell view(nullptr, doc);
    doc->GetUndoManager()->SetRepeatTarget(nullptr);
    // The failed load keeps the same document object and reports exactly one error,
    // ZIM_ERR_STREAM_FORMAT.
    EXPECT_FALSE(doc->Load(new QkStorage(path, STREAM_STD_READ)));
    EXPECT_EQ(doc->GetDocument(), before);
    EXPECT_EQ(errors, std::vector<uint32_t>{ZIM_ERR_STREAM_FORMAT});

    // A good load swaps the document under the connected view.
    ASSERT_TRUE(doc->DoSaveAs(Tmp("good.zim")));
    ASSERT_TRUE(doc->Load(new QkStorage(Tmp("good.zim"), STREAM_STD_READ)));
    // After the good load the view still belongs to this shell and shows the loaded 4 x 4 graphic.
    // The shell's pool is the pool of the document it now holds.
    EXPECT_EQ(view.GetDocShell(), doc);
    EXPECT_EQ(view.GetGraphic().GetSizePixel(), Size(4, 4));
    EXPECT_EQ(doc->GetPool(), &doc->GetDocument()->GetPool());
}

TEST_F(DocShell, ImportSaveReopenExportKeepsEveryPixel)
{
    // The cases are a PNG gradient, a GIF cut down to 32 colours, and a JPEG plasma with a fixed
    // seed so its pixels repeat between runs. The last is a PNG whose opacity comes from a white
    // sheet with a black rectangle from 4,3 to 11,9. copy_opacity turns that black into full
    // transparency.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool transparent;
    } cases[] = {
        {"ramp.png", {"-size", "23x17", "gradient:red-blue", "-depth", "8"}, false},
        {"ramp.gif", {"-size", "23x17", "gradient:yellow-navy", "-colors", "32"}, false},
        {"ramp.jpg", {"-size", "23x17", "plasma:fractal", "-seed", "7", "-quality", "85"}, false},
        {"hole.png",
         {"-size", "23x17", "gradient:red-blue", "(", "-size", "23x17", "xc:white", "-fill",
          "black", "-draw", "rectangle 4,3 11,9", ")", "-alpha", "off", "-compose", "copy_opacity",
          "-composite", "-depth", "8"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = MakePicture(c.name, c.args);
        ZimDrawDocShell* imported = NewDoc();
        ASSERT_TRUE(imported->DoLoad(source, String()));
        // Only the picture made with an alpha channel may give the document a mask.
        EXPECT_EQ(imported->GetDocument()->GetMask() != nullptr, c.transparent);
        const std::string saved = Tmp(std::string(c.name) + ".zim");
        ASSERT_TRUE(imported->DoSaveAs(saved));

        ZimDrawDocShell* reopened = NewDoc();
        ASSERT_TRUE(reopened->DoLoad(saved));
        const std::string exported = Tmp(std::string(c.name) + ".out.png");
        ASSERT_TRUE(reopened->DoExport(exported, String("PNG")));
        // Zero differing pixels means the import, save, reopen and export steps lost nothing. The
        // JPEG is compared with its own decoded pixels, not with the plasma before compression.
        EXPECT_EQ(Differences(source, exported), 0);
        if (c.transparent) {
            auto alphaMean = [](const std::string& path) {
                // "-alpha extract" turns the alpha channel into a grey picture, and "%[fx:mean]"
                // prints its mean. The two strings match only when the printed averages match.
                return Said({"/usr/bin/convert", path, "-alpha", "extract", "-format", "%[fx:mean]",
                             "info:"});
            };
            EXPECT_EQ(alphaMean(exported), alphaMean(source));
        }
    }
    // These checks cover all four cases together: no error codes and no message boxes anywhere in
    // the loop.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(BoxTexts().empty());
}

// Pictures far above Qt's default decoding limit (128 MB) save and open
// again with every pixel: the stream's PNG is read up to the engine's sides.
TEST_F(DocShell, LargePicturesSaveAndReopenWithEveryPixel)
{
    // 6000 x 6000 pixels at 4 bytes each is 144,000,000 bytes, already above 128 MB (134,217,728
    // bytes). 10000 x 8000 is 320,000,000 bytes.
    for (const Size size : {Size(6000, 6000), Size(10000, 8000)}) {
        SCOPED_TRACE(size.Width());
        // Every row differs from the next and every pixel from its
        // neighbours, yet the picture compresses well (the test stays quick).
        QImage picture(int(size.Width()), int(size.Height()), QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uint8_t* row = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                // Red is x mod 256 and green is y mod 256. Blue adds 16 for each 256-pixel column
                // block and 1 for each row block, kept to 8 bits. For example, x = 300 and y = 600
                // give red 44, green 88 and blue 1 * 16 + 2 = 18.
                row[3 * x] = uint8_t(x);
                row[3 * x + 1] = uint8_t(y);
                row[3 * x + 2] = uint8_t((x >> 8) * 16 + (y >> 8));
            }
        }
        // Both sizes use the same path, so the second save writes over the first file.
        const std::string path = Tmp("large.zim");
        {
            ZimDrawDocShell* doc = NewDoc();
            ASSERT_TRUE(doc->ReplaceGraphic(Graphic(picture), true));
            ASSERT_TRUE(doc->DoSaveAs(path));
            // The saved document is closed before reopening, so only one of the two large
            // documents is open at a time.
            app->CloseDocument(*doc);
        }
        ZimDrawDocShell* reopened = NewDoc();
        ASSERT_TRUE(reopened->DoLoad(path));
        const QImage back =
            reopened->GetDocument()->GetGraphic().GetImage().convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(back.size(), picture.size());
        // This counts rows that differ, not pixels.
        int differing = 0;
        for (int y = 0; y < back.height(); ++y)
            differing += std::memcmp(back.constScanLine(y), picture.constScanLine(y),
                                     size_t(3 * back.width())) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ";
        app->CloseDocument(*reopened);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(BoxTexts().empty());
}

// A camera-sized photograph (45 MP, above Qt's default limit) imports whole.
TEST_F(DocShell, CameraSizedPngImports)
{
    // A 5 x 3 tile of known colours, repeated by ImageMagick over the picture.
    const std::string tile = Tmp("tile.ppm");
    // Binary PPM header: 5 wide, 3 high, channel maximum 255. It is followed by 15 RGB triples,
    // row by row. char() keeps the low byte, so a value such as 40 * 4 = 160 is written as that
    // byte.
    std::string ppm = "P6\n5 3\n255\n";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ppm += {char(40 * x), char(90 * y), char(17 * (x + y))};
    {
        // The file is opened in binary mode so the pixel bytes are written unchanged.
        FILE* f = fopen(tile.c_str(), "wb");
        fwrite(ppm.data(), 1, ppm.size(), f);
        fclose(f);
    }
    const std::string photo =
        MakePicture("photo.png", {"-size", "8256x5504", "tile:" + tile, "-depth", "8"});
    ZimDrawDocShell* doc = NewDoc();
    ASSERT_TRUE(doc->DoLoad(photo, String()));
    const QImage image =
        doc->GetDocument()->GetGraphic().GetImage().convertToFormat(QImage::Format_RGB32);
    // "tile:" repeats the 5 x 3 tile over 8256 x 5504 = 45,441,024 pixels, which is 181,764,096
    // bytes at 4 bytes per pixel.
    ASSERT_EQ(image.size(), QSize(8256, 5504));
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Each pixel must equal the tile entry at (x mod 5, y mod 3). For example, pixel (7,
            // 4) maps to tile (2, 1), which is qRgb(80, 90, 51).
            const int tx = x % 5, ty = y % 3;
            wrong += row[x] != qRgb(40 * tx, 90 * ty, 17 * (tx + ty));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(BoxTexts().empty());
    app->CloseDocument(*doc);
}

// A picture wider than the engine takes is refused as too big (not as a
// wrong format); one whose file ends early is imported with a warning.
TEST_F(DocShell, TooBigAndIncompletePicturesTellTheUserWhy)
{
    // ImageMagick's policy caps sides at 16K: these two are written by Qt.
    auto redPng = [this](const std::string& name, int width) {
        // Qt writes these two PNGs directly, and they are filled red so they compress to small
        // files.
        QImage red(width, 2, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        EXPECT_TRUE(red.save(QString::fromStdString(Tmp(name)), "PNG"));
        return Tmp(name);
    };
    ZimDrawDocShell* doc = NewDoc();
    // A width of 65536 is refused with one box saying the picture is too large. No code reaches
    // the error handler, and the document is left without an image.
    EXPECT_FALSE(doc->DoLoad(redPng("wide.png", 65536), String()));
    EXPECT_TRUE(errors.empty()) << "no wrong-format error";
    EXPECT_EQ(BoxTexts(), std::vector<String>{String("The picture is too large.")});
    EXPECT_FALSE(doc->GetDocument()->HasValidImage());
    BoxTexts().clear();

    // The engine's own largest side still imports.
    ZimDrawDocShell* fits = NewDoc();
    // A width of 65535 imports at full size, so the limit lies between these two widths.
    ASSERT_TRUE(fits->DoLoad(redPng("widest.png", 65535), String()));
    EXPECT_EQ(fits->GetDocument()->GetPixSize(), Size(65535, 2));
    EXPECT_TRUE(BoxTexts().empty());

    const std::string whole = MakePicture(
        "whole.jpg", {"-size", "64x48", "plasma:fractal", "-seed", "3", "-quality", "90"});
    std::string bytes = qk::test::ReadFile(whole);
    // Keeping half of the JPEG's bytes cuts it off in the middle of its data. The import still
    // succeeds at the full 64 x 48 size, with one warning box.
    bytes.resize(bytes.size() / 2);
    const std::string cut = Tmp("cut.jpg");
    qk::test::WriteFile(cut, bytes);
    ZimDrawDocShell* cutDoc = NewDoc();
    ASSERT_TRUE(cutDoc->DoLoad(cut, String()));
    EXPECT_EQ(cutDoc->GetDocument()->GetPixSize(), Size(64, 48));
    EXPECT_EQ(BoxTexts(),
              std::vector<String>{String("The picture is incomplete: its file ends early, and the "
                                         "missing part has been filled in.")});
    BoxTexts().clear();
    // The whole file imports without a word.
    ZimDrawDocShell* wholeDoc = NewDoc();
    // The uncut file shows no box, and no error code was reported at any point in this test.
    ASSERT_TRUE(wholeDoc->DoLoad(whole, String()));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DocShell, FilterErrorsAreShownByTheTable)
{
    ZimDrawDocShell* doc = NewDoc();
    // A file that is no picture of its format: the error handler, no box.
    const std::string junk = Tmp("junk.png");
    {
        FILE* f = fopen(junk.c_str(), "w");
        fputs("no picture here", f);
        fclose(f);
    }
    Graphic g;
    // A file that is not a picture returns 2 and sends code 525 to the handler. No box is shown,
    // and the shell's own error stays 0.
    EXPECT_EQ(doc->DoImportExport(junk, g, ZIM_IMPORT, String("PNG")), 2);
    EXPECT_EQ(errors, std::vector<uint32_t>{525});
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(doc->GetError(), 0u);
    // A file that cannot be opened: box 30079.
    EXPECT_EQ(doc->DoImportExport(Tmp("missing.png"), g, ZIM_IMPORT, String()), 1);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "The picture file could not be opened.");
    // Through the host: the import fails with 2321 and the document stays empty.
    EXPECT_FALSE(doc->DoLoad(junk, String("PNG")));
    EXPECT_EQ(doc->GetError(), ZIM_ERR_WRONGFORMAT);
    EXPECT_FALSE(doc->GetDocument()->HasValidImage());
    // Exporting an empty document fails.
    EXPECT_FALSE(doc->DoExport(Tmp("empty.png"), String("PNG")));
}

TEST_F(DocShell, ReplaceGraphicMarksModifiedFromTheSecondPicture)
{
    ZimDrawDocShell* doc = NewDoc();
    // An empty graphic is refused and reports ZIM_ERR_WRONGFORMAT once. The first real picture in
    // a new shell leaves it unmodified, and the second one marks it modified.
    EXPECT_FALSE(doc->ReplaceGraphic(Graphic(), true));
    EXPECT_EQ(errors, std::vector<uint32_t>{ZIM_ERR_WRONGFORMAT});
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(QImage(4, 3, QImage::Format_RGB32)), true));
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(QImage(6, 2, QImage::Format_RGB32)), true));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(6, 2));

    // Unsaved changes keep the flag; after saving it may go.
    doc->GetDocument()->SetChanged(false);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->DoSaveAs(Tmp("r.zim")));
    doc->GetDocument()->SetChanged(true);
    doc->GetDocument()->SetChanged(false);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
} // namespace zim::test

namespace zim::test {
namespace {

using namespace qk;

TEST_F(DocShell, DrawsThePictureForContainers)
{
    ZimDrawDocShell* doc = NewDoc();
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 0));
    // A 40 x 20 picture is drawn on a 100 x 100 white device, so the rows above and below the
    // picture stay white.
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(picture), true));
    doc->SetVisArea(Rectangle(Point(0, 0), Size(100, 100)));
    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(100, 100)));
    dev.SetBackground(COL_WHITE);
    dev.Erase();
    // The thumbnail keeps the 2:1 shape: 100 x 50, centred.
    doc->Draw(&dev, nullptr, ASPECT_THUMBNAIL);
    // A 100 x 50 thumbnail centred on 100 rows covers rows 25 to 74, so row 10 is white, rows 30
    // and 70 are red, and row 80 is white.
    EXPECT_EQ(dev.GetPixel(Point(50, 10)), COL_WHITE);
    EXPECT_EQ(dev.GetPixel(Point(50, 30)), COL_RED);
    EXPECT_EQ(dev.GetPixel(Point(50, 70)), COL_RED);
    EXPECT_EQ(dev.GetPixel(Point(50, 80)), COL_WHITE);
    // The content fills the visible area.
    dev.Erase();
    // With the content aspect even the corner pixel at (99, 99) is red.
    doc->Draw(&dev, nullptr, ASPECT_CONTENT);
    EXPECT_EQ(dev.GetPixel(Point(50, 10)), COL_RED);
    EXPECT_EQ(dev.GetPixel(Point(99, 99)), COL_RED);
}

TEST_F(DocShell, RegistryRecordAndClass)
{
    ZimDrawDocShell* doc = NewDoc();
    QkRegInfo info;
    doc->FillRegInfo(&info);
    EXPECT_EQ(info.aTypeName, "RavexDocument");
    EXPECT_EQ(info.nMajorVersion, 4);
    EXPECT_EQ(info.nMinorVersion, 0);
    EXPECT_EQ(info.aDescription, "Picture");
    EXPECT_EQ(info.nIconIndex, 4);
    QkGlobalName id;
    String app, full, shortName;
    uint32_t clip = 0;
    doc->FillClass(&id, &clip, &app, &full, &shortName, ZIM_FORMAT_3450);
    // The class for ZIM_FORMAT_3450 is the id that ZimModuleDummy::GetID gives for 3450.
    EXPECT_EQ(id, ZimModuleDummy::GetID(3450));
    EXPECT_EQ(app, "Zimage 3.1");
    EXPECT_EQ(full, "Picture document 3.1");
    EXPECT_EQ(shortName, "Picture");
    EXPECT_EQ(doc->GetGlobalName().ToString(), "{A6FB71E0-6D67-11D0-89CE-008029E4B0B1}");
}

TEST_F(DocShell, NewPictureDialog)
{
    const struct {
        uint16_t entry;
        uint16_t bits;
    } depths[] = {{0, 1}, {1, 4}, {2, 8}, {3, 24}, {0xFFFF, 24}};
    for (const auto& c : depths)
        EXPECT_EQ(ZimNewDlg::ColorDepthOf(c.entry), c.bits) << c.entry;

    ZimNewDlg dlg(nullptr);
    ASSERT_TRUE(dlg.IsValid()) << dlg.GetError();
    EXPECT_EQ(dlg.GetWidth(), 256);
    EXPECT_EQ(dlg.GetHeight(), 256);
    EXPECT_EQ(dlg.GetColorDepth(), 8);
    // The frame is used when there is one, otherwise the widget. It is shown so that grab()
    // renders it, and the picture is saved in the test binary directory.
    QWidget* w = dlg.GetFrame() ? dlg.GetFrame() : dlg.GetQWidget();
    w->show();
    w->grab().toImage().save(
        QString::fromStdString(std::string(QK_TEST_BIN_DIR) + "/zim_newpicture.png"));
    w->hide();
    // Clicking CREATE closes the dialog with RET_OK.
    dlg.GetControl<Button>(ZimNewDlg::CREATE)->Click();
    EXPECT_EQ(dlg.GetResult(), RET_OK);
}

} // namespace
} // namespace zim::test
