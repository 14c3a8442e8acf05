// SimpleFileArchive: the read side of the document archive, a ZIP file read
// through libzip.
//
// Invariants:
//  1. m_zip is either an open read-only libzip handle or null; when null,
//     m_error says why (missing file, access, not a ZIP file).
//  2. Every name asked for passes IsValidEntryName before libzip sees it, so
//     a name from a URL or a server can never address anything but an entry
//     of this archive's own tree.
//  3. An entry is read whole into memory only after its stated size has been
//     checked against MAX_ENTRY_SIZE, and the bytes read must match that size
//     (libzip also checks the CRC at the end of the entry).
#include "platform/archive/SimpleFileArchive.h"

#include "platform/tools/Assert.h"
#include "platform/tools/QkMemoryReadStream.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace qk {

namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

SimpleFileArchive::SimpleFileArchive(const String& path, uint16_t mode) : m_path(path), m_mode(mode)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        m_error = ErrCodeFromErrno(errno);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        m_error = ERRCODE_IO_ACCESSDENIED;
        return;
    }
    int zerr = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY, &zerr);
    if (m_zip == nullptr) {
        switch (zerr) {
        case ZIP_ER_NOENT: m_error = ERRCODE_IO_NOTEXISTS; break;
        case ZIP_ER_OPEN: m_error = ERRCODE_IO_ACCESSDENIED; break;
        default: m_error = ERRCODE_IO_GENERAL; break; // not a ZIP file, damaged
        }
    }
    QK_ASSERT((m_zip == nullptr) == (m_error != ERRCODE_NONE), "SimpleFileArchive",
              "an archive is open exactly when no error says why not");
}

SimpleFileArchive::~SimpleFileArchive()
{
    if (m_zip != nullptr)
        zip_discard(m_zip); // read-only: nothing to write back
}

bool SimpleFileArchive::IsValidEntryName(std::string_view name)
{
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

int64_t SimpleFileArchive::Locate(const String& name) const
{
    if (m_zip == nullptr || !IsValidEntryName(name))
        return -1;
    return zip_name_locate(m_zip, name.c_str(), 0);
}

bool SimpleFileArchive::HasFile(const String& name) const
{
    return Locate(name) >= 0;
}

std::unique_ptr<QkStream> SimpleFileArchive::GetFile(const String& name) const
{
    const int64_t index = Locate(name);
    if (index < 0)
        return nullptr;
    QK_ASSERT(IsValidEntryName(name), "SimpleFileArchive::GetFile",
              "only names inside the archive's tree reach libzip");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > MAX_ENTRY_SIZE)
        return nullptr;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_zip, uint64_t(index), 0));
    if (!file)
        return nullptr; // encrypted, unsupported method, damaged
    QK_ASSERT(st.size <= MAX_ENTRY_SIZE, "SimpleFileArchive::GetFile", "sizes are checked first");
    std::vector<uint8_t> bytes(static_cast<size_t>(st.size));
    uint64_t done = 0;
    while (done < st.size) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, st.size - done);
        if (got <= 0)
            return nullptr; // read error or CRC mismatch, or shorter than stated
        done += uint64_t(got);
    }
    char extra;
    if (zip_fread(file.get(), &extra, 1) != 0)
        return nullptr; // longer than stated, or the CRC check at the end failed
    return std::make_unique<QkMemoryReadStream>(std::move(bytes));
}

} // namespace qk
