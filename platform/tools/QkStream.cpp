// QkStream: position, sticky error, number format and the stream forms of
// integers and texts, over the device interface of the derived classes.
//
// Invariants:
//  1. m_pos is the device's position: every GetData/PutData moves both by the
//     count moved, every SeekPos sets m_pos to what the device answered.
//  2. The first error (a code without the warning bit) sticks until
//     ResetError; a warning is kept only while there is nothing else.
//  3. A typed read that comes up short leaves its target 0 / empty and sets
//     ERRCODE_IO_EOF; it never hands back a partial value.
#include "platform/tools/QkStream.h"

#include "platform/tools/Assert.h"
#include "platform/tools/ByteOrder.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace qk {

QkStream::~QkStream() = default;

// Ignores ERRCODE_NONE. A first code sticks, and a later non-warning code replaces only a warning.
// For example, warning W then error E leaves E, E then W leaves E, and W1 then W2 leaves W1.
void QkStream::SetError(ErrCode e)
{
    if (e == ERRCODE_NONE)
        return;
    if (m_error == ERRCODE_NONE || (IsWarning(m_error) && !IsWarning(e)))
        m_error = e;
    QK_ASSERT(m_error != ERRCODE_NONE && (!IsWarning(m_error) || IsWarning(e)),
              "QkStream::SetError", "an error is never replaced by a warning (2)");
}

// A zero count returns before the device is asked, so m_eof is unchanged. A short count sets m_eof
// but no error code; the typed readers add ERRCODE_IO_EOF themselves.
size_t QkStream::Read(void* p, size_t n)
{
    if (n == 0)
        return 0;
    const size_t got = GetData(p, n);
    QK_ASSERT(got <= n, "QkStream::Read", "the position moves by what the device moved (1)");
    m_pos += got;
    if (got < n)
        m_eof = true;
    return got;
}

size_t QkStream::Write(const void* p, size_t n)
{
    if (n == 0)
        return 0;
    const size_t put = PutData(p, n);
    QK_ASSERT(put <= n, "QkStream::Write", "the position moves by what the device moved (1)");
    m_pos += put;
    // A device that already set a more specific code keeps it, because SetError keeps the first
    // error.
    if (put < n)
        SetError(ERRCODE_IO_CANTWRITE);
    return put;
}

// The device may answer a different position than asked. QkMemoryReadStream, for instance, stops
// at its end. Only Seek clears m_eof.
uint64_t QkStream::Seek(uint64_t pos)
{
    m_eof = false;
    m_pos = SeekPos(pos);
    return m_pos;
}

uint64_t QkStream::SeekRel(int64_t delta)
{
    uint64_t target;
    if (delta < 0) {
        // Computes the magnitude without negating delta itself. For delta = -5, -(-4) + 1 = 5. For
        // INT64_MIN it gives 2^63, with no overflow.
        const uint64_t back = uint64_t(-(delta + 1)) + 1; // no overflow for INT64_MIN
        target = back > m_pos ? 0 : m_pos - back;
    } else {
        target = m_pos + uint64_t(delta);
        // An overflowing forward seek stops at max - 1, because max itself is the "to the end"
        // request that SeekToEnd sends.
        if (target < m_pos)
            target = std::numeric_limits<uint64_t>::max() - 1;
    }
    return Seek(target);
}

uint64_t QkStream::SeekToEnd()
{
    return Seek(std::numeric_limits<uint64_t>::max());
}

uint64_t QkStream::GetSize()
{
    // Calls SeekPos directly rather than Seek, so m_eof survives. The device is then put back at
    // the saved position.
    const uint64_t here = m_pos;
    const uint64_t end = SeekPos(std::numeric_limits<uint64_t>::max());
    m_pos = SeekPos(here);
    return end;
}

bool QkStream::Flush()
{
    if (FlushData())
        return true;
    SetError(ERRCODE_IO_CANTWRITE);
    return false;
}

bool QkStream::SetStreamSize(uint64_t n)
{
    if (SetSize(n))
        return true;
    SetError(ERRCODE_IO_CANTWRITE);
    return false;
}

