// ZdbDBFMemo: reading and allocating memo blocks.
//
// Invariants: every length read from the file is checked against the file
// size before anything is allocated or read for it; a block number written
// into a record always fits 32 bits (10 decimal digits).
#include "dbengine/drivers/dbf/ZdbDBFMemo.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace qk {

namespace {

// The length field at offset 4 of a block's 8-byte head.
uint32_t HeadLength(const uint8_t (&head)[8], bool bigEndian)
{
    // Reads the 4 bytes at offset 4 of the block head in the byte order the caller picks:
    // big-endian for FoxPro, little-endian for dBase IV.
    BinaryReader in(std::span<const uint8_t>(head),
                    bigEndian ? NumberFormat::BIGENDIAN : NumberFormat::LITTLEENDIAN);
    uint32_t length = 0;
    in.Seek(4);
    in.Read(length);
    return length;
}

// Rounds up to whole blocks: 513 bytes with 512-byte blocks take 2.
uint64_t Blocks(uint64_t bytes, uint32_t blockSize)
{
    return (bytes + blockSize - 1) / blockSize;
}

} // namespace

// Open resets the style to STYLE_NONE, so ReadHeader must run next; until then Read returns OK
// with empty data and Write returns OK without writing.
bool ZdbDBFMemo::Open(const std::string& path, bool readOnly)
{
    m_style = STYLE_NONE;
    m_sizeKnown = false;
    // A read-write open denies others writing, which keeps the cached size valid for as long as
    // the file is open.
    const uint16_t mode = QkFileStream::STREAM_REGULAR_ONLY |
                          (readOnly ? STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE
                                    : STREAM_READWRITE | STREAM_NOCREATE | STREAM_SHARE_DENYWRITE);
    return m_stream.Open(path, mode);
}

void ZdbDBFMemo::Close()
{
    // A next-free block still pending from deferred writes goes into the header before the stream
    // closes.
    if (m_stream.IsOpen()) {
        if (m_nextFreePending)
            Flush();
        m_stream.Close();
    }
    m_style = STYLE_NONE;
    m_deferred = false;
    m_nextFreePending = false;
}

ErrCode ZdbDBFMemo::TakeError()
{
    const ErrCode e = m_stream.GetError();
    m_stream.ResetError();
    // Never returns 0: a failure the stream did not record becomes ERRCODE_IO_GENERAL.
    return e ? e : ERRCODE_IO_GENERAL;
}

bool ZdbDBFMemo::ReadAt(uint64_t pos, void* p, size_t n)
{
    m_stream.Seek(pos);
    const size_t got = m_stream.Read(p, n);
    // A short read counts as failure even when the stream reports no error.
    return !m_stream.GetError() && got == n;
}

ZdbDBFMemo::Result ZdbDBFMemo::ReadHeader(uint8_t version)
{
    uint8_t head[24] = {};
    // A file shorter than 24 bytes is DAMAGED unless the stream itself reported an error.
    if (!ReadAt(0, head, sizeof head))
        return m_stream.GetError() ? Result::FILE_ERROR : Result::DAMAGED;
    m_bigEndian = version == 0xF5;
    m_style = STYLE_DBASE3;
    m_blockSize = DBASE3_BLOCK;
    if (version == 0xF5) {
        m_style = STYLE_FOXPRO;
        // The FoxPro block size is big-endian at offset 6: bytes 00 40 give 64.
        m_blockSize = (uint32_t(head[6]) << 8) | head[7]; // offset 6
        // A block must hold its 8-byte header; smaller sizes are damage.
        return m_blockSize < 8 ? Result::DAMAGED : Result::OK;
    }
    // Versions other than 0x83 and 0x8B keep dBase III style with 512-byte blocks.
    if (version != 0x83 && version != 0x8B)
        return Result::OK;
    const uint32_t size = head[20] | (uint32_t(head[21]) << 8); // offset 20
    // A size of 512 is ambiguous, so block 1 is checked for the FF FF 08 marker. The error is
    // reset because a file too short to hold block 1 simply stays dBase III. Sizes 0 and 1 also
    // stay dBase III; sizes 2 to 7 are damage.
    if (size == 512) {
        uint8_t marker[4] = {};
        if (ReadAt(512, marker, sizeof marker) && marker[0] == 0xFF && marker[1] == 0xFF &&
            marker[2] == 0x08)
            m_style = STYLE_DBASE4;
        m_stream.ResetError();
    } else if (size > 1) {
        if (size < 8)
            return Result::DAMAGED;
        m_style = STYLE_DBASE4;
        m_blockSize = size;
    }
    return Result::OK;
}

