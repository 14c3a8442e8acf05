// Tests of the module search against what the loader itself has loaded.
#include "platform/tools/ModuleSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using qk::ModuleSearch;
using qk::String;
namespace fs = std::filesystem;

namespace {

// Returns an address inside this program, the module every search in these tests starts from.
const void* InThisProgram()
{
    return reinterpret_cast<const void*>(&InThisProgram);
}

String Canonical(const std::string& path)
{
    // With an error_code, canonical returns an empty path instead of throwing when the path does
    // not exist.
    std::error_code ec;
    return String(fs::canonical(path, ec).string());
}

// The canonical folder of the file at `path`.
String CanonicalFolder(const std::string& path)
{
    return Canonical(fs::path(path).parent_path().string());
}

} // namespace

TEST(ModuleSearch, FolderOfTheProgramAndOfALoadedLibrary)
{
    // The program's own address must map to the folder of /proc/self/exe; getpid's address lies in
    // libc, so its folder must match the folder of the loaded libc path.
    EXPECT_EQ(ModuleSearch::FolderOf(InThisProgram()),
              fs::canonical("/proc/self/exe").parent_path().string());

    const String libc = ModuleSearch::LoadedPath("libc.so.6");
    ASSERT_FALSE(libc.empty());
    EXPECT_EQ(Canonical(ModuleSearch::FolderOf(reinterpret_cast<const void*>(&::getpid))),
              CanonicalFolder(libc));

    // A null address yields an empty folder, and LoadedPath needs the exact file name, so a prefix
    // does not match.
    EXPECT_EQ(ModuleSearch::FolderOf(nullptr), "");
    EXPECT_EQ(ModuleSearch::LoadedPath("libnosuchlibrary.so"), "");
    EXPECT_EQ(ModuleSearch::LoadedPath("libc.so"), ""); // the whole file name must match
}

TEST(ModuleSearch, BareNamesAreFoundWhereTheLoaderLooks)
{
    const std::vector<String> folders = ModuleSearch::SearchFolders(InThisProgram());
    ASSERT_FALSE(folders.empty());
    // The loader's default folders hold the C library it loaded.
    const String libcFolder = CanonicalFolder(ModuleSearch::LoadedPath("libc.so.6"));
    // Folders are compared canonically because the loader's folder and the search list may name
    // one place through links.
    EXPECT_TRUE(std::any_of(folders.begin(), folders.end(),
                            [&](const String& f) { return Canonical(f) == libcFolder; }));

    const String libc = ModuleSearch::Find("libc.so.6", InThisProgram());
    EXPECT_TRUE(libc.starts_with("/")) << libc;
    EXPECT_TRUE(fs::is_regular_file(std::string(libc)));
    EXPECT_TRUE(ModuleSearch::CanFind("libc.so.6", InThisProgram()));
}

TEST(ModuleSearch, PathsStandAndMissingNamesAreLeftToTheLoader)
{
    struct Case {
        const char* file;
        const char* found;
        bool canFind;
    };
    // A name with a slash is returned as given whether it exists or not, and an unfound bare name
    // is returned unchanged; CanFind is true only for an existing file, not a folder.
    const Case cases[] = {
        {"/proc/self/exe", "/proc/self/exe", true},
        {"/nonexistent/libx.so", "/nonexistent/libx.so", false},
        {"libnosuchlibrary.so", "libnosuchlibrary.so", false},
        {"/proc/self", "/proc/self", false}, // a folder is no library
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModuleSearch::Find(c.file, InThisProgram()), c.found) << c.file;
        EXPECT_EQ(ModuleSearch::CanFind(c.file, InThisProgram()), c.canFind) << c.file;
    }
}
