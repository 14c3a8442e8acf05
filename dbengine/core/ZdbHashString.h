// ZdbHashString: a catalog or element name with its case-blind hash, and
// ZdbHashStringList, the catalog name lists of a database document.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class QK_EXPORT ZdbHashString {
public:
    explicit ZdbHashString(const String& text);

    // h = 2h + c over the characters taken as signed bytes, a-z upper-cased,
    // in wrapping 32-bit arithmetic: "Table" 2349, "AC" and "BA" both 197.
    static uint32_t Hash(const String& text);

    [[nodiscard]] const String& GetString() const { return m_string; }
    [[nodiscard]] uint32_t GetHash() const { return m_hash; }
    // Same hash and the same text ignoring case.
    [[nodiscard]] bool Matches(const ZdbHashString& other) const;

private:
    String m_string;
    uint32_t m_hash;
};

class QK_EXPORT ZdbHashStringList {
public:
    // The first entry with the same hash and text (ignoring case), or null.
    [[nodiscard]] const ZdbHashString* Find(const String& text) const;
    [[nodiscard]] const ZdbHashString* Find(const ZdbHashString& entry) const;

    void Append(const String& text);
    // Removes the first matching entry; false when there is none.
    bool Remove(const String& text);
    void Clear();
    // Sorts the entries by their text ignoring case.
    void SortIgnoreCase();

    [[nodiscard]] size_t Count() const { return m_entries.size(); }
    [[nodiscard]] const ZdbHashString& At(size_t n) const { return *m_entries[n]; }

    // One iteration position per list: the first name (with `first`) or the
    // next one; false at the end.
    bool Next(String& name, bool first) const;

private:
    std::vector<std::unique_ptr<ZdbHashString>> m_entries;
    mutable size_t m_iterator = 0;
};

} // namespace qk
