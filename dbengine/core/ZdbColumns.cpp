// ZdbColumns: the shared column list.
//
// Invariant: aColumns[0] is the bookmark column "[Bookmark]" of type 0,
// made anew by every constructor and assignment; the list is never empty.
#include "dbengine/core/ZdbColumns.h"

namespace qk {

ZdbColumns::ZdbColumns()
{
    Reset();
}

ZdbColumns::ZdbColumns(const ZdbColumns& other) : ZdbColumns(other, 0xFFFF) {}

ZdbColumns::ZdbColumns(const ZdbColumns& other, uint16_t flagMask)
{
    Reset();
    for (size_t i = 1; i < other.aColumns.size(); ++i)
        aColumns.push_back(std::make_unique<ZdbColumn>(*other.aColumns[i], flagMask));
}

ZdbColumns& ZdbColumns::operator=(const ZdbColumns& other)
{
    if (this != &other) {
        Reset();
        for (size_t i = 1; i < other.aColumns.size(); ++i)
            aColumns.push_back(std::make_unique<ZdbColumn>(*other.aColumns[i]));
    }
    return *this;
}

ZdbColumns::~ZdbColumns() = default;

void ZdbColumns::Reset()
{
    aColumns.clear();
    aColumns.push_back(std::make_unique<ZdbColumn>(BOOKMARK_NAME, ZDB_TYPE_BOOKMARK));
}

bool ZdbColumns::operator==(const ZdbColumns& other) const
{
    return Compare(other, 0xFF);
}

bool ZdbColumns::Compare(const ZdbColumns& other, uint16_t mask) const
{
    if (aColumns.size() != other.aColumns.size())
        return false;
    for (size_t i = 0; i < aColumns.size(); ++i)
        if (!aColumns[i]->Compare(*other.aColumns[i], mask))
            return false;
    return true;
}

uint16_t ZdbColumns::ColumnNumber(const String& name) const
{
    const uint32_t h = ZdbColumn::NameHash(name);
    for (size_t i = 1; i < aColumns.size() && i < NOT_FOUND; ++i)
        if (aColumns[i]->GetNameHash() == h && aColumns[i]->GetName().EqualsIgnoreCase(name))
            return static_cast<uint16_t>(i);
    return NOT_FOUND;
}

ZdbColumn* ZdbColumns::GetObject(uint16_t n) const
{
    return n < aColumns.size() ? aColumns[n].get() : nullptr;
}

uint16_t ZdbColumns::Insert(std::unique_ptr<ZdbColumn> column)
{
    aColumns.push_back(std::move(column));
    return static_cast<uint16_t>(aColumns.size() - 1);
}

void ZdbColumns::RemoveColumn(uint16_t n)
{
    // The bookmark column stays.
    if (n > 0 && n < aColumns.size())
        aColumns.erase(aColumns.begin() + n);
}

void ZdbColumns::ReplaceColumn(std::unique_ptr<ZdbColumn> column, uint16_t n)
{
    if (!column || n >= aColumns.size())
        return;
    column->SetPosition(aColumns[n] ? aColumns[n]->GetPosition() : 0);
    aColumns[n] = std::move(column);
}

} // namespace qk
