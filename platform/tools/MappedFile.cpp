// MappedFile: mmap of a whole file, with a plain read as the fallback for
// files the system will not map (pipes, some special file systems).
//
// Invariant: when open, m_data points at m_size readable bytes (a mapping
// when m_mapped, else m_copy's storage; null for an empty file).
#include "platform/tools/MappedFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qk {

MappedFile::~MappedFile()
{
    Close();
}

void MappedFile::Close()
{
    if (m_mapped)
        munmap(const_cast<char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
    m_open = false;
    m_copy.clear();
    m_copy.shrink_to_fit();
}

bool MappedFile::Open(int fd)
{
    Close();
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (S_ISREG(st.st_mode) && st.st_size > 0 && uint64_t(st.st_size) <= uint64_t(SIZE_MAX)) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            madvise(p, size_t(st.st_size), MADV_SEQUENTIAL);
            m_data = static_cast<const char*>(p);
            m_size = size_t(st.st_size);
            m_mapped = true;
            m_open = true;
            return true;
        }
    }
    // Not mappable: read it all.
    char chunk[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t got = pread(fd, chunk, sizeof chunk, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_copy.clear();
            return false;
        }
        if (got == 0)
            break;
        m_copy.insert(m_copy.end(), chunk, chunk + got);
        at += got;
    }
    m_data = m_copy.empty() ? nullptr : m_copy.data();
    m_size = m_copy.size();
    m_open = true;
    return true;
}

} // namespace qk
