// HTMLDocCache: a list of pages by absolute URL, most recently used first,
// with an optional capacity (the document-cache list and the topic cache of
// a help document).
//
// A record names its page and, once parsed, holds its tokens.
#pragma once

#include "help/parser/HelpTokenList.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

struct HTMLCacheInfo {
    explicit HTMLCacheInfo(const String& url) : aURL(url) {}
    String aURL;                            // the page's absolute URL
    std::unique_ptr<HelpTokenList> pTokens; // null until the page is parsed
};

class QK_EXPORT HTMLDocCache {
public:
    [[nodiscard]] uint16_t GetCapacity() const { return nCapacity; }
    // 0 means no limit. Existing records are not trimmed until the next insert.
    void SetCapacity(uint16_t capacity) { nCapacity = capacity; }
    [[nodiscard]] size_t Count() const { return m_infos.size(); }
    [[nodiscard]] HTMLCacheInfo* GetObject(size_t pos) const { return m_infos[pos].get(); }

    // A new record at position 0; with a capacity, records beyond it are dropped.
    HTMLCacheInfo* CreateCacheInfo(const String& url);
    // The first record for `url` (case matters); with a capacity it moves to
    // position 0.
    HTMLCacheInfo* FindCacheInfo(const String& url);
    void DestroyCacheInfo(const String& url);
    // Deletes every record.
    void Clear() { m_infos.clear(); }

private:
    std::vector<std::unique_ptr<HTMLCacheInfo>> m_infos;
    uint16_t nCapacity = 0;
};

} // namespace qk
