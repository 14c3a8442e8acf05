// DocCollector: the documents of a group's folders, with their summaries
// read through each folder's document-info cache, filtered and sorted. It
// holds no window: the document list shows what it collects.
#pragma once

#include "docmanager/DocInfo.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <functional>
#include <memory>
#include <vector>

namespace qk::docmgr {

struct DocGroupConfig;

class QK_EXPORT DocCollector {
public:
    // Reads one document's summary: a new DocInfo, or null when the file is
    // no document the reader understands.
    using Reader = std::function<std::unique_ptr<DocInfo>(const DirEntry& file)>;

    // `cacheName` is the name of the cache file in every folder.
    DocCollector(Reader reader, String cacheName);
    ~DocCollector();
    DocCollector(const DocCollector&) = delete;
    DocCollector& operator=(const DocCollector&) = delete;

    // Replaces the list by the documents of every folder in `paths`
    // (separated by ';'; a folder ending in the subdirectory suffix brings
    // its whole tree; folders that do not exist are skipped) that pass the
    // group's filter, in the group's sort order.
    void CollectFiles(const String& paths, const DocGroupConfig& group);
    // Appends the documents of one folder matching the group's pattern
    // (and of every folder below it with `subdirs`), through its cache.
    void ReadWriteDocInfos(const DirEntry& dir, bool subdirs, const DocGroupConfig& group);
    // Sorts by the group's sort column (nothing when it is unset).
    void SortFiles(const DocGroupConfig& group);

    [[nodiscard]] bool IsScanDone() const { return m_scanDone; }
    [[nodiscard]] size_t GetCount() const { return m_docs.size(); }
    [[nodiscard]] DocInfo* GetDoc(size_t row) const
    {
        return row < m_docs.size() ? m_docs[row].get() : nullptr;
    }
    // Takes row `row` out of the list and hands it over.
    std::unique_ptr<DocInfo> Remove(size_t row);
    void Insert(size_t row, std::unique_ptr<DocInfo> doc);
    // The rows whose file is `file` (absolute), removed; answers their
    // former positions, in descending order.
    std::vector<size_t> RemoveFile(const DirEntry& file);
    void Clear() { m_docs.clear(); }
    [[nodiscard]] const String& GetCacheName() const { return m_cacheName; }
    // Asks the reader for one file, as the scan does (the file made
    // absolute and its size set); null when the reader answers null.
    [[nodiscard]] std::unique_ptr<DocInfo> ReadDocInfo(const DirEntry& file) const;

private:
    class FolderScan;

    Reader m_reader;
    String m_cacheName;
    std::vector<std::unique_ptr<DocInfo>> m_docs;
    bool m_scanDone = false;
};

} // namespace qk::docmgr