template <typename T> QkStream& QkStream::writeInt(T v)
{
    unsigned char buf[sizeof(T)];
    // Signed values go out as their unsigned bit pattern, in the byte order of m_format.
    PutUInt(buf, static_cast<std::make_unsigned_t<T>>(v), m_format);
    Write(buf, sizeof buf);
    return *this;
}

template <typename T> QkStream& QkStream::readInt(T& v)
{
    using U = std::make_unsigned_t<T>;
    unsigned char buf[sizeof(T)];
    if (Read(buf, sizeof buf) != sizeof buf) {
        v = 0;
        SetError(ERRCODE_IO_EOF);
        QK_ASSERT(v == 0 && m_error != ERRCODE_NONE && !IsWarning(m_error), "QkStream::readInt",
                  "a short read hands back no partial value and leaves an error (3)");
        return *this;
    }
    uint64_t u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Builds the value most significant byte first. Any format other than LITTLEENDIAN is read
        // big-endian. For the bytes 01 02 read as uint16, LITTLEENDIAN takes buf[1] then buf[0]
        // and gives 0x0201, while big-endian gives 0x0102.
        const size_t at = m_format == NumberFormat::LITTLEENDIAN ? sizeof(T) - 1 - i : i;
        u = (u << 8) | buf[at];
    }
    // Narrowing through U keeps the two's-complement bits, so for int8_t the byte 0xFF becomes -1.
    v = static_cast<T>(static_cast<U>(u));
    return *this;
}

QkStream& QkStream::operator<<(uint8_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(int8_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(uint16_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(int16_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(uint32_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(int32_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(uint64_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator<<(int64_t v)
{
    return writeInt(v);
}
QkStream& QkStream::operator>>(uint8_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(int8_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(uint16_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(int16_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(uint32_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(int32_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(uint64_t& v)
{
    return readInt(v);
}
QkStream& QkStream::operator>>(int64_t& v)
{
    return readInt(v);
}

QkStream& QkStream::operator<<(const String& s)
{
    const String bytes = ConvertFromUtf8(s, m_charSet);
    // The limit of 65535 applies to the converted bytes, not to the UTF-8 input.
    if (bytes.size() > std::numeric_limits<uint16_t>::max()) {
        // Too long for the length field: refuse rather than cut the text.
        SetError(ERRCODE_IO_CANTWRITE);
        return *this;
    }
    *this << static_cast<uint16_t>(bytes.size());
    Write(bytes.data(), bytes.size());
    return *this;
}

QkStream& QkStream::operator>>(String& s)
{
    s.clear();
    uint16_t len = 0;
    *this >> len;
    if (len == 0)
        return *this;
    std::string bytes(len, '\0');
    if (Read(bytes.data(), len) != len) {
        SetError(ERRCODE_IO_EOF);
        QK_ASSERT(s.empty() && m_error != ERRCODE_NONE && !IsWarning(m_error),
                  "QkStream::operator>>", "a short read hands back no partial text (3)");
        return *this;
    }
    s = ConvertToUtf8(bytes, m_charSet);
    return *this;
}

QkStream& QkStream::operator<<(const char* text)
{
    // A null pointer writes nothing and sets no error. Text goes out raw, with no length prefix
    // and no charset conversion, unlike String.
    return text ? WriteString(text) : *this;
}

QkStream& QkStream::operator<<(QkStream& (*manip)(QkStream&))
{
    return manip(*this);
}

bool QkStream::ReadLine(String& line)
{
    line.clear();
    char c;
    bool any = false;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') {
            // Drops the '\r' of a "\r\n" ending; a lone '\r' elsewhere stays in the line.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line += c;
    }
    // A last line without '\n' still returns true. False means the stream ended before any byte
    // was read.
    return any;
}

bool QkStream::WriteLine(std::string_view line)
{
    const size_t put = Write(line.data(), line.size());
    // The newline is written only if the whole text went out. A short write of either part returns
    // false, and Write has already set ERRCODE_IO_CANTWRITE.
    return put == line.size() && Write("\n", 1) == 1;
}

QkStream& QkStream::WriteString(std::string_view raw)
{
    Write(raw.data(), raw.size());
    return *this;
}

QkStream& endl(QkStream& s)
{
    s.WriteString("\n");
    return s;
}

} // namespace qk
