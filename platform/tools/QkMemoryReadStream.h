// QkMemoryReadStream: a read-only QkStream over bytes it owns.
#pragma once

#include "platform/tools/QkStream.h"

#include <cstdint>
#include <vector>

namespace qk {

class QkMemoryReadStream : public QkStream {
public:
    explicit QkMemoryReadStream(std::vector<uint8_t> bytes = {});

protected:
    // Replaces the bytes and goes back to position 0; for streams that get
    // their bytes only after construction.
    void SetBytes(std::vector<uint8_t> bytes);

    size_t GetData(void* p, size_t n) override;
    size_t PutData(const void* p, size_t n) override;
    uint64_t SeekPos(uint64_t pos) override;
    bool SetSize(uint64_t n) override;

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_devicePos = 0; // always <= m_bytes.size()
};

} // namespace qk
