// ZdbNDXTree: the B-tree of one NDX index file: the file, its header, a
// cache of pages, search, insertion with splits, deletion with merging and
// redistribution, the bulk load of sorted entries, in-order walks and a
// structural check.
//
// Tree rules (all keys live in the leaves):
//  - entries of a page ascend by Compare: key, then record number when both
//    sides have one (a record number 0 matches any);
//  - an interior page with entries e0..e(n-1) has n + 1 children; e(i) is
//    the largest key of the subtree before it, without record number (equal
//    keys of an index that is not unique may continue after it), and every
//    key of the subtree after it is not less;
//  - every page but the root holds at least half the page capacity after a
//    deletion's rebalancing (a bulk load may leave its rightmost path
//    thinner); the root may be left without entries over one child;
//  - page numbers come from the next free page number and are never reused.
//
// Files from elsewhere are read as they are and never trusted: entry counts
// are checked against the page capacity, child page numbers against the
// file's page count, descents are bounded in depth and walks in length; a
// violation makes the operation fail with Damaged().
#pragma once

#include "dbengine/drivers/ndx/ZdbNDXHeader.h"
#include "dbengine/drivers/ndx/ZdbNDXPage.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/FileIdentity.h"
#include "platform/tools/QkFileStream.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qk {

class ZdbNDXTree {
public:
    // Texts of text keys are compared as held in `charSet`.
    explicit ZdbNDXTree(CharSet charSet) : m_charSet(charSet) {}
    // The character set the keys are stored and compared in.
    [[nodiscard]] CharSet GetCharSet() const { return m_charSet; }
    ~ZdbNDXTree();
    ZdbNDXTree(const ZdbNDXTree&) = delete;
    ZdbNDXTree& operator=(const ZdbNDXTree&) = delete;

    // Opens an existing file and reads its header. Writers exclude other
    // writers; readers share the file.
    bool Open(const std::string& path, bool readOnly);
    // Creates (or empties) a file with `header` and an empty root page 1.
    bool Create(const std::string& path, const ZdbNDXHeader& header);
    // Writes the changed pages and, when it changed, the header.
    bool Flush();
    // Off: changes stay in the cache until Flush or Close (a series of
    // inserts); on (the default): every change is written at once, and
    // changes kept while it was off are written now.
    bool SetAutoFlush(bool on)
    {
        const bool pending = on && !m_autoFlush;
        m_autoFlush = on;
        return !pending || Flush();
    }
    // Flushes and closes; the cache goes.
    bool Close();
    [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }
    [[nodiscard]] bool IsReadOnly() const { return m_readOnly; }
    // Whether the file is as it was when this tree last read or wrote it
    // (the same file, its size and modification time), so cached pages are
    // still true.
    [[nodiscard]] bool IsCurrent() const;
    [[nodiscard]] const ZdbNDXHeader& Header() const { return m_header; }
    // Why the last operation failed: a file error (FileError) or damage.
    [[nodiscard]] bool Damaged() const { return m_damaged; }
    [[nodiscard]] ErrCode FileError() const { return m_fileError; }

    // Order of two keys (bytes as stored): -1, 0 or 1; NULL texts first.
    [[nodiscard]] int CompareKeys(std::string_view a, std::string_view b) const;
    // Order of two entries: keys, then record numbers when both are not 0.
    [[nodiscard]] int Compare(const ZdbNDXNode& a, const ZdbNDXNode& b) const;

    // Searches `key`: `found` tells whether an equal entry exists.
    bool Find(const ZdbNDXNode& key, bool& found);
    // Inserts `node` (its child is ignored) where it belongs.
    bool Insert(const ZdbNDXNode& node);
    // Deletes the entry equal to `node`; `found` false when there is none.
    bool Delete(const ZdbNDXNode& node, bool& found);
    // Fills a freshly created tree from entries in ascending order: leaves
    // are filled completely and only the last two are split in halves.
    bool BulkLoad(const std::vector<ZdbNDXNode>& sorted);
    // The same for `count` entries that `entry` fills in order (its child
    // is ignored), so that they need not be held all at once.
    bool BulkLoad(size_t count, const std::function<void(size_t, ZdbNDXNode&)>& entry);

