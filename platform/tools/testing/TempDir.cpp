// TempDir and the whole-file helpers.
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qk::test {

TempDir::TempDir(std::string_view prefix)
{
    // mkdtemp replaces the six X's in place, so tmpl must be writable and m_path takes it only on
    // success.
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        // ADD_FAILURE lets the test go on with an empty m_path, so the destructor removes nothing.
        ADD_FAILURE() << "cannot make a temporary folder from " << tmpl;
        return;
    }
    m_path = tmpl;
}

TempDir::~TempDir()
{
    if (m_path.empty())
        return;
    namespace fs = std::filesystem;
    // A folder a test left without write or search permission would keep
    // its entries; give every folder back to the owner first.
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryError; // a failure here must not end the walk
        // A link to a folder also reports is_directory; skipping it keeps permission changes
        // inside the temporary folder.
        if (it->is_directory(entryError) && !it->is_symlink(entryError))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entryError);
    }
    fs::remove_all(m_path, ec);
}

std::string TempDir::File(std::string_view name) const
{
    return m_path + "/" + std::string(name);
}

std::string TempDir::Write(std::string_view name, std::string_view content) const
{
    const std::string path = File(name);
    // A failed write marks the test failed, yet the path is still answered.
    EXPECT_TRUE(WriteFile(path, content)) << path;
    return path;
}

std::string TempDir::Read(std::string_view name) const
{
    return ReadFile(File(name));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives a failed stream and so empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::string& path, std::string_view content)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name has no parent and creates nothing; a create_directories error is ignored and
    // shows as the open failing.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    // After close the stream state covers open, write and close failures.
    return static_cast<bool>(out);
}

} // namespace qk::test
