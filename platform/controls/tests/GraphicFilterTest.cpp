// Graphic import: sizes of PNG, GIF and JPEG pictures that ImageMagick
// writes, format told from the content, damaged data and transparency.
#include "platform/controls/GraphicFilter.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace qk {
namespace {

namespace fs = std::filesystem;

int run(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GraphicFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "qkcontrols_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            app = new QGuiApplication(argc, argv);
    }
    static inline QGuiApplication* app = nullptr;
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
        ASSERT_EQ(run({"convert", "-size", std::to_string(c.w) + "x" + std::to_string(c.h),
                       "xc:red", path}),
                  0)
            << "ImageMagick's convert is needed";
        // Same bytes under a misleading name: the content decides.
        const std::string renamed = path + ".txt";
        fs::rename(path, renamed);
        QkFileStream in(renamed, STREAM_STD_READ);
        GraphicFilter filter;
        Graphic g;
        EXPECT_EQ(filter.ImportGraphic(g, in), GRFILTER_OK) << c.name;
        EXPECT_EQ(g.GetSizePixel(), Size(c.w, c.h)) << c.name;
    }
}

TEST_F(GraphicFilterTest, DamagedOrEmptyDataGivesAnEmptyGraphic)
{
    for (const std::string& bytes :
         {std::string(), std::string("\x89PNG\r\n\x1a\n garbage", 17), std::string("GIF89a")}) {
        QkMemoryStream in(bytes.data(), bytes.size());
        Graphic g;
        EXPECT_EQ(GraphicFilter().ImportGraphic(g, in), GRFILTER_FORMATERROR);
        EXPECT_TRUE(g.IsEmpty());
    }
}

TEST_F(GraphicFilterTest, MagentaBecomesTransparent)
{
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 255));
    img.setPixel(1, 0, qRgb(1, 2, 3));
    Graphic g(img);
    g.SetTransparentColor(COL_MAGENTA);
    EXPECT_EQ(qAlpha(g.GetImage().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(g.GetImage().pixel(1, 0)), 255);
}

} // namespace
} // namespace qk
