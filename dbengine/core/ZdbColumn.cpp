// ZdbColumn: one column description.
//
// Invariants: nNameHash is the hash of aName; nLength is 0 unless the type
// is 2, 3, 5, 6, 14, 15, 17, 18 or 19, and nScale is 0 unless it is 5, 6,
// 17, 18 or 19.
#include "dbengine/core/ZdbColumn.h"

#include <atomic>

namespace qk {

namespace {

// Types that keep their length. SetSizes stores 0 for every other type, so two columns of such a
// type compare equal whatever length they were given.
bool KeepsLength(ZdbDatabaseType t)
{
    switch (t) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR:
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_BINARY:
    case ZDB_TYPE_VARBINARY:
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: return true;
    default: return false;
    }
}

// Types that keep their scale, which are a subset of those that keep their length.
bool KeepsScale(ZdbDatabaseType t)
{
    switch (t) {
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: return true;
    default: return false;
    }
}

} // namespace

uint32_t ZdbColumn::NameHash(const String& name)
{
    uint32_t h = 0;
    for (char ch : name) {
        // Each byte counts as signed, so bytes from 0x80 up add a negative number. For "ab": h =
        // 65, then 2*65 + 66 = 196.
        int c = static_cast<signed char>(ch);
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        h = h * 2 + static_cast<uint32_t>(c);
    }
    return h;
}

ZdbColumn::ZdbColumn(const String& name, ZdbDatabaseType type, long length, uint8_t scale,
                     uint8_t flags)
    : aName(name), nNameHash(NameHash(name)), eType(type), nFlags(flags)
{
    SetSizes(type, length, scale);
}

// m_description is left empty, and SetSizes applies the type rules again to the copied sizes.
ZdbColumn::ZdbColumn(const ZdbColumn& other)
    : aName(other.aName), nNameHash(other.nNameHash), nPosition(other.nPosition),
      eType(other.eType), nFlags(other.nFlags)
{
    SetSizes(other.eType, other.nLength, other.nScale);
}

ZdbColumn::ZdbColumn(const ZdbColumn& other, uint16_t flagMask) : ZdbColumn(other)
{
    // Flags hold eight bits, so mask bits above the low eight have no effect.
    nFlags = static_cast<uint8_t>(nFlags & flagMask);
}

ZdbColumn& ZdbColumn::operator=(const ZdbColumn& other)
{
    if (this != &other) {
        // Goes through SetName, so the hash is computed again and a changed name counts as a
        // rename.
        SetName(other.aName);
        nPosition = other.nPosition;
        eType = other.eType;
        nLength = other.nLength;
        nScale = other.nScale;
        nFlags = other.nFlags;
    }
    return *this;
}

void ZdbColumn::SetSizes(ZdbDatabaseType type, long length, uint8_t scale)
{
    nLength = KeepsLength(type) ? length : 0;
    nScale = KeepsScale(type) ? scale : 0;
}

namespace {
std::atomic<uint64_t> s_renames{0};
} // namespace

uint64_t ZdbColumn::RenameCount()
{
    return s_renames.load(std::memory_order_acquire);
}

void ZdbColumn::SetName(const String& name)
{
    // Only a changed text counts, so setting the same name again does not make column lists
    // rebuild their name index.
    if (aName != name)
        s_renames.fetch_add(1, std::memory_order_acq_rel);
    aName = name;
    nNameHash = NameHash(name);
}

bool ZdbColumn::Compare(const ZdbColumn& other, uint16_t mask) const
{
    // The hash decides quickly; the names settle a clash of two different
    // names with one hash, so a rename is never taken for no change.
    return nNameHash == other.nNameHash && aName.EqualsIgnoreCase(other.aName) &&
           eType == other.eType && nLength == other.nLength && nScale == other.nScale &&
           (nFlags & mask) == (other.nFlags & mask);
}

bool ZdbColumn::operator==(const ZdbColumn& other) const
{
    // A mask of 0xFF compares all eight flag bits.
    return Compare(other, 0xFF);
}

} // namespace qk
