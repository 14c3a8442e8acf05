// BinaryReader: the one bounds-checked reader of binary data that comes from
// outside (files, storage streams, peers).
//
// It reads either through a borrowed QkStream, in the stream's number format
// and character set, or over borrowed bytes in memory, in a byte order and
// character set chosen by the caller. Integers are read whole in that byte
// order; a String is a u16 byte count (same byte order) followed by the bytes
// in the character set, handed back as UTF-8 (the stream form of QkStream).
//
// Every read answers whether it succeeded, and the first failure sticks: after
// it every read fails without touching the data and leaves its target 0 or
// empty, so a caller may read a whole record and test Ok() once. Sizes and
// counts taken from the data are checked against the bytes left before
// anything is allocated for them (CheckCount: `count > left / size`).
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/ErrorCode.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qk {

class BinaryReader {
public:
    // Through `stream` from its current position; `size` is the size of the
    // data behind the stream, positions are the stream's own.
    BinaryReader(QkStream& stream, uint64_t size);
    explicit BinaryReader(QkStream& stream);
    // Over `bytes`, which must outlive the reader; positions start at 0.
    BinaryReader(std::span<const uint8_t> bytes, NumberFormat order,
                 CharSet charSet = CHARSET_ANSI);
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    [[nodiscard]] bool Ok() const { return m_ok; }
    // ERRCODE_NONE while Ok(); after a failure the stream's own error when it
    // has one, otherwise ERRCODE_IO_EOF (the data ended before what it
    // announced).
    [[nodiscard]] ErrCode GetError() const;
    [[nodiscard]] uint64_t Size() const { return m_size; }
    [[nodiscard]] uint64_t Tell() const;
    [[nodiscard]] uint64_t Remaining() const;

    // Positions at `offset`; fails beyond the end.
    bool Seek(uint64_t offset)
    {
        if (m_stream || !m_ok || offset > m_size)
            return seekSlow(offset);
        m_pos = offset;
        return true;
    }
    // Moves `n` bytes on; fails when fewer are left.
    bool Skip(uint64_t n);

    bool ReadBytes(void* p, size_t n);
    // `n` bytes into `out` (replaced); `n` is checked before `out` grows.
    bool ReadBytes(std::string& out, uint64_t n)
    {
        if (!inMemory(n))
            return readBytesSlow(out, n);
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), size_t(n));
        m_pos += n;
        return true;
    }
    bool Read(uint8_t& v);
    bool Read(int8_t& v);
    bool Read(uint16_t& v);
    bool Read(int16_t& v);
    bool Read(uint32_t& v)
    {
        if (!inMemory(4))
            return readInt(v);
        const uint8_t* p = m_bytes.data() + m_pos;
        m_pos += 4;
        v = m_order == NumberFormat::LITTLEENDIAN
                ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 |
                      uint32_t(p[0]) << 24;
        return true;
    }
    bool Read(int32_t& v);
    bool Read(uint64_t& v);
    bool Read(int64_t& v);
    bool Read(String& s);

    // True when `count` records of at least `minRecordSize` bytes each can
    // still follow; fails (and sticks) otherwise.
    bool CheckCount(uint64_t count, uint64_t minRecordSize);

private:
    // The bytes form with `n` bytes left to read: the reads above answer
    // it in place; everything else takes the general way.
    [[nodiscard]] bool inMemory(uint64_t n) const
    {
        return !m_stream && m_ok && m_size - m_pos >= n;
    }
    bool seekSlow(uint64_t offset);
    bool readBytesSlow(std::string& out, uint64_t n);
    template <typename T> bool readInt(T& v);
    // Moves exactly `n` bytes to `p` (bounds already checked).
    bool get(void* p, size_t n);
    [[nodiscard]] NumberFormat order() const;
    [[nodiscard]] CharSet charSet() const;
    bool fail()
    {
        m_ok = false;
        return false;
    }

    QkStream* m_stream = nullptr;     // stream form; null over bytes
    std::span<const uint8_t> m_bytes; // bytes form
    uint64_t m_pos = 0;               // bytes form: the read position
    uint64_t m_size = 0;
    NumberFormat m_order = NumberFormat::LITTLEENDIAN; // bytes form
    CharSet m_charSet = CHARSET_ANSI;                  // bytes form
    bool m_ok = true;
};

} // namespace qk
