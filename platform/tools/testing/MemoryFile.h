// MemoryFile: bytes in an anonymous in-memory file (memfd) that any code
// opening files by path can read through Path(), "/proc/self/fd/<n>". Fuzz
// targets hand their input to path-based readers this way without writing
// to disk for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qk::test {

class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the content; false when the file could not be made or written.
    bool Assign(const uint8_t* data, size_t size);
    // The path to open; "" when no file could be made.
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace qk::test