ZdbDBFMemo::Result ZdbDBFMemo::Read(uint32_t block, Value& out)
{
    out.data.clear();
    out.binary = false;
    // Computed in 64 bits, so block numbers up to 0xFFFFFFFF times any block size cannot overflow.
    const uint64_t pos = uint64_t(block) * m_blockSize;
    if (m_style == STYLE_DBASE3) {
        char step[DBASE3_BLOCK];
        m_stream.Seek(pos);
        // dBase III text is read 512 bytes at a time until a 1A, a short read at the end of the
        // file, or LONGEST_TEXT; each chunk's bytes after its first NUL are dropped.
        for (;;) {
            const size_t got = m_stream.Read(step, sizeof step);
            if (m_stream.GetError())
                return Result::FILE_ERROR;
            const char* end = static_cast<const char*>(std::memchr(step, 0x1A, got));
            const size_t take = end ? size_t(end - step) : got;
            const char* nul = static_cast<const char*>(std::memchr(step, 0, take));
            out.data.append(step, nul ? size_t(nul - step) : take);
            if (end || got < sizeof step || out.data.size() >= LONGEST_TEXT)
                break;
        }
        if (out.data.size() > LONGEST_TEXT)
            out.data.resize(LONGEST_TEXT);
        return Result::OK;
    }
    if (m_style != STYLE_DBASE4 && m_style != STYLE_FOXPRO)
        return Result::OK;
    const uint64_t size = Size();
    uint8_t head[8];
    // pos > size is tested first so that size - pos cannot wrap; the 8-byte head must lie wholly
    // inside the file.
    if (pos > size || size - pos < sizeof head || !ReadAt(pos, head, sizeof head))
        return m_stream.GetError() ? Result::FILE_ERROR : Result::DAMAGED;
    uint64_t length;
    if (m_style == STYLE_DBASE4) {
        // The dBase IV length counts the 8 head bytes, so a value below 8 is damage; 8 itself
        // means empty data.
        if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08)
            return Result::DAMAGED;
        length = HeadLength(head, false);
        if (length < 8)
            return Result::DAMAGED;
        length -= 8;
    } else {
        if (head[0] != 0 || head[1] != 0 || head[2] != 0)
            return Result::DAMAGED;
        // A FoxPro type word whose low byte is 0 marks binary data.
        out.binary = head[3] == 0;
        length = HeadLength(head, true);
    }
    // The length is checked against the bytes left in the file before resize, so a forged length
    // never causes a large allocation.
    if (length > size - pos - sizeof head)
        return Result::DAMAGED;
    out.data.resize(length);
    if (length && !ReadAt(pos + sizeof head, out.data.data(), length))
        return m_stream.GetError() ? Result::FILE_ERROR : Result::DAMAGED;
    // Values of LONGEST_TEXT bytes or more are binary whatever the head says; shorter texts are
    // cut at their first NUL.
    if (length >= LONGEST_TEXT)
        out.binary = true;
    if (!out.binary) {
        const size_t nul = out.data.find('\0');
        if (nul != std::string::npos)
            out.data.resize(nul);
    }
    return Result::OK;
}

bool ZdbDBFMemo::CanHold(std::string_view data, bool binary) const
{
    // Follows Read's truncation rules style by style; STYLE_NONE holds nothing.
    switch (m_style) {
    case STYLE_DBASE3:
        return data.size() <= LONGEST_TEXT && data.find('\x1A') == std::string_view::npos &&
               data.find('\0') == std::string_view::npos;
    case STYLE_DBASE4:
        return data.size() >= LONGEST_TEXT || data.find('\0') == std::string_view::npos;
    case STYLE_FOXPRO:
        return binary || data.size() >= LONGEST_TEXT || data.find('\0') == std::string_view::npos;
    default: return false;
    }
}

uint64_t ZdbDBFMemo::Size()
{
    // The size is cached only when GetSize succeeded; after an error the next call asks the stream
    // again.
    if (!m_sizeKnown) {
        m_size = m_stream.GetSize();
        m_sizeKnown = !m_stream.GetError();
    }
    return m_size;
}

bool ZdbDBFMemo::Truncate(uint64_t size)
{
    // Drops the cached size, since the file length changes.
    m_sizeKnown = false;
    return m_stream.SetStreamSize(size) && !m_stream.GetError();
}

bool ZdbDBFMemo::Flush()
{
    if (m_nextFreePending) {
        // New blocks are taken at the file's end, so that is the next free.
        const uint64_t size = Size();
        m_nextFreePending = false;
        if (m_stream.GetError() || !WriteNextFree(size))
            return false;
    }
    return m_stream.Flush() && !m_stream.GetError();
}

void ZdbDBFMemo::SetDeferred(bool deferred)
{
    // Turning deferral off writes a pending header at once; turning it on writes nothing.
    if (m_deferred && !deferred && m_nextFreePending)
        Flush();
    m_deferred = deferred;
}

bool ZdbDBFMemo::Sync()
{
    return m_stream.Sync();
}

bool ZdbDBFMemo::WriteNextFree(uint64_t fileSize)
{
    uint8_t bytes[4];
    // Example: a 1000-byte file with 512-byte blocks gives next free block 2. The value is capped
    // at 0xFFFFFFFF and written in the header's byte order.
    Put32(bytes, uint32_t(std::min<uint64_t>(Blocks(fileSize, m_blockSize), 0xFFFFFFFFu)),
          m_bigEndian ? NumberFormat::BIGENDIAN : NumberFormat::LITTLEENDIAN);
    m_stream.Seek(0);
    m_stream.Write(bytes, sizeof bytes);
    return !m_stream.GetError();
}

