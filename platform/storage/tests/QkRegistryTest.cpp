// Per-user registry: entries are created once and then kept.
#include "platform/storage/QkRegistry.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qk {
namespace {

// The first call asks without creating, so a missing key gives false and leaves `missing` as it
// was; the second call creates the key with `value`. Later calls that create return the stored
// value instead of writing their own.
TEST(QkRegistry, CreatesOnceAndKeepsExistingEntries)
{
    test::TempDir dir;
    QkRegistry reg(dir.File("reg.ini"));
    String value = "/usr/bin/helpviewer";
    String missing = "untouched";
    EXPECT_FALSE(reg.GetEntry("ZHelp\\Server", false, missing));
    EXPECT_EQ(missing, "untouched");
    EXPECT_TRUE(reg.GetEntry("ZHelp\\Server", true, value));

    // A second program asks with its own file name: the first one stays.
    QkRegistry other(dir.File("reg.ini"));
    String asked = "/opt/other";
    EXPECT_TRUE(other.GetEntry("zhelp\\server", true, asked));
    EXPECT_EQ(asked, "/usr/bin/helpviewer");

    String top = "1";
    EXPECT_TRUE(reg.GetEntry("Plain", true, top));
    // Empty names, empty parts around a backslash, a doubled backslash, and names holding "=" or
    // brackets are refused. The final file content shows that none of them was written.
    for (const char* bad : {"", "A\\", "\\B", "A\\\\B", "A\\B=C", "[A]\\B"}) {
        String v = "x";
        EXPECT_FALSE(reg.GetEntry(bad, true, v)) << bad;
    }
    String multi = "two\nlines";
    // A value with a line break is refused too, so it never splits into two lines of the file.
    EXPECT_FALSE(reg.GetEntry("ZHelp\\Multi", true, multi));

    // The key without a backslash lands above any section. Each entry appears once, in the case it
    // was first written, with the order of creation kept.
    EXPECT_EQ(dir.Read("reg.ini"), "Plain=1\n[ZHelp]\nServer=/usr/bin/helpviewer\n");
}

TEST(QkRegistry, PerUserFileUnderConfigHome)
{
    test::TempDir dir;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because a later setenv may overwrite the string that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    QkRegistry reg;
    EXPECT_EQ(reg.GetFileName(), dir.File("qkregistry.ini"));
    String v = "x";
    EXPECT_TRUE(reg.GetEntry("ZHelp\\Server", true, v));
    // The variable is put back, or removed if it was unset, so later tests see the environment as
    // it was.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace qk
