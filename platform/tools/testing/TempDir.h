// TempDir: a private scratch folder for one test (mkdtemp, mode 0700),
// removed with everything in it when the object goes (folders a test made
// unwritable included). Also the two file helpers every test needs:
// whole-file read and write.
#pragma once

#include <string>
#include <string_view>

namespace qk::test {

class TempDir {
public:
    // Makes "$TMPDIR/<prefix>-XXXXXX"; a failure is a fatal test failure.
    explicit TempDir(std::string_view prefix = "qktest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute path, without a trailing "/".
    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Path() + "/" + name; the file need not exist.
    [[nodiscard]] std::string File(std::string_view name) const;
    [[nodiscard]] std::string operator/(std::string_view name) const { return File(name); }
    // Writes `content` to File(name), creating folders on the way; answers the path.
    std::string Write(std::string_view name, std::string_view content) const;
    // The bytes of File(name), empty when it cannot be read.
    [[nodiscard]] std::string Read(std::string_view name) const;

private:
    std::string m_path;
};

// The whole file as bytes; empty when it cannot be read.
[[nodiscard]] std::string ReadFile(const std::string& path);
// Replaces the file with `content`, creating its folder when missing;
// answers whether every byte was written.
bool WriteFile(const std::string& path, std::string_view content);

} // namespace qk::test
