// Graphic import: sizes of PNG, GIF and JPEG pictures that ImageMagick
// writes, format told from the content, damaged data and transparency.
#include "platform/controls/GraphicFilter.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <QColor>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>

namespace qk {
namespace {

namespace fs = std::filesystem;

// Runs an external program and keeps only its exit code, so 0 means success.
int run(const std::vector<std::string>& argv)
{
    return qk::test::RunProgram(argv).exitCode;
}

class GraphicFilterTest : public ::testing::Test {
protected:
    // Qt needs argc and argv to outlive the application, hence the statics. The application is
    // created once per suite and only when none exists yet.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "qkcontrols_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            app = new QGuiApplication(argc, argv);
    }
    static inline QGuiApplication* app = nullptr;
    // Each test gets its own temporary directory. dir must be declared after tmp, because members
    // are initialised in declaration order and dir reads tmp.
    const qk::test::TempDir tmp{"qkgraphic"};
    const fs::path dir = tmp.Path();
};

TEST_F(GraphicFilterTest, SizesOfPictureFiles)
{
    struct Case {
        const char* name; // the extension tells ImageMagick the format
        int w, h;
    };
    for (const Case c : {Case{"a.png", 37, 21}, Case{"b.gif", 5, 90}, Case{"c.jpg", 64, 48}}) {
        const std::string path = (dir / c.name).string();
        // convert writes a solid red picture of c.w by c.h in the format its extension names.
        ASSERT_EQ(run({"convert", "-size", std::to_string(c.w) + "x" + std::to_string(c.h),
                       "xc:red", path}),
                  0)
            << "ImageMagick's convert is needed";
        // Same bytes under a misleading name: the content decides.
        const std::string renamed = path + ".txt";
        fs::rename(path, renamed);
        // The file is read under its .txt name, so the filter has to recognise the format from the
        // bytes alone.
        QkFileStream in(renamed, STREAM_STD_READ);
        GraphicFilter filter;
        Graphic g;
        EXPECT_EQ(filter.ImportGraphic(g, in), GRFILTER_OK) << c.name;
        EXPECT_EQ(g.GetSizePixel(), Size(c.w, c.h)) << c.name;
    }
}

TEST_F(GraphicFilterTest, DamagedOrEmptyDataGivesAnEmptyGraphic)
{
    // Each of the three inputs is empty or too short or damaged to decode. Each must fail with a
    // format error and leave the graphic empty.
    for (const std::string& bytes :
         {std::string(), std::string("\x89PNG\r\n\x1a\n garbage", 17), std::string("GIF89a")}) {
        QkMemoryStream in(bytes.data(), bytes.size());
        Graphic g;
        EXPECT_EQ(GraphicFilter().ImportGraphic(g, in), GRFILTER_FORMATERROR);
        EXPECT_TRUE(g.IsEmpty());
    }
}

// Too big, cut short and whole pictures that ImageMagick writes.
TEST_F(GraphicFilterTest, TooBigAndIncompletePictures)
{
    const std::string wide = (dir / "wide.png").string(), photo = (dir / "p.jpg").string();
    // ImageMagick's policy caps sides at 16K: Qt writes the wide one.
    QImage red(65536, 1, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(wide), "PNG"));
    ASSERT_EQ(run({"/usr/bin/convert", "-size", "64x48", "plasma:fractal", "-seed", "3", photo}),
              0);
    // The whole JPEG is kept as bytes, so the cases below can cut it at two thirds, inside the
    // scan, or at 100 bytes, inside the header.
    const std::string jpeg = qk::test::ReadFile(photo);
    const struct {
        const char* what;
        std::string bytes;
        GraphicFilterError result;
        bool incomplete;
    } cases[] = {
        {"wider than the largest side", qk::test::ReadFile(wide), GRFILTER_TOOBIG, false},
        {"whole JPEG", jpeg, GRFILTER_OK, false},
        {"JPEG cut in its scan", jpeg.substr(0, jpeg.size() * 2 / 3), GRFILTER_OK, true},
        {"JPEG cut in its header", jpeg.substr(0, 100), GRFILTER_FORMATERROR, false},
    };
    for (const auto& c : cases) {
        QkMemoryStream in(c.bytes.data(), c.bytes.size());
        GraphicFilter filter;
        Graphic g;
        EXPECT_EQ(filter.ImportGraphic(g, in), c.result) << c.what;
        EXPECT_EQ(filter.IsIncomplete(), c.incomplete) << c.what;
        // A graphic is expected exactly when the result is OK. The JPEG cut in its scan is
        // therefore still imported, only flagged as incomplete.
        EXPECT_EQ(g.IsEmpty(), c.result != GRFILTER_OK) << c.what;
    }
}

