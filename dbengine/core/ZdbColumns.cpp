// ZdbColumns: the shared column list.
//
// Invariants: m_columns[0] is the bookmark column "[Bookmark]" of type 0,
// made anew by every constructor and assignment; the list is never empty.
// m_index maps each folded name of columns 1 .. m_indexed - 1 to its first
// column number; removing or replacing a column drops it, appending leaves
// it true, and a rename anywhere makes the next lookup build it anew.
#include "dbengine/core/ZdbColumns.h"

#include <algorithm>

namespace qk {

namespace {

// Lists up to this long are searched in place.
constexpr size_t INDEX_FROM = 16;

// Column names compare ignoring ASCII case.
std::string Folded(const String& name)
{
    std::string out(name);
    for (char& c : out)
        c = AsciiToLower(c);
    return out;
}

} // namespace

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
    DropIndex();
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
    const size_t n = std::min<size_t>(m_columns.size(), NOT_FOUND);
    if (n <= INDEX_FROM) {
        const uint32_t h = ZdbColumn::NameHash(name);
        for (size_t i = 1; i < n; ++i)
            if (m_columns[i]->GetNameHash() == h && m_columns[i]->GetName().EqualsIgnoreCase(name))
                return static_cast<uint16_t>(i);
        return NOT_FOUND;
    }
    const std::lock_guard<std::mutex> lock(m_indexLock);
    const uint64_t stamp = ZdbColumn::RenameCount();
    if (stamp != m_indexStamp) {
        m_index.clear();
        m_indexed = 1;
        m_indexStamp = stamp;
    }
    for (; m_indexed < n; ++m_indexed)
        m_index.emplace(Folded(m_columns[m_indexed]->GetName()), uint16_t(m_indexed));
    const auto it = m_index.find(Folded(name));
    return it == m_index.end() ? NOT_FOUND : it->second;
}

void ZdbColumns::DropIndex()
{
    const std::lock_guard<std::mutex> lock(m_indexLock);
    m_index.clear();
    m_indexed = 1;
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
    if (n > 0 && n < m_columns.size()) {
        m_columns.erase(m_columns.begin() + n);
        DropIndex();
    }
}

void ZdbColumns::ReplaceColumn(std::unique_ptr<ZdbColumn> column, uint16_t n)
{
    if (!column || n >= m_columns.size())
        return;
    column->SetPosition(m_columns[n] ? m_columns[n]->GetPosition() : 0);
    m_columns[n] = std::move(column);
    DropIndex();
}

} // namespace qk
