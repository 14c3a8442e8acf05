// ZipExtractor over libzip's read side.
//
// What it guarantees about the files it writes (kept by construction and
// checked by the archive tests, not asserted: the bytes come from outside):
//  1. Only names SimpleFileArchive::IsValidEntryName accepts are extracted,
//     and the target is named by the caller, never by the entry: an entry
//     cannot choose where its bytes land.
//  2. An entry's bytes are checked against its stated size and libzip's CRC
//     check at the end; anything short, long or mismatched is DAMAGED and its
//     target file is removed.
#include "platform/archive/ZipExtractor.h"

#include "platform/archive/SimpleFileArchive.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace qk {

ZipExtractor::ZipExtractor(const String& path, const String& password) : m_password(password)
{
    int zerr = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY, &zerr);
}

ZipExtractor::~ZipExtractor()
{
    if (m_zip != nullptr)
        zip_discard(m_zip);
}

std::vector<String> ZipExtractor::GetEntryNames() const
{
    std::vector<String> names;
    if (m_zip == nullptr)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (name == nullptr || *name == '\0')
            continue;
        const String n(name);
        if (n.back() != '/')
            names.push_back(n);
    }
    return names;
}

ZipExtractResult ZipExtractor::Read(const String& name,
                                    const std::function<bool(const void*, size_t)>& sink) const
{
    if (m_zip == nullptr || !SimpleFileArchive::IsValidEntryName(name))
        return ZipExtractResult::NOT_FOUND;
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0)
        return ZipExtractResult::NOT_FOUND;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return ZipExtractResult::DAMAGED;
    const bool encrypted =
        (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    zip_file_t* file =
        encrypted ? zip_fopen_index_encrypted(m_zip, zip_uint64_t(index), 0, m_password.c_str())
                  : zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (file == nullptr) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        zip_error_clear(m_zip);
        return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD
                   ? ZipExtractResult::BAD_PASSWORD
                   : ZipExtractResult::DAMAGED;
    }
    ZipExtractResult result = ZipExtractResult::OK;
    uint64_t done = 0;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            // A wrong traditional password is often only found by the CRC.
            const int code = zip_error_code_zip(zip_file_get_error(file));
            result = encrypted && code == ZIP_ER_CRC ? ZipExtractResult::BAD_PASSWORD
                                                     : ZipExtractResult::DAMAGED;
            break;
        }
        if (got == 0)
            break;
        done += uint64_t(got);
        if (done > st.size) {
            result = ZipExtractResult::DAMAGED;
            break;
        }
        if (!sink(buffer, size_t(got))) {
            result = ZipExtractResult::WRITE_FAILED;
            break;
        }
    }
    zip_fclose(file);
    if (result == ZipExtractResult::OK && done != st.size)
        result = ZipExtractResult::DAMAGED;
    return result;
}

ZipExtractResult ZipExtractor::Extract(const String& name, const String& target) const
{
    if (m_zip == nullptr || !SimpleFileArchive::IsValidEntryName(name) ||
        zip_name_locate(m_zip, name.c_str(), ZIP_FL_ENC_RAW) < 0)
        return ZipExtractResult::NOT_FOUND;
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ZipExtractResult::WRITE_FAILED;
    ZipExtractResult result = Read(name, [fd](const void* p, size_t n) {
        const auto* bytes = static_cast<const char*>(p);
        while (n > 0) {
            const ssize_t w = ::write(fd, bytes, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            bytes += w;
            n -= size_t(w);
        }
        return true;
    });
    if (::close(fd) != 0 && result == ZipExtractResult::OK)
        result = ZipExtractResult::WRITE_FAILED;
    if (result != ZipExtractResult::OK)
        ::unlink(target.c_str());
    return result;
}

} // namespace qk
