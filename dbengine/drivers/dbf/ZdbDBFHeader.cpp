// ZdbDBFHeader: reading and writing the dBase table header.
//
// Invariant after a successful ReadFields or Layout: every field lies
// inside the record (offset >= 1, offset + width <= record length), so a
// record buffer of record length bytes can be walked by the fields alone.
#include "dbengine/drivers/dbf/ZdbDBFHeader.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <algorithm>

namespace qk {

// Only these version bytes are accepted by ReadFixed; any other first byte rejects the file.
bool ZdbDBFHeader::IsKnownVersion(uint8_t v)
{
    switch (v) {
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x43:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xB3:
    case 0xF5: return true;
    default: return false;
    }
}

// D, L and M take fixed widths whatever the descriptor length says, so a 'D' field with length 0
// still takes 8 bytes.
uint16_t ZdbDBFHeader::FieldWidth(char type, uint8_t length)
{
    switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': return 10;
    default: return length;
    }
}

bool ZdbDBFHeader::ReadFixed(std::span<const uint8_t> bytes)
{
    // The fields are read in declaration order at offsets 0, 1, 4, 8, 10 and 12, all
    // little-endian.
    BinaryReader in(bytes, NumberFormat::LITTLEENDIAN);
    in.Read(version);
    in.ReadBytes(date.data(), date.size());
    in.Read(recordCount);                           // offset 4
    in.Read(headerLength);                          // offset 8
    in.Read(recordLength);                          // offset 10
    in.ReadBytes(reserved.data(), reserved.size()); // offset 12
    // Ok() is false when fewer than 32 bytes were given, so a short file is rejected before its
    // values are used.
    if (!in.Ok() || !IsKnownVersion(version))
        return false;
    return headerLength >= HEADER_SIZE + 1 && recordLength != 0;
}

size_t ZdbDBFHeader::DescriptorCount() const
{
    // Example: header length 97 gives (97 - 1) / 32 - 1 = 2 descriptors. The guard keeps
    // headerLength - 1 from wrapping for lengths below 33.
    return headerLength < HEADER_SIZE + 1 ? 0 : (headerLength - 1u) / DESCRIPTOR_SIZE - 1u;
}

bool ZdbDBFHeader::ReadFields(std::span<const uint8_t> bytes)
{
    const size_t count = DescriptorCount();
    fields.clear();
    // The span must hold every announced descriptor before any is read, so each subspan in the
    // loop stays inside it.
    if (bytes.size() / DESCRIPTOR_SIZE < count)
        return false;
    fields.reserve(count);
    // offset is 32-bit, so adding up to 255 per field cannot wrap before the check against
    // recordLength.
    uint32_t offset = 1; // byte 0 is the deletion flag
    for (size_t k = 0; k < count; ++k) {
        const std::span<const uint8_t> d = bytes.subspan(k * DESCRIPTOR_SIZE, DESCRIPTOR_SIZE);
        // FoxPro headers run on past the terminator (a back link area):
        // what follows it is no field.
        if (d[0] == TERMINATOR)
            break;
        ZdbDBFField f;
        size_t n = 0;
        // The name ends at the first NUL, or after all 11 bytes when none is found.
        while (n < NAME_SIZE && d[n] != 0)
            ++n;
        f.name.assign(reinterpret_cast<const char*>(d.data()), n);
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.width = FieldWidth(f.type, f.length);
        f.offset = static_cast<uint16_t>(offset);
        offset += f.width;
        // One field reaching past the record length makes the whole header fail.
        if (offset > recordLength)
            return false;
        fields.push_back(std::move(f));
    }
    return true;
}

bool ZdbDBFHeader::Layout()
{
    // Example: C(10) then D give offsets 1 and 11, a record length of 19 and a header length of 32
    // + 64 + 1 = 97.
    uint32_t offset = 1;
    for (ZdbDBFField& f : fields) {
        f.width = FieldWidth(f.type, f.length);
        f.offset = static_cast<uint16_t>(offset);
        offset += f.width;
        // Both lengths must fit 16 bits; a failure leaves headerLength and recordLength unchanged.
        if (offset > 0xFFFF)
            return false;
    }
    const size_t header = HEADER_SIZE + DESCRIPTOR_SIZE * fields.size() + 1;
    if (header > 0xFFFF)
        return false;
    headerLength = static_cast<uint16_t>(header);
    recordLength = static_cast<uint16_t>(offset);
    return true;
}

std::string ZdbDBFHeader::Write() const
{
    // Writes headerLength and recordLength as stored, so Layout must already have run for the
    // current fields.
    std::string out(HEADER_SIZE, '\0');
    out[0] = char(version);
    for (size_t k = 0; k < 3; ++k)
        out[1 + k] = char(date[k]);
    Put32(out.data() + 4, recordCount);
    Put16(out.data() + 8, headerLength);
    Put16(out.data() + 10, recordLength);
    for (size_t k = 0; k < reserved.size(); ++k)
        out[12 + k] = char(reserved[k]);
    for (const ZdbDBFField& f : fields) {
        std::string d(DESCRIPTOR_SIZE, '\0');
        // Names longer than 11 bytes are cut; shorter names stay NUL-padded because d starts
        // zero-filled.
        f.name.copy(d.data(), std::min(f.name.size(), NAME_SIZE));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        out += d;
    }
    out += char(TERMINATOR);
    return out;
}

} // namespace qk
