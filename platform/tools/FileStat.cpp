// FileStat over stat(2); times are converted to local time.
#include "platform/tools/FileStat.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace qk {

bool FileStat::Update(const DirEntry& entry)
{
    *this = FileStat();
    struct stat st {};
    if (stat(entry.GetFull().c_str(), &st) != 0) {
        m_error = ErrCodeFromErrno(errno);
        return false;
    }
    m_exists = true;
    m_error = ERRCODE_NONE;
    m_kind = S_ISDIR(st.st_mode) ? FSYS_KIND_DIR : FSYS_KIND_FILE;
    m_size = uint64_t(st.st_size);
    m_readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    std::tm tm{};
    const std::time_t t = st.st_mtim.tv_sec;
    localtime_r(&t, &tm);
    m_date = Date(uint16_t(tm.tm_mday), uint16_t(tm.tm_mon + 1), uint16_t(tm.tm_year + 1900));
    // tm_sec % 60 turns a leap second 60 into 0; tv_nsec / 10000000 gives hundredths, e.g.
    // 250000000 ns gives 25.
    m_time = Time(uint32_t(tm.tm_hour), uint32_t(tm.tm_min), uint32_t(tm.tm_sec % 60),
                  uint32_t(st.st_mtim.tv_nsec / 10000000));
    return true;
}

bool FileStat::SetReadOnly(const DirEntry& entry, bool readOnly)
{
    struct stat st {};
    if (stat(entry.GetFull().c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    // Clearing removes all three write bits, but restoring adds only the owner's, so group and
    // others stay unwritable.
    mode = readOnly ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    return chmod(entry.GetFull().c_str(), mode) == 0;
}

} // namespace qk
