// CompObjStream: reads and writes the class information stream.
//
// Reading goes through BinaryReader, so every length is checked against the
// bytes left before anything is allocated. The Unicode user type, when
// present and readable, wins over the ANSI one because it holds every
// character. Read then Write of an undamaged stream gives the same bytes
// whenever the user type is plain cp1252 text.
#include "platform/storage/CompObjStream.h"

#include "platform/storage/ElementName.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/QkMemoryStream.h"

namespace qk {

namespace {

constexpr uint32_t UNICODE_MARKER = 0x71B239F4;
constexpr uint32_t FORMAT_NONE = 0;
constexpr uint32_t FORMAT_ID = 0xFFFFFFFF;
constexpr uint32_t FORMAT_ID_MAC = 0xFFFFFFFE;

// u32 count of `unitSize`-byte units, then the units: the stored bytes.
bool readCounted(BinaryReader& in, std::string& raw, uint64_t unitSize)
{
    uint32_t n = 0;
    return in.Read(n) && in.CheckCount(n, unitSize) && in.ReadBytes(raw, n * unitSize);
}

String ansiText(std::string raw)
{
    while (!raw.empty() && raw.back() == '\0')
        raw.pop_back();
    return ConvertToUtf8(raw, CHARSET_ANSI);
}

String unicodeText(const std::string& raw)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        units.push_back(char16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8));
    while (!units.empty() && units.back() == u'\0')
        units.pop_back();
    return ElementName::FromUtf16(units);
}

// A clipboard format field: a number (with its marker), a name, or none.
bool readFormat(BinaryReader& in, uint32_t& format, uint32_t& marker, std::string& name,
                uint64_t unitSize)
{
    uint32_t m = 0;
    if (!in.Read(m))
        return false;
    format = 0;
    name.clear();
    if (m == FORMAT_NONE)
        return true;
    if (m == FORMAT_ID || m == FORMAT_ID_MAC) {
        marker = m;
        return in.Read(format);
    }
    return in.CheckCount(m, unitSize) && in.ReadBytes(name, m * unitSize);
}

void writeCounted(QkMemoryStream& out, const std::string& raw, uint64_t unitSize)
{
    out << uint32_t(raw.size() / unitSize);
    out.Write(raw.data(), raw.size());
}

void writeAnsi(QkMemoryStream& out, const String& utf8)
{
    if (utf8.empty()) {
        out << uint32_t(0);
        return;
    }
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
    const std::u16string units = ElementName::ToUtf16(utf8);
    out << uint32_t(units.size() + 1);
    for (char16_t u : units)
        out << uint16_t(u);
    out << uint16_t(0);
}

void writeFormat(QkMemoryStream& out, uint32_t format, uint32_t marker, const std::string& name,
                 uint64_t unitSize)
{
    if (format != 0)
        out << marker << format;
    else if (!name.empty())
        writeCounted(out, name, unitSize);
    else
        out << FORMAT_NONE;
}

} // namespace

std::vector<uint8_t> CompObjStream::Write() const
{
    QkMemoryStream out;
    out.Write(header.data(), header.size());
    out.Write(classId.GetBytes().data(), 16);
    writeAnsi(out, userType);
    writeFormat(out, clipFormat, formatMarker, formatName, 1);
    writeCounted(out, progId, 1);
    if (hasUnicode) {
        out << UNICODE_MARKER;
        writeUnicode(out, userType);
        writeFormat(out, clipFormat, formatMarker, formatNameUnicode, 2);
        writeCounted(out, progIdUnicode, 2);
    }
    out.Write(tail.data(), tail.size());
    return out.TakeBytes();
}

std::optional<CompObjStream> CompObjStream::Read(const std::vector<uint8_t>& bytes)
{
    BinaryReader in(bytes, NumberFormat::LITTLEENDIAN);
    CompObjStream c;
    QkGlobalName::Bytes id{};
    std::string ansiType;
    if (!in.ReadBytes(c.header.data(), c.header.size()) || !in.ReadBytes(id.data(), id.size()) ||
        !readCounted(in, ansiType, 1))
        return std::nullopt;
    c.classId = QkGlobalName::FromBytes(id);
    c.userType = ansiText(ansiType);
    // Past a damaged field nothing more is kept: a rewrite ends there.
    c.hasUnicode = false;
    if (!readFormat(in, c.clipFormat, c.formatMarker, c.formatName, 1) ||
        !readCounted(in, c.progId, 1))
        return c;
    const uint64_t beforeUnicode = in.Tell();
    uint32_t marker = 0;
    std::string unicodeType;
    uint32_t unicodeFormat = 0;
    uint32_t unicodeMarker = c.formatMarker;
    if (in.Read(marker) && marker == UNICODE_MARKER && readCounted(in, unicodeType, 2) &&
        readFormat(in, unicodeFormat, unicodeMarker, c.formatNameUnicode, 2) &&
        readCounted(in, c.progIdUnicode, 2)) {
        c.hasUnicode = true;
        if (const String t = unicodeText(unicodeType); !t.empty())
            c.userType = t;
    } else {
        c.formatNameUnicode.clear();
        c.progIdUnicode.clear();
        BinaryReader rest(bytes, NumberFormat::LITTLEENDIAN);
        rest.Seek(beforeUnicode);
        rest.ReadBytes(c.tail, rest.Remaining());
        return c;
    }
    in.ReadBytes(c.tail, in.Remaining());
    return c;
}

} // namespace qk
