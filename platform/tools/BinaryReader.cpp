// BinaryReader: bounds-checked reads through a platform stream or over bytes
// in memory.
//
// Invariants:
//  1. Once m_ok is false every read fails without touching the data.
//  2. Over bytes, m_pos <= m_size == m_bytes.size().
//  3. Every read checks the bytes it needs against Remaining() before it
//     moves or allocates anything, so a failed read leaves the position where
//     it was (unless the stream's device itself fails mid-way).
#include "platform/tools/BinaryReader.h"

#include "platform/tools/Assert.h"

#include <cstring>
#include <type_traits>

namespace qk {

// Reads stop at `size`, measured from stream offset 0, because `Remaining` compares `Tell` with
// it.
BinaryReader::BinaryReader(QkStream& stream, uint64_t size) : m_stream(&stream), m_size(size) {}

// The size is taken once, here. Later growth of the stream stays outside the readable range.
BinaryReader::BinaryReader(QkStream& stream) : m_stream(&stream), m_size(stream.GetSize()) {}

// Over bytes, the order and character set are fixed here; over a stream, both are asked of the
// stream on each read.
BinaryReader::BinaryReader(std::span<const uint8_t> bytes, NumberFormat order, CharSet charSet)
    : m_bytes(bytes), m_size(bytes.size()), m_order(order), m_charSet(charSet)
{
}

// After a failure, the stream's own error wins. Otherwise the read was refused by a bounds check
// and reports end of file.
ErrCode BinaryReader::GetError() const
{
    if (m_ok)
        return ERRCODE_NONE;
    if (m_stream && m_stream->GetError() != ERRCODE_NONE)
        return m_stream->GetError();
    return ERRCODE_IO_EOF;
}

uint64_t BinaryReader::Tell() const
{
    return m_stream ? m_stream->Tell() : m_pos;
}

// Zero rather than a wrapped value when the position is at or past `m_size`, for example a stream
// at 120 with size 100.
uint64_t BinaryReader::Remaining() const
{
    const uint64_t pos = Tell();
    return pos >= m_size ? 0 : m_size - pos;
}

NumberFormat BinaryReader::order() const
{
    return m_stream ? m_stream->GetNumberFormat() : m_order;
}

CharSet BinaryReader::charSet() const
{
    return m_stream ? m_stream->GetCharSet() : m_charSet;
}

// `offset` may equal `m_size`, the end position. Only past it fails.
bool BinaryReader::seekSlow(uint64_t offset)
{
    if (!m_ok || offset > m_size)
        return fail();
    if (!m_stream) {
        m_pos = offset;
        QK_ASSERT(m_pos <= m_size && m_size == m_bytes.size(), "BinaryReader::Seek",
                  "the position stays inside the bytes (2)");
        return true;
    }
    // A device that lands anywhere but `offset` counts as a failure.
    if (m_stream->Seek(offset) != offset || m_stream->GetError() != ERRCODE_NONE)
        return fail();
    return true;
}

bool BinaryReader::Skip(uint64_t n)
{
    // Checking `Remaining` first keeps `Tell() + n` within `m_size`.
    if (!m_ok || Remaining() < n)
        return fail();
    return Seek(Tell() + n);
}

// Callers must already have checked `m_ok` and the bounds. Only the stream path can still fail
// here.
bool BinaryReader::get(void* p, size_t n)
{
    QK_ASSERT(m_ok, "BinaryReader::get", "no read goes on after a failure (1)");
    QK_ASSERT(n <= Remaining(), "BinaryReader::get", "bounds are checked before the read (3)");
    if (!m_stream) {
        // Guarded so that an empty span's data pointer, which may be null, never reaches `memcpy`.
        if (n != 0)
            std::memcpy(p, m_bytes.data() + m_pos, n);
        m_pos += n;
        QK_ASSERT(m_pos <= m_size && m_size == m_bytes.size(), "BinaryReader::get",
                  "the position stays inside the bytes (2)");
        return true;
    }
    if (m_stream->Read(p, n) != n || m_stream->GetError() != ERRCODE_NONE)
        return fail();
    return true;
}

bool BinaryReader::ReadBytes(void* p, size_t n)
{
    if (!m_ok || Remaining() < n)
        return fail();
    return get(p, n);
}

// `out` is empty on any failure. The bounds check comes before `resize`, so a huge `n` taken from
// a file cannot allocate.
bool BinaryReader::readBytesSlow(std::string& out, uint64_t n)
{
    out.clear();
    if (!m_ok || Remaining() < n)
        return fail();
    out.resize(size_t(n));
    if (!get(out.data(), size_t(n))) {
        out.clear();
        return false;
    }
    return true;
}

// Builds the value most significant byte first, walking the buffer backwards for little-endian.
// For example, bytes 01 02 read as little-endian `uint16_t` give 0x0201. `v` is 0 after a failure.
template <typename T> bool BinaryReader::readInt(T& v)
{
    using U = std::make_unsigned_t<T>;
    v = 0;
    unsigned char buf[sizeof(T)];
    if (!m_ok || Remaining() < sizeof(T) || !get(buf, sizeof buf))
        return fail();
    const bool little = order() == NumberFormat::LITTLEENDIAN;
    uint64_t u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u = (u << 8) | buf[little ? sizeof(T) - 1 - i : i];
    v = static_cast<T>(static_cast<U>(u));
    return true;
}

bool BinaryReader::Read(uint8_t& v)
{
    return readInt(v);
}

bool BinaryReader::Read(int8_t& v)
{
    return readInt(v);
}

bool BinaryReader::Read(uint16_t& v)
{
    return readInt(v);
}

bool BinaryReader::Read(int16_t& v)
{
    return readInt(v);
}

// The explicit instantiation lets code outside this file use `readInt` for `uint32_t`.
template bool BinaryReader::readInt(uint32_t& v);

bool BinaryReader::Read(int32_t& v)
{
    return readInt(v);
}

bool BinaryReader::Read(uint64_t& v)
{
    return readInt(v);
}

bool BinaryReader::Read(int64_t& v)
{
    return readInt(v);
}

// A 16-bit length in the reader's byte order, then that many bytes, converted from `charSet()` to
// UTF-8. `s` stays empty on failure.
bool BinaryReader::Read(String& s)
{
    s.clear();
    uint16_t len = 0;
    std::string bytes;
    if (!Read(len) || !ReadBytes(bytes, len))
        return false;
    s = ConvertToUtf8(bytes, charSet());
    return true;
}

// Rejects a count whose records cannot all fit in what is left. With 100 bytes left and a minimum
// of 8, a count of 12 passes and 13 fails. Dividing avoids overflow in `count * minRecordSize`,
// and a minimum of 0 skips the check.
bool BinaryReader::CheckCount(uint64_t count, uint64_t minRecordSize)
{
    if (!m_ok)
        return false;
    if (minRecordSize != 0 && count > Remaining() / minRecordSize)
        return fail();
    return true;
}

} // namespace qk
