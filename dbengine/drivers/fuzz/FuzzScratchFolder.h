// FuzzScratchFolder: the private folder a driver fuzz target keeps its table
// files in for the whole run: in /dev/shm when it is there (a file written
// per input then costs no disk), else in $TMPDIR; removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace qk::fuzz {

class FuzzScratchFolder {
public:
    FuzzScratchFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qkdb-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort(); // no place for the table files: nothing to fuzz
        m_path = pattern;
    }
    ~FuzzScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Replaces the file `name` in the folder with `bytes`.
    void Write(std::string_view name, const void* bytes, size_t size) const
    {
        std::ofstream out(m_path + "/" + std::string(name), std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), std::streamsize(size));
    }

private:
    std::string m_path;
};

} // namespace qk::fuzz