ZdbDBFMemo::Result ZdbDBFMemo::Write(std::string_view data, bool binary, uint32_t& block)
{
    if (m_style != STYLE_DBASE3 && m_style != STYLE_DBASE4 && m_style != STYLE_FOXPRO)
        return Result::OK;
    // Lengths travel in 32-bit fields, 8 of their bytes the block header.
    if (data.size() > 0xFFFFFFFFull - 16)
        return Result::DAMAGED;
    bool fresh = block == 0;
    // dBase III reuses the old block only when the data plus its two 1A bytes fits 512 bytes, i.e.
    // at most 510 bytes of data.
    if (!fresh && m_style == STYLE_DBASE3) {
        fresh = data.size() > DBASE3_BLOCK - 2;
    } else if (!fresh) {
        uint8_t head[8];
        const uint64_t pos = uint64_t(block) * m_blockSize;
        if (!ReadAt(pos, head, sizeof head)) {
            m_stream.ResetError();
            fresh = true; // the old value is unreadable: never write over it
        } else {
            uint64_t old = HeadLength(head, m_style == STYLE_FOXPRO);
            if (m_style == STYLE_DBASE4)
                old = old < 8 ? 0 : old - 8;
            // Example with 64-byte blocks: an old length of 50 takes 1 block (58 bytes), a new
            // length of 60 takes 2 (68 bytes), so the value goes to fresh blocks.
            fresh = Blocks(data.size() + 8, m_blockSize) > Blocks(old + 8, m_blockSize);
        }
    }
    uint64_t start = uint64_t(block) * m_blockSize;
    // A damaged block number never makes us write far past the file.
    if (!fresh && start >= Size())
        fresh = true;
    if (fresh) {
        const uint64_t size = Size();
        if (m_stream.GetError())
            return Result::FILE_ERROR;
        const uint64_t first = Blocks(size, m_blockSize);
        // first is 0 only for an empty file, which has no header block, and values past block
        // 0xFFFFFFFF cannot be stored in a record.
        if (first > 0xFFFFFFFFu || first == 0)
            return Result::DAMAGED;
        start = first * m_blockSize;
        block = uint32_t(first);
        // The rest of the last block is filled with zeros (as growing the
        // file would), in the same write as the value.
        m_stream.Seek(size);
        static constexpr char ZEROS[DBASE3_BLOCK] = {};
        // Example: a 600-byte file with 512-byte blocks gives first = 2 and start = 1024, so 424
        // zero bytes are written before the value.
        for (uint64_t left = start - size; left > 0;) {
            const size_t n = size_t(std::min<uint64_t>(left, sizeof ZEROS));
            m_stream.Write(ZEROS, n);
            left -= n;
        }
    } else {
        m_stream.Seek(start);
    }
    if (m_style == STYLE_DBASE3) {
        m_stream.Write(data.data(), data.size());
        m_stream.Write("\x1A\x1A", 2);
    } else {
        // The head starts as the dBase IV marker; the FoxPro branch overwrites the first four
        // bytes with its type word.
        uint8_t head[8] = {0xFF, 0xFF, 0x08, 0x00};
        if (m_style == STYLE_DBASE4) {
            Put32(head + 4, uint32_t(data.size() + 8));
        } else {
            head[0] = head[1] = head[2] = 0;
            head[3] = binary ? 0 : 1;
            Put32(head + 4, uint32_t(data.size()), NumberFormat::BIGENDIAN);
        }
        m_stream.Write(head, sizeof head);
        m_stream.Write(data.data(), data.size());
    }
    if (m_stream.GetError()) {
        m_sizeKnown = false;
        return Result::FILE_ERROR;
    }
    // End of the value including its 2 terminator bytes or its 8-byte head; the cached size is
    // raised only while it is known.
    const uint64_t end = start + data.size() + (m_style == STYLE_DBASE3 ? 2 : 8);
    if (m_sizeKnown && end > m_size)
        m_size = end;
    // Only fresh values move the next free block: deferred writes leave it pending for Flush,
    // others write it now from end.
    if (fresh && m_deferred) {
        m_nextFreePending = true;
    } else if (fresh && !WriteNextFree(end)) {
        return Result::FILE_ERROR;
    }
    // Every Write ends with a flush, so the value is in the file before a record can point at it.
    return m_stream.Flush() && !m_stream.GetError() ? Result::OK : Result::FILE_ERROR;
}

std::string ZdbDBFMemo::NewFile(Style style)
{
    // An empty file is one 512-byte header block. FoxPro gets next free block 512 / 64 = 8 and
    // block size 64 at offset 6; the other styles get next free block 1.
    std::string out(HEADER_BYTES, '\0');
    if (style == STYLE_FOXPRO) {
        Put32(out.data(), HEADER_BYTES / FOXPRO_BLOCK, NumberFormat::BIGENDIAN);
        Put16(out.data() + 6, uint16_t(FOXPRO_BLOCK), NumberFormat::BIGENDIAN);
    } else {
        out[0] = 1; // next free block, little-endian
    }
    return out;
}

} // namespace qk
