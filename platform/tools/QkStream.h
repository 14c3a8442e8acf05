// QkStream: the platform's byte stream with a sticky error, a number format
// for binary values and a character set for the stream form of texts.
//
// Derived classes (file, memory, storage streams) supply the device through
// GetData/PutData/SeekPos/FlushData/SetSize; the base keeps the position,
// the error and the formats. Binary form of values:
//
//   integers  little-endian by default, big-endian after
//             SetNumberFormat(NumberFormat::BIGENDIAN)
//   String    uint16 byte count (in the number format), then the bytes of the
//             text converted from UTF-8 to the stream's character set.
//             Example, ANSI little-endian: "Grüße" -> 05 00 47 72 FC DF 65
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/ErrorCode.h"
#include "platform/tools/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qk {

enum class NumberFormat { LITTLEENDIAN, BIGENDIAN };

enum StreamMode : uint16_t {
    STREAM_READ = 0x001,
    STREAM_WRITE = 0x002,
    STREAM_NOCREATE = 0x004, // open only an existing file
    STREAM_TRUNC = 0x008,    // empty the file on open
    STREAM_SHARE_DENYNONE = 0x100,
    STREAM_SHARE_DENYREAD = 0x200,
    STREAM_SHARE_DENYWRITE = 0x400,
    STREAM_SHARE_DENYALL = 0x800,
    STREAM_READWRITE = STREAM_READ | STREAM_WRITE,
    STREAM_STD_READ = STREAM_READ | STREAM_SHARE_DENYNONE,
    STREAM_STD_READWRITE = STREAM_READ | STREAM_WRITE | STREAM_SHARE_DENYNONE,
};

class QkStream {
public:
    QkStream() = default;
    QkStream(const QkStream&) = delete;
    QkStream& operator=(const QkStream&) = delete;
    virtual ~QkStream();

    // The first error sticks until ResetError; a warning never replaces it.
    [[nodiscard]] ErrCode GetError() const { return m_error; }
    void ResetError()
    {
        m_error = ERRCODE_NONE;
        m_eof = false;
    }
    void SetError(ErrCode e);
    // True once a read came up short.
    [[nodiscard]] bool IsEof() const { return m_eof; }

    void SetNumberFormat(NumberFormat f) { m_format = f; }
    [[nodiscard]] NumberFormat GetNumberFormat() const { return m_format; }
    void SetCharSet(CharSet cs) { m_charSet = cs; }
    [[nodiscard]] CharSet GetCharSet() const { return m_charSet; }
    // A hint only: devices do their own buffering.
    void SetBufferSize(size_t n) { m_bufferSize = n; }
    [[nodiscard]] size_t GetBufferSize() const { return m_bufferSize; }

    // Raw bytes; both return the count moved. A short read marks IsEof but
    // is not an error (callers compare the count); typed reads below set
    // ERRCODE_IO_EOF. A short write sets ERRCODE_IO_CANTWRITE.
    size_t Read(void* p, size_t n);
    size_t Write(const void* p, size_t n);

    uint64_t Seek(uint64_t pos);
    uint64_t SeekRel(int64_t delta);
    uint64_t SeekToEnd();
    [[nodiscard]] uint64_t Tell() const { return m_pos; }
    bool Flush();
    bool SetStreamSize(uint64_t n);
    // Size of the data; the position is kept.
    [[nodiscard]] uint64_t GetSize();

    QkStream& operator<<(uint8_t v);
    QkStream& operator<<(int8_t v);
    QkStream& operator<<(uint16_t v);
    QkStream& operator<<(int16_t v);
    QkStream& operator<<(uint32_t v);
    QkStream& operator<<(int32_t v);
    QkStream& operator<<(uint64_t v);
    QkStream& operator<<(int64_t v);
    QkStream& operator<<(const String& s);
    // Text output: the bytes of a C string as they are, no length, no
    // conversion (a String, by contrast, is written in its stream form).
    QkStream& operator<<(const char* text);

    // Reading past the end sets ERRCODE_IO_EOF and leaves the target 0 / empty.
    QkStream& operator>>(uint8_t& v);
    QkStream& operator>>(int8_t& v);
    QkStream& operator>>(uint16_t& v);
    QkStream& operator>>(int16_t& v);
    QkStream& operator>>(uint32_t& v);
    QkStream& operator>>(int32_t& v);
    QkStream& operator>>(uint64_t& v);
    QkStream& operator>>(int64_t& v);
    QkStream& operator>>(String& s);

    // Manipulators such as qk::endl.
    QkStream& operator<<(QkStream& (*manip)(QkStream&));

    // Lines end in "\n"; a "\r" before it is dropped on read. ReadLine is
    // false at the end of data with nothing read (a last line without "\n"
    // is still returned). Bytes are passed as they are, no conversion.
    bool ReadLine(String& line);
    bool WriteLine(std::string_view line);
    // Raw bytes, no length prefix.
    QkStream& WriteString(std::string_view raw);

protected:
    // Device interface implemented by file, memory and storage streams.
    // Reads and writes happen at the device's current position, which the
    // base keeps in step with Tell() through SeekPos.
    virtual size_t GetData(void* p, size_t n) = 0;
    virtual size_t PutData(const void* p, size_t n) = 0;
    virtual uint64_t SeekPos(uint64_t pos) = 0; // UINT64_MAX = to end; returns new position
    virtual bool FlushData() { return true; }
    virtual bool SetSize(uint64_t n) = 0;

    // For derived classes that reposition the device themselves (reopen).
    void SyncPosition(uint64_t pos) { m_pos = pos; }

private:
    template <typename T> QkStream& writeInt(T v);
    template <typename T> QkStream& readInt(T& v);

    ErrCode m_error = ERRCODE_NONE;
    bool m_eof = false;
    NumberFormat m_format = NumberFormat::LITTLEENDIAN;
    CharSet m_charSet = CHARSET_ANSI;
    size_t m_bufferSize = 4096;
    uint64_t m_pos = 0;
};

// Text output: writes "\n" (stream << "text" would write the String form).
QkStream& endl(QkStream& s);

} // namespace qk
