// SimpleFileArchive: the document archive, a ZIP file read and written
// through libzip.
//
// Changes live in libzip's handle until it is closed; zip_close writes a
// temporary file in the archive's folder and renames it over the archive, so
// the file on disk is never half-written. Positions count live entries only
// (libzip keeps deleted ones until the close).
//
// Invariants:
//  1. m_zip is either an open libzip handle (read-only unless the mode has
//     STREAM_WRITE) or null; when null, m_error says why (missing file,
//     access, not a ZIP file).
//  2. Every name asked for passes IsValidEntryName before libzip sees it, so
//     a name from a URL or a server can never address anything but an entry
//     of this archive's own tree.
//  3. An entry is read whole into memory only after its stated size has been
//     checked against MAX_ENTRY_SIZE, and the bytes read must match that size
//     (libzip also checks the CRC at the end of the entry).
#include "platform/archive/SimpleFileArchive.h"

#include "platform/tools/Assert.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/QkMemoryReadStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    Open();
}

void SimpleFileArchive::Open()
{
    m_error = ERRCODE_NONE;
    const bool write = (m_mode & STREAM_WRITE) != 0;
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) {
        if (!write || errno != ENOENT || (m_mode & STREAM_NOCREATE)) {
            m_error = ErrCodeFromErrno(errno);
            return;
        }
    } else if (S_ISDIR(st.st_mode)) {
        m_error = ERRCODE_IO_ACCESSDENIED;
        return;
    }
    int zerr = 0;
    m_zip = zip_open(m_path.c_str(), write ? ZIP_CREATE : ZIP_RDONLY, &zerr);
    if (m_zip == nullptr) {
        switch (zerr) {
        case ZIP_ER_NOENT: m_error = ERRCODE_IO_NOTEXISTS; break;
        case ZIP_ER_OPEN: m_error = ERRCODE_IO_ACCESSDENIED; break;
        default: m_error = ERRCODE_IO_GENERAL; break; // not a ZIP file, damaged
        }
    }
    QK_ASSERT((m_zip == nullptr) == (m_error != ERRCODE_NONE), "SimpleFileArchive",
              "an archive is open exactly when no error says why not (1)");
}

SimpleFileArchive::~SimpleFileArchive()
{
    if (m_zip == nullptr)
        return;
    if (m_changed && zip_close(m_zip) == 0)
        return;
    if (m_changed)
        DebugLog("archive", m_path + ": changes not written: " + zip_strerror(m_zip));
    zip_discard(m_zip);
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

uint32_t SimpleFileArchive::GetFileCount() const
{
    if (m_zip == nullptr)
        return 0;
    const zip_int64_t all = zip_get_num_entries(m_zip, 0);
    uint32_t live = 0;
    for (zip_int64_t i = 0; i < all; ++i)
        if (zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW) != nullptr)
            ++live;
    return live;
}

namespace {

// The libzip index of the live entry at `pos`, or -1.
int64_t liveIndex(zip* z, uint32_t pos)
{
    if (z == nullptr)
        return -1;
    const zip_int64_t all = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < all; ++i) {
        if (zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW) == nullptr)
            continue; // deleted
        if (pos-- == 0)
            return i;
    }
    return -1;
}

} // namespace

String SimpleFileArchive::GetFileName(uint32_t pos) const
{
    const int64_t index = liveIndex(m_zip, pos);
    const char* name = index < 0 ? nullptr : zip_get_name(m_zip, uint64_t(index), ZIP_FL_ENC_RAW);
    return name ? String(name) : String();
}

bool SimpleFileArchive::DelFile(const String& name)
{
    const int64_t index = IsWritable() ? Locate(name) : -1;
    if (index < 0 || zip_delete(m_zip, uint64_t(index)) != 0)
        return false;
    m_changed = true;
    return true;
}

bool SimpleFileArchive::DelFile(uint32_t pos)
{
    const int64_t index = IsWritable() ? liveIndex(m_zip, pos) : -1;
    if (index < 0 || zip_delete(m_zip, uint64_t(index)) != 0)
        return false;
    m_changed = true;
    return true;
}

bool SimpleFileArchive::AddFile(const String& name, QkStream& content)
{
    if (!IsWritable() || !IsValidEntryName(name) || Locate(name) >= 0)
        return false;
    const uint64_t size = content.GetSize();
    if (content.GetError() != ERRCODE_NONE || size > MAX_ENTRY_SIZE)
        return false;
    // libzip reads the bytes when the archive is written and frees them then.
    void* bytes = std::malloc(size ? size : 1);
    if (bytes == nullptr)
        return false;
    content.Seek(0);
    if (content.Read(bytes, size) != size || content.GetError() != ERRCODE_NONE) {
        std::free(bytes);
        return false;
    }
    zip_source_t* source = zip_source_buffer(m_zip, bytes, size, 1);
    if (source == nullptr) {
        std::free(bytes);
        return false;
    }
    if (zip_file_add(m_zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source); // frees the bytes too
        return false;
    }
    m_changed = true;
    return true;
}

bool SimpleFileArchive::ChangeFileName(const String& oldName, const String& newName)
{
    const int64_t index = IsWritable() ? Locate(oldName) : -1;
    if (index < 0 || !IsValidEntryName(newName) || Locate(newName) >= 0)
        return false;
    QK_ASSERT(IsValidEntryName(oldName) && IsValidEntryName(newName),
              "SimpleFileArchive::ChangeFileName",
              "only names inside the archive's tree reach libzip (2)");
    if (zip_file_rename(m_zip, uint64_t(index), newName.c_str(), ZIP_FL_ENC_UTF_8) != 0)
        return false;
    m_changed = true;
    return true;
}

bool SimpleFileArchive::WriteIndex()
{
    if (!IsWritable())
        return false;
    if (!m_changed)
        return true;
    if (zip_close(m_zip) != 0) {
        DebugLog("archive", m_path + ": cannot write: " + zip_strerror(m_zip));
        return false; // the handle keeps the changes; the file is the old one
    }
    m_zip = nullptr;
    m_changed = false;
    Open();
    return true;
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
              "only names inside the archive's tree reach libzip (2)");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > MAX_ENTRY_SIZE)
        return nullptr;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_zip, uint64_t(index), 0));
    if (!file)
        return nullptr; // encrypted, unsupported method, damaged
    QK_ASSERT(st.size <= MAX_ENTRY_SIZE, "SimpleFileArchive::GetFile",
              "sizes are checked before an entry is read (3)");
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
    QK_ASSERT(done == st.size, "SimpleFileArchive::GetFile",
              "the bytes read match the stated size (3)");
    return std::make_unique<QkMemoryReadStream>(std::move(bytes));
}

} // namespace qk
