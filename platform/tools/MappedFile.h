// MappedFile: a whole file's bytes, read-only, mapped into memory (or read
// into memory where the file cannot be mapped), so a reader can walk and
// re-visit any part of it without a system call per access.
//
// The bytes are those of the file when it was opened. A program that cuts
// the file short in place while it is mapped makes the lost pages unreadable
// (SIGBUS); writers that respect the share locks of QkFileStream, and those
// that replace the file by renaming, cannot do that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps the file `fd` refers to (not taken over; may be closed after).
    // False with errno set when it can be neither mapped nor read.
    bool Open(int fd);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] std::string_view Bytes() const { return {m_data, m_size}; }
    [[nodiscard]] uint64_t Size() const { return m_size; }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false; // m_data is a mapping (else m_copy's bytes)
    bool m_open = false;
    std::vector<char> m_copy; // the bytes when mapping failed
};

} // namespace qk
