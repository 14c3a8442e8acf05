// ZipExtractor: lists the entries of a ZIP file and extracts single entries
// into files, decrypting entries stored with the traditional ZIP encryption
// by a password.
#pragma once

#include "platform/tools/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct zip;

namespace qk {

enum class ZipExtractResult : uint8_t {
    OK,
    NOT_FOUND,    // no entry of that name (or a name SimpleFileArchive refuses)
    BAD_PASSWORD, // encrypted, and the password does not open it
    DAMAGED,      // unsupported method, read error, CRC mismatch, wrong size
    WRITE_FAILED, // the target exists, cannot be made, or the disk refused
};

class ZipExtractor {
public:
    // Opens the ZIP file at `path`; `password` opens encrypted entries (an
    // empty one opens only plain entries).
    ZipExtractor(const String& path, const String& password);
    ~ZipExtractor();
    ZipExtractor(const ZipExtractor&) = delete;
    ZipExtractor& operator=(const ZipExtractor&) = delete;

    [[nodiscard]] bool IsOpen() const { return m_zip != nullptr; }
    // The names of the file entries in archive order; folders (names ending
    // in "/") and empty names are left out.
    [[nodiscard]] std::vector<String> GetEntryNames() const;
    // Writes the entry's bytes into the new file `target` (made 0600; an
    // existing file or link is never opened). A failed extraction leaves no
    // file behind.
    [[nodiscard]] ZipExtractResult Extract(const String& name, const String& target) const;
    // Hands the entry's bytes in pieces to `sink` (false from it stops with
    // WRITE_FAILED).
    [[nodiscard]] ZipExtractResult Read(const String& name,
                                        const std::function<bool(const void*, size_t)>& sink) const;

private:
    zip* m_zip = nullptr; // owned, read-only
    String m_password;
};

} // namespace qk
