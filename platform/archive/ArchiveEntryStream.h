// ArchiveEntryStream: a read-only stream over the bytes of one archive entry.
#pragma once

#include "platform/tools/QkStream.h"

#include <cstdint>
#include <vector>

namespace qk {

class ArchiveEntryStream : public QkStream {
public:
    explicit ArchiveEntryStream(std::vector<uint8_t> bytes);

protected:
    size_t GetData(void* p, size_t n) override;
    size_t PutData(const void* p, size_t n) override;
    uint64_t SeekPos(uint64_t pos) override;
    bool SetSize(uint64_t n) override;

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_devicePos = 0;   // always <= m_bytes.size()
};

} // namespace qk
