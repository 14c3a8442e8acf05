// HelpBinReader: bounds-checked reads over a platform stream.
//
// Invariant: once m_ok is false every read fails without touching the stream.
#include "help/HelpBinReader.h"

namespace qk {

uint64_t HelpBinReader::Remaining() const
{
    const uint64_t pos = m_stream.Tell();
    // Clamps to zero when the stream position is at or past m_size, so the unsigned subtraction
    // cannot wrap; for example, position 120 with m_size 100 gives 0, not a huge number.
    return pos >= m_size ? 0 : m_size - pos;
}

bool HelpBinReader::Seek(uint64_t offset)
{
    if (!m_ok || offset > m_size)
        return fail();
    // A seek that lands anywhere other than `offset`, or one that leaves a stream error, also
    // makes the failure stick.
    if (m_stream.Seek(offset) != offset || m_stream.GetError() != ERRCODE_NONE)
        return fail();
    return true;
}

bool HelpBinReader::ReadBytes(void* p, size_t n)
{
    if (!m_ok || Remaining() < n)
        return fail();
    if (m_stream.Read(p, n) != n)
        return fail();
    return true;
}

template <typename T> bool HelpBinReader::readInt(T& v)
{
    // Zeroed first, so a failed read leaves 0 in the caller's variable rather than an older value.
    v = 0;
    if (!m_ok || Remaining() < sizeof(T))
        return fail();
    m_stream >> v;
    // `|| fail()` yields false and makes the failure stick when the stream reports an error after
    // the extraction.
    return m_stream.GetError() == ERRCODE_NONE || fail();
}

bool HelpBinReader::Read(uint8_t& v)
{
    return readInt(v);
}

bool HelpBinReader::Read(uint16_t& v)
{
    return readInt(v);
}

bool HelpBinReader::Read(uint32_t& v)
{
    return readInt(v);
}

bool HelpBinReader::Read(String& s)
{
    s.clear();
    if (!m_ok || Remaining() < 2)
        return fail();
    // Peeks the u16 length, checks that many bytes follow it, then seeks back so the stream's own
    // String extraction reads prefix and bytes together. For example, with 5 bytes left and length
    // 4, only 3 remain after the prefix, so it fails.
    const uint64_t at = m_stream.Tell();
    uint16_t len = 0;
    m_stream >> len;
    if (m_stream.GetError() != ERRCODE_NONE || Remaining() < len)
        return fail();
    m_stream.Seek(at);
    m_stream >> s;
    return m_stream.GetError() == ERRCODE_NONE || fail();
}

bool HelpBinReader::CheckCount(uint64_t count, uint64_t minRecordSize)
{
    if (!m_ok)
        return false;
    // Dividing instead of multiplying count by minRecordSize avoids overflow; a zero size skips
    // the check. For example, 100 bytes left with 12-byte records allows up to 8, so a count of 9
    // fails.
    if (minRecordSize != 0 && count > Remaining() / minRecordSize)
        return fail();
    return true;
}

} // namespace qk
