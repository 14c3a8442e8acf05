// ZdbColumns: the shared column list.
//
// Invariant: m_columns[0] is the bookmark column "[Bookmark]" of type 0,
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
    for (size_t i = 1; i < other.m_columns.size(); ++i)
        m_columns.push_back(std::make_unique<ZdbColumn>(*other.m_columns[i], flagMask));
}

ZdbColumns& ZdbColumns::operator=(const ZdbColumns& other)
{
    if (this != &other) {
        Reset();
        for (size_t i = 1; i < other.m_columns.size(); ++i)
            m_columns.push_back(std::make_unique<ZdbColumn>(*other.m_columns[i]));
    }
    return *this;
}

ZdbColumns::~ZdbColumns() = default;

void ZdbColumns::Reset()
{
    m_columns.clear();
    m_columns.push_back(std::make_unique<ZdbColumn>(BOOKMARK_NAME, ZDB_TYPE_BOOKMARK));
}

bool ZdbColumns::operator==(const ZdbColumns& other) const
{
    return Compare(other, 0xFF);
}

bool ZdbColumns::Compare(const ZdbColumns& other, uint16_t mask) const
{
    if (m_columns.size() != other.m_columns.size())
        return false;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i]->Compare(*other.m_columns[i], mask))
            return false;
    return true;
}

uint16_t ZdbColumns::ColumnNumber(const String& name) const
{
    const uint32_t h = ZdbColumn::NameHash(name);
    for (size_t i = 1; i < m_columns.size() && i < NOT_FOUND; ++i)
        if (m_columns[i]->GetNameHash() == h && m_columns[i]->GetName().EqualsIgnoreCase(name))
            return static_cast<uint16_t>(i);
    return NOT_FOUND;
}

ZdbColumn* ZdbColumns::GetObject(uint16_t n) const
{
    return n < m_columns.size() ? m_columns[n].get() : nullptr;
}

uint16_t ZdbColumns::Insert(std::unique_ptr<ZdbColumn> column)
{
    m_columns.push_back(std::move(column));
    return static_cast<uint16_t>(m_columns.size() - 1);
}

void ZdbColumns::RemoveColumn(uint16_t n)
{
    // The bookmark column stays.
    if (n > 0 && n < m_columns.size())
        m_columns.erase(m_columns.begin() + n);
}

void ZdbColumns::ReplaceColumn(std::unique_ptr<ZdbColumn> column, uint16_t n)
{
    if (!column || n >= m_columns.size())
        return;
    column->SetPosition(m_columns[n] ? m_columns[n]->GetPosition() : 0);
    m_columns[n] = std::move(column);
}

} // namespace qk
