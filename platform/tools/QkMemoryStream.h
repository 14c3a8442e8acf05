// QkMemoryStream: a QkStream on a growable byte buffer it owns.
#pragma once

#include "platform/tools/QkStream.h"

#include <cstdint>
#include <vector>

namespace qk {

class QkMemoryStream final : public QkStream {
public:
    QkMemoryStream() = default;
    // Starts with a copy of `n` bytes at `p`, positioned at 0.
    QkMemoryStream(const void* p, size_t n);
    explicit QkMemoryStream(std::vector<uint8_t> bytes);

    // The whole data (not only up to the position).
    [[nodiscard]] const uint8_t* Data() const { return m_data.data(); }
    [[nodiscard]] size_t Size() const { return m_data.size(); }
    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return m_data; }
    // Hands the data over and leaves the stream empty at position 0.
    [[nodiscard]] std::vector<uint8_t> TakeBytes();

protected:
    size_t GetData(void* p, size_t n) override;
    size_t PutData(const void* p, size_t n) override;
    uint64_t SeekPos(uint64_t pos) override;
    bool SetSize(uint64_t n) override;

private:
    std::vector<uint8_t> m_data;
    uint64_t m_at = 0; // may lie past the end; a write there fills the gap with zeros
};

} // namespace qk
