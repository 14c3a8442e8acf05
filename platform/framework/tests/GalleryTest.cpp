// Gallery themes: files a user writes by hand are read, files we write are
// plain INI that Python's configparser reads.
#include "platform/framework/GalleryTheme.h"
#include "platform/framework/ZfxExplorer.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

using namespace qk;

namespace {

// Explorer whose current content is fixed at construction. The tests use it to see which live
// explorer answers GetCurrentContent.
class FixedExplorer : public ZfxExplorer {
public:
    explicit FixedExplorer(std::optional<ZfxExplorerContent> c) : m_content(std::move(c)) {}
    [[nodiscard]] std::optional<ZfxExplorerContent> GetCurrent() const override
    {
        return m_content;
    }

private:
    std::optional<ZfxExplorerContent> m_content;
};

} // namespace

// The ';' line is ignored. Only sections named Picture<n> with a File become entries; the name is
// matched without case, as in "picture2". A section without File is skipped. Relative files
// resolve against the theme's directory, absolute ones stay as written, and a missing Title falls
// back to the file name.
TEST(Gallery, HandWrittenThemeIsRead)
{
    const qk::test::TempDir dir;
    const std::string path = dir.Write("animals.gallery", "; my animals\n"
                                                          "[Theme]\n"
                                                          "Name=Animals\n"
                                                          "[Picture1]\n"
                                                          "File=cat.png\n"
                                                          "Title=Cat\n"
                                                          "[Other]\n"
                                                          "File=ignored.png\n"
                                                          "[Picture7]\n"
                                                          "Title=no file: skipped\n"
                                                          "[picture2]\n"
                                                          "File=/pics/dog.jpg\n");
    // Not a .gallery file, so ListThemes must not return it.
    dir.Write("notes.txt", "not a theme");
    GalleryTheme theme;
    ASSERT_TRUE(theme.Load(path));
    EXPECT_EQ(theme.GetName(), "Animals");
    ASSERT_EQ(theme.Count(), 2u);
    EXPECT_EQ(theme.GetEntry(0)->title, "Cat");
    EXPECT_EQ(theme.GetFilePath(0), dir / "cat.png");
    EXPECT_EQ(theme.GetEntry(1)->title, "dog.jpg");
    EXPECT_EQ(theme.GetFilePath(1), "/pics/dog.jpg");
    // An index past the end gives null and an empty path.
    EXPECT_EQ(theme.GetEntry(2), nullptr);
    EXPECT_EQ(theme.GetFilePath(2), "");
    EXPECT_EQ(GalleryTheme::ListThemes(String(dir.Path())), std::vector<String>{String(path)});

    GalleryTheme missing;
    // Load of a missing file fails and leaves the theme empty.
    EXPECT_FALSE(missing.Load(String(dir / "none.gallery")));
    EXPECT_EQ(missing.Count(), 0u);
}

TEST(Gallery, SavedThemeIsPlainIniAndRoundTrips)
{
    const qk::test::TempDir dir;
    GalleryTheme theme;
    theme.SetName("Flowers");
    theme.AddEntry("rose.png", "Red rose");
    // Saved without a title, so the written Title is the file name, as in "tulip.png=tulip.png".
    theme.AddEntry("tulip.png");
    theme.AddEntry("gone.png");
    // Removes "gone.png". The second call fails because index 2 no longer exists.
    EXPECT_TRUE(theme.RemoveEntry(2));
    EXPECT_FALSE(theme.RemoveEntry(2));
    const std::string path = dir / "flowers.gallery";
    ASSERT_TRUE(theme.Save(String(path)));
    // Python's configparser reads the file and prints the theme name, then File=Title for each
    // Picture section, joined by '|'.
    EXPECT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                                "import configparser, sys; c = configparser.ConfigParser(); "
                                "c.read(sys.argv[1]); "
                                "print(c['Theme']['Name'], *[c[s]['File'] + '=' + c[s]['Title'] "
                                "for s in c.sections() if s.startswith('Picture')], sep='|')",
                                path})
                  .output,
              "Flowers|rose.png=Red rose|tulip.png=tulip.png\n");
    GalleryTheme read;
    ASSERT_TRUE(read.Load(String(path)));
    ASSERT_EQ(read.Count(), 2u);
    EXPECT_EQ(read.GetEntry(0)->title, "Red rose");
    // Saving again over a longer file leaves nothing of it behind.
    read.RemoveEntry(1);
    // Save without an argument writes back to the path the theme was loaded from.
    ASSERT_TRUE(read.Save());
    GalleryTheme again;
    ASSERT_TRUE(again.Load(String(path)));
    // Only one entry is read back, so nothing of the earlier second section survived.
    EXPECT_EQ(again.Count(), 1u);
}

TEST(Gallery, NewestExplorerAnswersTheCurrentContent)
{
    // No explorer exists, so there is no current content.
    EXPECT_FALSE(ZfxExplorer::GetCurrentContent());
    auto first = std::make_unique<FixedExplorer>(ZfxExplorerContent{"a.gallery", 1});
    {
        FixedExplorer second(std::nullopt);
        // `second` is newest and has no content, so no content is reported even though `first` has
        // some.
        EXPECT_FALSE(ZfxExplorer::GetCurrentContent());
        first.reset(); // an older explorer going first leaves the newer one current
        EXPECT_EQ(ZfxExplorer::Get(), &second);
    }
    // With both gone, no explorer is current.
    EXPECT_EQ(ZfxExplorer::Get(), nullptr);
}
