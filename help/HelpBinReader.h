// HelpBinReader: the one bounds-checked reader for the help library's binary
// data (compiled help files, help user storage streams).
//
// Reads go through a borrowed QkStream in its number format and character
// set (little-endian, String = u16 length + cp1252 bytes). Every read answers
// whether it succeeded; the first failure sticks. Counts read from the data
// are checked against the bytes left before anything is allocated for them.
#pragma once

#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class HelpBinReader {
public:
    // `size` is the size of the data behind the stream.
    HelpBinReader(QkStream& stream, uint64_t size) : m_stream(stream), m_size(size) {}
    explicit HelpBinReader(QkStream& stream) : m_stream(stream), m_size(stream.GetSize()) {}

    [[nodiscard]] bool Ok() const { return m_ok; }
    [[nodiscard]] uint64_t Size() const { return m_size; }
    [[nodiscard]] uint64_t Remaining() const;

    // Positions at `offset`; fails beyond the end.
    bool Seek(uint64_t offset);
    bool ReadBytes(void* p, size_t n);
    bool Read(uint8_t& v);
    bool Read(uint16_t& v);
    bool Read(uint32_t& v);
    bool Read(String& s);
    // True when `count` records of at least `minRecordSize` bytes each can
    // still follow; fails (and sticks) otherwise.
    bool CheckCount(uint64_t count, uint64_t minRecordSize);

private:
    template <typename T> bool readInt(T& v);
    bool fail()
    {
        m_ok = false;
        return false;
    }

    QkStream& m_stream;
    uint64_t m_size;
    bool m_ok = true;
};

} // namespace qk
