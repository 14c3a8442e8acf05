// ZdbHashString and ZdbHashStringList: names with their element-name hash.
//
// The hash is the one that gives a document's keyed element names, so it
// must stay bit for bit as stored files expect it: characters are signed
// bytes (bytes of 0x80 and above count negative) and only a-z change case.
#include "dbengine/core/ZdbHashString.h"

#include <algorithm>

namespace qk {

ZdbHashString::ZdbHashString(const String& text) : m_string(text), m_hash(Hash(text)) {}

uint32_t ZdbHashString::Hash(const String& text)
{
    uint32_t h = 0;
    for (char ch : text) {
        int c = static_cast<signed char>(ch);
        if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        h = h * 2 + static_cast<uint32_t>(c);
    }
    return h;
}

bool ZdbHashString::Matches(const ZdbHashString& other) const
{
    return m_hash == other.m_hash && m_string.EqualsIgnoreCase(other.m_string);
}

const ZdbHashString* ZdbHashStringList::Find(const ZdbHashString& entry) const
{
    for (const auto& e : m_entries)
        if (e->Matches(entry))
            return e.get();
    return nullptr;
}

const ZdbHashString* ZdbHashStringList::Find(const String& text) const
{
    return Find(ZdbHashString(text));
}

void ZdbHashStringList::Append(const String& text)
{
    m_entries.push_back(std::make_unique<ZdbHashString>(text));
}

bool ZdbHashStringList::Remove(const String& text)
{
    const ZdbHashString key(text);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->Matches(key)) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

void ZdbHashStringList::Clear()
{
    m_entries.clear();
    m_iterator = 0;
}

void ZdbHashStringList::SortIgnoreCase()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return a->GetString().ICompare(b->GetString()) < 0;
    });
}

bool ZdbHashStringList::Next(String& name, bool first) const
{
    if (first)
        m_iterator = 0;
    if (m_iterator >= m_entries.size())
        return false;
    name = m_entries[m_iterator++]->GetString();
    return true;
}

} // namespace qk