    // A position in a walk over the leaves.
    struct Cursor {
        std::vector<std::pair<uint32_t, uint16_t>> path; // interior page, child taken
        uint32_t leaf = 0;
        int pos = -1;
        uint32_t leaves = 0; // leaves visited, bounded by the page count
        bool atEnd = true;
    };
    // Before the first entry.
    bool First(Cursor& c);
    // Before the first entry for which `notBefore` holds, which must be
    // false for a prefix of the entries and true for the rest.
    bool Seek(Cursor& c, const std::function<bool(const ZdbNDXNode&)>& notBefore);
    // The next entry, or null at the end (and on damage: check Damaged()).
    const ZdbNDXNode* Next(Cursor& c);
    // Gives `visit` every leaf key in order (bytes as stored) until it
    // answers false, reading each page once and keeping no leaf in the
    // cache; false on damage or a read error.
    bool ForEachKey(const std::function<bool(std::string_view)>& visit);

    // Checks the rules above over the whole tree and collects the leaf
    // entries in order; the first broken rule as text, "" when sound.
    std::string Check(std::vector<ZdbNDXNode>* entries, bool allowThinRightmost);

private:
    using Path = std::vector<std::pair<uint32_t, uint16_t>>;

    ZdbNDXPage* Load(uint32_t number);
    // Reads page `number` from the file into `page`, past the cache.
    bool ReadPage(uint32_t number, ZdbNDXPage& page);
    ZdbNDXPage* NewPage();
    bool Fail(bool damaged);
    void TrimCache();
    [[nodiscard]] uint16_t FindPos(const ZdbNDXPage& page, const ZdbNDXNode& key) const;
    // The child of interior `page` to descend for `key`, which has a record
    // number, from FindPos's `pos`.
    uint16_t PastEqualSeparators(const ZdbNDXPage& page, uint16_t pos, const ZdbNDXNode& key);
    // Whether the first entry under page `number` sorts not after `key`.
    bool FirstNotAfter(uint32_t number, const ZdbNDXNode& key);
    // The leaf after the one `path` leads to; 0 at the end.
    uint32_t NextLeaf(Path& path, uint32_t& visited);
    uint32_t Descend(uint32_t page, Path& path, bool leftmost);
    bool InsertAt(Path& path, ZdbNDXPage* page, uint16_t pos, ZdbNDXNode node, bool bulkSplit);
    bool DeleteAt(Path& path, ZdbNDXPage* page, uint16_t pos);
    bool Rebalance(Path& path, ZdbNDXPage* page);
    [[nodiscard]] ZdbNDXNode Separator(const ZdbNDXNode& from) const;
    std::string CheckPage(uint32_t number, int depth, int& leafDepth, const ZdbNDXNode* low,
                          const ZdbNDXNode* high, bool rightmost, bool allowThin,
                          std::vector<char>& seen, std::vector<ZdbNDXNode>* entries,
                          const ZdbNDXNode*& last);

    void Stamp();
    // Debug builds: the cache, and with `found` the last Find's path for
    // that key (see the invariants in ZdbNDXTree.cpp).
    void CheckInvariants(const ZdbNDXNode* found) const;

    CharSet m_charSet;
    QkFileStream m_file;
    std::string m_fileName;
    std::optional<FileIdentity> m_stamp; // the file as last read or written
    ZdbNDXHeader m_header;
    bool m_headerChanged = false;
    bool m_readOnly = true;
    bool m_autoFlush = true;
    bool m_damaged = false;
    ErrCode m_fileError = ERRCODE_NONE;
    std::unordered_map<uint32_t, std::unique_ptr<ZdbNDXPage>> m_cache;
    // The last Find: the interior path, the leaf and the position there.
    Path m_path;
    uint32_t m_leaf = 0;
    uint16_t m_pos = 0;
    // Order keys of the two texts CompareKeys compares last.
    mutable std::string m_orderA;
    mutable std::string m_orderB;
};

} // namespace qk
