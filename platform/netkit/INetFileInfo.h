// INetFileInfo: one entry of an FTP server listing, as the library hands it
// to its users, and INetFileInfoList, the owning list of them.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

// Attribute bits.
inline constexpr uint16_t INETFILE_FILE = 0x0001;
inline constexpr uint16_t INETFILE_DIRECTORY = 0x0002;
inline constexpr uint16_t INETFILE_LINK = 0x0004;

struct INetFileInfo {
    // The modification time as the server gives it (0 when unknown) and the
    // permission bits (rwxrwxrwx as 0777, 0 when unknown).
    uint32_t year = 0;
    uint32_t month = 0;
    uint32_t day = 0;
    uint32_t hour = 0;
    uint32_t minute = 0;
    uint32_t mode = 0;
    // Bytes; larger files read as 0xFFFFFFFF.
    uint32_t size = 0;
    String name;
    uint16_t attributes = 0;
    String owner;
    String group;
};

class INetFileInfoList {
public:
    void Insert(std::unique_ptr<INetFileInfo> entry) { m_entries.push_back(std::move(entry)); }
    [[nodiscard]] size_t Count() const { return m_entries.size(); }
    [[nodiscard]] INetFileInfo* GetObject(size_t i) const
    {
        return i < m_entries.size() ? m_entries[i].get() : nullptr;
    }
    // Deletes `count` entries from `start` on (as many as there are).
    void DeleteAndDestroy(size_t start, size_t count)
    {
        if (start >= m_entries.size())
            return;
        const size_t end = start + std::min(count, m_entries.size() - start);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(start),
                        m_entries.begin() + static_cast<std::ptrdiff_t>(end));
    }

private:
    std::vector<std::unique_ptr<INetFileInfo>> m_entries;
};

} // namespace qk
