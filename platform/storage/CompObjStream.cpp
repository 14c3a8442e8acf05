// CompObjStream: reads and writes the class information stream.
//
// Reading goes through BinaryReader, so every length is checked against the
// bytes left before anything is allocated. The Unicode user type, when
// present and readable, wins over the ANSI one because it holds every
// character.
#include "platform/storage/CompObjStream.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/QkMemoryStream.h"

#include <unicode/ustring.h>

namespace qk {

namespace {

// Read only takes the Unicode user type when exactly this value follows the ANSI program id.
constexpr uint32_t UNICODE_MARKER = 0x71B239F4;
constexpr uint32_t FORMAT_NONE = 0;
constexpr uint32_t FORMAT_ID = 0xFFFFFFFF;
constexpr uint32_t FORMAT_ID_MAC = 0xFFFFFFFE;

// Works in two ICU passes. The first only measures, and its status is reset because measuring
// reports a buffer overflow. The second fills a buffer of that size. Bad UTF-8 becomes U+FFFD, and
// any other failure gives an empty string.
std::u16string toUtf16(const String& s)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    u_strFromUTF8WithSub(nullptr, 0, &len, s.data(), int32_t(s.size()), 0xFFFD, nullptr, &status);
    std::u16string out(size_t(len), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), len, nullptr, s.data(), int32_t(s.size()), 0xFFFD, nullptr,
                         &status);
    return U_FAILURE(status) ? std::u16string() : out;
}

// The same two-pass scheme in the other direction. Lone surrogates become U+FFFD.
String fromUtf16(const std::u16string& s)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    u_strToUTF8WithSub(nullptr, 0, &len, s.data(), int32_t(s.size()), 0xFFFD, nullptr, &status);
    String out(size_t(len), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), len, nullptr, s.data(), int32_t(s.size()), 0xFFFD, nullptr,
                       &status);
    return U_FAILURE(status) ? String() : out;
}

// u32 length (with the closing 0), then the bytes. False when damaged.
bool readAnsi(BinaryReader& in, String& out)
{
    uint32_t n = 0;
    std::string raw;
    if (!in.Read(n) || !in.ReadBytes(raw, n))
        return false;
    // Drops the closing 0 that n counts, plus any extra trailing zeros. n = 0 gives an empty name.
    while (!raw.empty() && raw.back() == '\0')
        raw.pop_back();
    out = ConvertToUtf8(raw, CHARSET_ANSI);
    return true;
}

bool readUnicode(BinaryReader& in, String& out)
{
    uint32_t n = 0;
    // CheckCount with unit size 2 confirms that 2n bytes remain before n units are allocated, so
    // the reads in the loop stay within the data.
    if (!in.Read(n) || !in.CheckCount(n, 2))
        return false;
    std::u16string units(n, u'\0');
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t u = 0;
        in.Read(u);
        units[i] = char16_t(u);
    }
    if (!in.Ok())
        return false;
    while (!units.empty() && units.back() == u'\0')
        units.pop_back();
    out = fromUtf16(units);
    return true;
}

// A clipboard format field; `unitSize` 1 for ANSI names, 2 for UTF-16 ones.
bool readFormat(BinaryReader& in, uint32_t& format, uint64_t unitSize)
{
    uint32_t marker = 0;
    if (!in.Read(marker))
        return false;
    // Both an absent format and a named one give format 0. A name is skipped: marker 5 with
    // unitSize 2 skips 10 bytes.
    format = 0;
    if (marker == FORMAT_NONE)
        return true;
    if (marker == FORMAT_ID || marker == FORMAT_ID_MAC)
        return in.Read(format);
    // A registered format name: not kept.
    return in.CheckCount(marker, unitSize) && in.Skip(marker * unitSize);
}

void writeAnsi(QkMemoryStream& out, const String& utf8)
{
    if (utf8.empty()) {
        out << uint32_t(0);
        return;
    }
    // Example: "Ab" is written as 03 00 00 00 41 62 00, and the count includes the closing 0.
    const String ansi = ConvertFromUtf8(utf8, CHARSET_ANSI);
    out << uint32_t(ansi.size() + 1);
    out.Write(ansi.data(), ansi.size());
    out << uint8_t(0);
}

void writeUnicode(QkMemoryStream& out, const String& utf8)
{
    if (utf8.empty()) {
        out << uint32_t(0);
        return;
    }
    const std::u16string units = toUtf16(utf8);
    // For "Ab" this writes 03 00 00 00 41 00 62 00 00 00. The count is in UTF-16 units, not bytes.
    out << uint32_t(units.size() + 1);
    for (char16_t u : units)
        out << uint16_t(u);
    out << uint16_t(0);
}

// Format 3 is written as FF FF FF FF 03 00 00 00. Format 0 is a single zero marker.
void writeFormat(QkMemoryStream& out, uint32_t format)
{
    if (format == 0) {
        out << FORMAT_NONE;
    } else {
        out << FORMAT_ID << format;
    }
}

} // namespace

std::vector<uint8_t> CompObjStream::Write() const
{
    QkMemoryStream out;
    out << uint16_t(0x0001) << uint16_t(0xFFFE) << uint32_t(0x00000A03) << uint32_t(0xFFFFFFFF);
    out.Write(classId.GetBytes().data(), 16);
    writeAnsi(out, userType);
    writeFormat(out, clipFormat);
    out << uint32_t(0); // program id
    out << UNICODE_MARKER;
    writeUnicode(out, userType);
    writeFormat(out, clipFormat);
    out << uint32_t(0);
    return out.TakeBytes();
}

std::optional<CompObjStream> CompObjStream::Read(const std::vector<uint8_t>& bytes)
{
    BinaryReader in(bytes, NumberFormat::LITTLEENDIAN);
    CompObjStream c;
    QkGlobalName::Bytes id{};
    // Offset 0..11: version, byte order, format version, -1.
    if (!in.Skip(12) || !in.ReadBytes(id.data(), id.size()))
        return std::nullopt;
    c.classId = QkGlobalName::FromBytes(id);
    // Only the header, class id and ANSI user type are required. Any later damage returns what has
    // been read so far.
    if (!readAnsi(in, c.userType))
        return std::nullopt;
    uint32_t format = 0;
    if (!readFormat(in, format, 1))
        return c;
    c.clipFormat = format;
    String progId;
    uint32_t marker = 0;
    if (!readAnsi(in, progId) || !in.Read(marker) || marker != UNICODE_MARKER)
        return c;
    String unicodeType;
    // The Unicode type replaces the ANSI one only when it reads in full and is not empty, so an
    // empty Unicode string never wipes out an ANSI name.
    if (readUnicode(in, unicodeType) && !unicodeType.empty())
        c.userType = unicodeType;
    return c;
}

} // namespace qk
