// MemoryFile over memfd_create: ftruncate + pwrite replace the content, and
// the descriptor stays open (so the path stays valid) until the object goes.
#include "platform/tools/testing/MemoryFile.h"

#include "platform/tools/FdIo.h"

#include <sys/mman.h>
#include <unistd.h>

namespace qk::test {

MemoryFile::MemoryFile() : m_fd(::memfd_create("qk-memory-file", MFD_CLOEXEC))
{
    if (m_fd >= 0)
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool MemoryFile::Assign(const uint8_t* data, size_t size)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    return WriteAllAt(m_fd, data, size, 0);
}

} // namespace qk::test