TEST_F(GraphicFilterTest, MagentaBecomesTransparent)
{
    QImage img(2, 1, QImage::Format_RGB32);
    // Pixel 0 is magenta and pixel 1 is not, so only pixel 0 should lose its alpha, down to 0,
    // while pixel 1 stays at 255.
    img.setPixel(0, 0, qRgb(255, 0, 255));
    img.setPixel(1, 0, qRgb(1, 2, 3));
    Graphic g(img);
    g.SetTransparentColor(COL_MAGENTA);
    EXPECT_EQ(qAlpha(g.GetImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(g.GetImage().pixel(1, 0)), 255);
}

TEST_F(GraphicFilterTest, PngToBmpThroughFormatNumbersWithProgress)
{
    const std::string png = (dir / "in.png").string(), bmp = (dir / "out.bmp").string();
    ASSERT_EQ(run({"/usr/bin/convert", "-size", "40x30", "gradient:red-blue", "-depth", "8", png}),
              0);
    GraphicFilter filter;
    // Import formats are looked up by short name, export formats also by a long description.
    // Unknown names give GRFILTER_FORMAT_NOTFOUND.
    const uint16_t pngFormat = filter.GetImportFormatNumber("png");
    const uint16_t bmpFormat = filter.GetExportFormatNumber("BMP - Windows Bitmap");
    ASSERT_NE(pngFormat, GRFILTER_FORMAT_NOTFOUND);
    ASSERT_NE(bmpFormat, GRFILTER_FORMAT_NOTFOUND);
    EXPECT_EQ(filter.GetImportFormatShortName(pngFormat), "PNG");
    EXPECT_EQ(filter.GetImportFormatNumber("jpeg"), filter.GetImportFormatNumber("JPG"));
    EXPECT_EQ(filter.GetExportWildcard(filter.GetExportFormatNumber("jpg")), "*.jpg;*.jpeg;*.jpe");
    EXPECT_EQ(filter.GetImportFormatNumber("nosuch"), GRFILTER_FORMAT_NOTFOUND);

    std::vector<uint16_t> percents;
    // The handler gets the filter as its argument and records each percentage it reports. This PNG
    // import is expected to report exactly 0, 50 and 100.
    filter.SetUpdatePercentHdl(Link([&](void* arg) {
        percents.push_back(static_cast<GraphicFilter*>(arg)->GetPercent());
        return 0L;
    }));
    Graphic g;
    ASSERT_EQ(filter.ImportGraphic(g, png, pngFormat), GRFILTER_OK);
    EXPECT_EQ(percents, (std::vector<uint16_t>{0, 50, 100}));
    ASSERT_EQ(filter.ExportGraphic(g, bmp, bmpFormat), GRFILTER_OK);
    // ImageMagick finds the same pixels in both files.
    EXPECT_EQ(run({"/usr/bin/compare", "-metric", "AE", png, bmp, "null:"}), 0);

    // The wrong format number for the data, a missing file, an abort.
    Graphic picture;
    // PNG data read under the GIF format number fails on the data. A number that names no format
    // fails before anything is read.
    EXPECT_EQ(filter.ImportGraphic(picture, png, filter.GetImportFormatNumber("gif")),
              GRFILTER_FORMATERROR);
    EXPECT_EQ(filter.ImportGraphic(picture, (dir / "none.png").string()), GRFILTER_OPENERROR);
    EXPECT_EQ(filter.ImportGraphic(picture, png, 999), GRFILTER_FORMATNOTSUPPORTED);
    // Aborts once progress reaches 50, so both the automatic-format import and the export stop
    // with GRFILTER_ABORT.
    filter.SetUpdatePercentHdl(Link([&](void* arg) {
        auto* f = static_cast<GraphicFilter*>(arg);
        if (f->GetPercent() == 50)
            f->Abort();
        return 0L;
    }));
    // The BMP from the successful export is removed first, so the exists check can tell whether
    // the aborted export wrote a file.
    fs::remove(bmp);
    ASSERT_EQ(filter.ImportGraphic(picture, png), GRFILTER_ABORT);
    EXPECT_EQ(filter.ExportGraphic(g, bmp, bmpFormat), GRFILTER_ABORT);
    EXPECT_FALSE(fs::exists(bmp)) << "an aborted export writes nothing";
    // An empty Link clears the handler before the last two exports.
    filter.SetUpdatePercentHdl(Link());
    EXPECT_EQ(filter.ExportGraphic(Graphic(), bmp, bmpFormat), GRFILTER_FORMATNOTSUPPORTED);
    // The parent directory does not exist, so writing fails with an I/O error rather than a format
    // error.
    EXPECT_EQ(filter.ExportGraphic(g, (dir / "no/such/dir.bmp").string(), bmpFormat),
              GRFILTER_IOERROR);
}

TEST_F(GraphicFilterTest, AnimationKeepsItsFramesAndTransparency)
{
    const std::string gif = (dir / "anim.gif").string();
    // Three frames; the first has a transparent left half.
    ASSERT_EQ(run({"/usr/bin/convert", "-size", "8x6", "(", "xc:red", "-alpha", "set", "-region",
                   "4x6+0+0", "-alpha", "transparent", "+region", ")", "xc:green", "xc:blue",
                   "-loop", "0", gif}),
              0);
    GraphicFilter filter;
    Graphic g;
    ASSERT_EQ(filter.ImportGraphic(g, gif), GRFILTER_OK);
    ASSERT_TRUE(g.IsAnimated());
    EXPECT_EQ(g.GetAnimation().Count(), 3u);
    // Mask index 1 marks a transparent pixel and 0 an opaque one: (0, 0) lies in the left half,
    // while (7, 5) stays opaque and red.
    const BitmapEx first = BitmapEx::FromAlpha(g.GetAnimation().Get(0).image);
    ASSERT_TRUE(first.IsTransparent());
    EXPECT_EQ(first.GetMask().pixelIndex(0, 0), 1) << "left half transparent";
    EXPECT_EQ(first.GetMask().pixelIndex(7, 5), 0);
    EXPECT_EQ(QColor(first.GetBitmap().pixel(7, 5)), QColor(Qt::red));
    EXPECT_EQ(g.GetSizePixel(), Size(8, 6)) << "the picture is the first frame";
}

} // namespace
} // namespace qk
