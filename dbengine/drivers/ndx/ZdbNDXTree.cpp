// ZdbNDXTree: search, insertion, deletion, bulk load, walks and the check.
//
// Invariants:
//  1. m_cache holds pages by number; a page with m_modified set differs
//     from the file and is written by Flush. Pages are dropped only between
//     operations (TrimCache) or, during a bulk load, off the rightmost path.
//  2. m_path/m_leaf/m_pos describe the last Find: the interior pages walked
//     with the child taken in each, the leaf reached and the first position
//     there whose entry does not sort before the key (the count when none).
//  3. Every descent is bounded by MAX_DEPTH and every walk by the number
//     of pages, so a damaged file ends an operation instead of looping.
#include "dbengine/drivers/ndx/ZdbNDXTree.h"

#include "dbengine/core/ZdbCollator.h"
#include "dbengine/drivers/file/ZdbRegularFile.h"
#include "platform/tools/Assert.h"
#include "platform/tools/FileIdentity.h"

#include <algorithm>
#include <cstring>

namespace qk {

namespace {

// Upper bound on the number of interior levels any descent follows before the file is treated as
// damaged.
constexpr int MAX_DEPTH = 32;
// TrimCache flushes and empties the whole cache once it grows past this with auto flush on.
constexpr size_t CACHE_LIMIT = 4096; // pages kept between operations
// Pages kept while changes wait for Flush (a series of inserts): each
// changed page is then written once, unless the series outgrows this.
constexpr size_t DEFERRED_CACHE_LIMIT = 16384;
// During a bulk load, once the cache holds more pages than this, written pages are dropped except
// for the rightmost path.
constexpr size_t BULK_CACHE = 64;

std::string_view TrimText(std::string_view s)
{
    // Trailing spaces and NULs do not count, so "AB  " and "AB" compare equal as texts.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

double NumberOf(std::string_view s)
{
    // Copies into a zeroed buffer first, so a key shorter than eight bytes reads with zero high
    // bytes, as in ZdbNDXKey::Number.
    uint8_t b[8] = {};
    std::memcpy(b, s.data(), std::min<size_t>(8, s.size()));
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
}

} // namespace

ZdbNDXTree::~ZdbNDXTree()
{
    // Close flushes pending changes; its result is lost here.
    Close();
}

void ZdbNDXTree::Stamp()
{
    // Records the file's identity after opening or writing, so IsCurrent can tell whether the file
    // changed since then.
    m_stamp = FileIdentity::Of(m_fileName);
}

bool ZdbNDXTree::IsCurrent() const
{
    // False when the file is closed, was never stamped, or now has a different identity.
    return m_file.IsOpen() && m_stamp && FileIdentity::Of(m_fileName) == m_stamp;
}

bool ZdbNDXTree::Fail(bool damaged)
{
    // Damaged marks bad content. Otherwise the stream's error is kept (a general I/O error when it
    // reports none) and reset on the stream, so later calls start clean. It always returns false,
    // so callers can return it.
    if (damaged) {
        m_damaged = true;
    } else {
        m_fileError = m_file.GetError() ? m_file.GetError() : ERRCODE_IO_GENERAL;
        m_file.ResetError();
    }
    return false;
}

bool ZdbNDXTree::Open(const std::string& path, bool readOnly)
{
    Close();
    // The status of any earlier operation is cleared before a new file is opened.
    m_damaged = false;
    m_fileError = ERRCODE_NONE;
    // Whatever is not a regular file can hold no index; the stream refuses
    // it without waiting (a FIFO would block a plain open).
    const uint16_t mode = QkFileStream::STREAM_REGULAR_ONLY |
                          (readOnly ? STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE
                                    : STREAM_READWRITE | STREAM_NOCREATE | STREAM_SHARE_DENYWRITE);
    if (!m_file.Open(path, mode))
        return Fail(!ZdbRegularFile::Allowed(path));
    m_fileName = path;
    // The name and the stamp are set before the header is read, so IsCurrent works even when the
    // header check fails below.
    Stamp();
    m_readOnly = readOnly;
    uint8_t block[ZdbNDXHeader::BLOCK];
    const size_t got = m_file.Read(block, sizeof block);
    const uint64_t size = m_file.GetSize();
    if (m_file.GetError())
        return Fail(false);
    // A short first block or a header that fails its check closes the file again and marks it
    // damaged.
    if (got != sizeof block || !m_header.Read(block, size)) {
        m_file.Close();
        return Fail(true);
    }
    return true;
}

bool ZdbNDXTree::Create(const std::string& path, const ZdbNDXHeader& header)
{
    Close();
    m_damaged = false;
    m_fileError = ERRCODE_NONE;
    if (!m_file.Open(path, STREAM_READWRITE | STREAM_TRUNC | STREAM_SHARE_DENYWRITE))
        return Fail(false);
    m_fileName = path;
    m_readOnly = false;
    m_header = header;
    // Page 0 holds the header, so the empty leaf root is page 1 and the next page to hand out is
    // 2.
    m_header.root = 1;
    m_header.nextFree = 2;
    m_headerChanged = true;
    auto root = std::make_unique<ZdbNDXPage>(1);
    root->m_modified = true;
    m_cache.emplace(1, std::move(root));
    // The root and the header are both marked changed, so this Flush writes both.
    return Flush();
}

bool ZdbNDXTree::Flush()
{
    // A closed or read-only tree has nothing to write and reports success.
    if (!m_file.IsOpen() || m_readOnly)
        return true;
    std::vector<ZdbNDXPage*> dirty;
    for (auto& [number, page] : m_cache)
        if (page->m_modified)
            dirty.push_back(page.get());
    // Dirty pages are written in page-number order; each one goes to offset number × BLOCK.
    std::sort(dirty.begin(), dirty.end(),
              [](const ZdbNDXPage* a, const ZdbNDXPage* b) { return a->Number() < b->Number(); });
    uint8_t block[ZdbNDXHeader::BLOCK];
    for (ZdbNDXPage* page : dirty) {
        page->Write(block, m_header);
        m_file.Seek(uint64_t(page->Number()) * ZdbNDXHeader::BLOCK);
        m_file.Write(block, sizeof block);
        page->m_modified = false;
    }
    // The header is written last, at offset 0, and only when a root change or a page allocation
    // marked it.
    if (m_headerChanged) {
        m_header.Write(block);
        m_file.Seek(0);
        m_file.Write(block, sizeof block);
        m_headerChanged = false;
    }
    m_file.Flush();
    if (m_file.GetError())
        return Fail(false);
    // The stamp is renewed only when pages were written or none was taken yet, so an unchanged
    // file keeps its identity.
    if (!dirty.empty() || !m_stamp)
        Stamp();
    CheckInvariants(nullptr);
    return true;
}

void ZdbNDXTree::CheckInvariants(const ZdbNDXNode* found) const
{
#ifdef QK_ENABLE_ASSERTS
    for (const auto& [number, page] : m_cache) {
        QK_ASSERT(page && page->Number() == number, "ZdbNDXTree::CheckInvariants",
                  "the cache holds pages by their number (1)");
        QK_ASSERT(!m_readOnly || !page->m_modified, "ZdbNDXTree::CheckInvariants",
                  "a read-only tree changes no page (1)");
    }
    if (!found)
        return;
    QK_ASSERT(m_path.size() <= size_t(MAX_DEPTH) + 1, "ZdbNDXTree::CheckInvariants",
              "a descent is bounded by MAX_DEPTH (3)");
    const auto cached = [this](uint32_t number) -> const ZdbNDXPage* {
        const auto it = m_cache.find(number);
        return it == m_cache.end() ? nullptr : it->second.get();
    };
    uint32_t expected = m_header.root;
    for (const auto& [number, child] : m_path) {
        const ZdbNDXPage* page = cached(number);
        QK_ASSERT(page && !page->IsLeaf() && child <= page->Count(), "ZdbNDXTree::CheckInvariants",
                  "the path holds interior pages and a child of each (2)");
        QK_ASSERT(number == expected, "ZdbNDXTree::CheckInvariants",
                  "the path runs from the root, each page the child taken before it (2)");
        expected = page->ChildBefore(child);
    }
    const ZdbNDXPage* leaf = cached(m_leaf);
    QK_ASSERT(leaf && leaf->IsLeaf() && m_leaf == expected, "ZdbNDXTree::CheckInvariants",
              "the last Find ends on the leaf its path leads to (2)");
    const auto& es = leaf->m_entries;
    QK_ASSERT(m_pos <= es.size() && (m_pos == es.size() || Compare(*found, es[m_pos]) <= 0) &&
                  (m_pos == 0 || Compare(*found, es[m_pos - 1]) > 0),
              "ZdbNDXTree::CheckInvariants",
              "the position is the first entry not before the key (2)");
#else
    static_cast<void>(found);
#endif
}

bool ZdbNDXTree::Close()
{
    bool ok = true;
    // A failed flush still closes the file and drops the cache; the failure is only returned.
    if (m_file.IsOpen()) {
        ok = Flush();
        m_file.Close();
    }
    m_cache.clear();
    m_path.clear();
    m_leaf = 0;
    return ok;
}

void ZdbNDXTree::TrimCache()
{
    // Each operation starts with the status flags cleared.
    m_damaged = false;
    m_fileError = ERRCODE_NONE;
    // The whole cache is dropped only after a successful flush, so changed pages are never lost.
    // The limit is larger while changes wait for an explicit Flush.
    if (m_cache.size() > (m_autoFlush ? CACHE_LIMIT : DEFERRED_CACHE_LIMIT) && Flush())
        m_cache.clear();
}

ZdbNDXPage* ZdbNDXTree::Load(uint32_t number)
{
    // Page 0 is the header, and numbers at or after nextFree lie outside the tree. Both mark the
    // file damaged.
    if (number == 0 || number >= m_header.nextFree) {
        Fail(true);
        return nullptr;
    }
    const auto it = m_cache.find(number);
    if (it != m_cache.end())
        return it->second.get();
    auto page = std::make_unique<ZdbNDXPage>(number);
    // A page that fails to read is not cached.
    if (!ReadPage(number, *page))
        return nullptr;
    return m_cache.emplace(number, std::move(page)).first->second.get();
}

bool ZdbNDXTree::ReadPage(uint32_t number, ZdbNDXPage& page)
{
    if (number == 0 || number >= m_header.nextFree)
        return Fail(true);
    uint8_t block[ZdbNDXHeader::BLOCK];
    m_file.Seek(uint64_t(number) * ZdbNDXHeader::BLOCK);
    const size_t got = m_file.Read(block, sizeof block);
    if (m_file.GetError())
        return Fail(false);
    // A short read, or a page holding more entries than the header allows, marks the file damaged;
    // a stream error is a file error instead.
    if (got != sizeof block || !page.Read(block, m_header))
        return Fail(true);
    return true;
}

// Visits the leaf keys in tree order without filling the cache. Every page is decoded into one
// page object, and interior pages are copied into `above`. A visitor returning false stops the
// walk with success.
bool ZdbNDXTree::ForEachKey(const std::function<bool(std::string_view)>& visit)
{
    TrimCache();
    // The interior pages above the current page, each with the child taken.
    std::vector<std::pair<ZdbNDXPage, uint16_t>> above;
    ZdbNDXPage page(0); // every page read in turn: leaves are not cached
    uint32_t number = m_header.root;
    for (uint32_t visited = 1;; ++visited) {
        // A sound tree has each page read once; a loop in a damaged one
        // ends here.
        if (visited >= m_header.nextFree || above.size() > size_t(MAX_DEPTH))
            return Fail(true);
        if (!ReadPage(number, page))
            return false;
        if (!page.IsLeaf()) {
            above.emplace_back(page, 0);
            number = page.ChildBefore(0);
            continue;
        }
        for (const ZdbNDXNode& e : page.m_entries)
            if (!visit(e.key))
                return true;
        // The next leaf: up to the nearest page with a child left, then down.
        while (!above.empty() && above.back().second >= above.back().first.Count())
            above.pop_back();
        if (above.empty())
            return true;
        auto& [up, child] = above.back();
        // Child c + 1 is the right child of entry c.
        number = up.ChildBefore(++child);
    }
}

ZdbNDXPage* ZdbNDXTree::NewPage()
{
    // Page numbers are only handed out, never reused. A page dropped by Rebalance stays in the
    // file unused.
    const uint32_t number = m_header.nextFree++;
    m_headerChanged = true;
    auto page = std::make_unique<ZdbNDXPage>(number);
    page->m_modified = true;
    // insert_or_assign replaces any page the cache still holds under that number.
    return m_cache.insert_or_assign(number, std::move(page)).first->second.get();
}

int ZdbNDXTree::CompareKeys(std::string_view a, std::string_view b) const
{
    // Identical bytes are equal without decoding, which covers most repeated keys cheaply.
    if (a == b)
        return 0; // the same bytes: the same text, or the same number
    if (m_header.keyType == ZdbNDXHeader::KEY_NUMBER) {
        const double x = NumberOf(a);
        const double y = NumberOf(b);
        // Number keys compare by their double values.
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    a = TrimText(a);
    b = TrimText(b);
    // A blank (NULL) text sorts before every other text, and two blanks are equal.
    if (a.empty() || b.empty())
        return a.empty() ? (b.empty() ? 0 : -1) : 1;
    // Printable ASCII texts compare by keys made without the collator (the
    // collator's own order of them).
    if (ZdbCollator::AsciiSortKey(a, m_orderA) && ZdbCollator::AsciiSortKey(b, m_orderB)) {
        const int c = m_orderA.compare(m_orderB);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = ZdbCollator::Compare(a, b, m_charSet, false);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ZdbNDXTree::Compare(const ZdbNDXNode& a, const ZdbNDXNode& b) const
{
    // Entries order by key, then by record. A record of 0, as separators carry, compares equal to
    // any record of the same key. For example, "A"/0 against "A"/5 gives 0.
    const int c = CompareKeys(a.key, b.key);
    if (c != 0 || a.record == 0 || b.record == 0)
        return c;
    return a.record < b.record ? -1 : (a.record > b.record ? 1 : 0);
}

uint16_t ZdbNDXTree::FindPos(const ZdbNDXPage& page, const ZdbNDXNode& key) const
{
    // First entry the key does not sort after.
    const auto it = std::partition_point(page.m_entries.begin(), page.m_entries.end(),
                                         [&](const ZdbNDXNode& e) { return Compare(key, e) > 0; });
    return uint16_t(it - page.m_entries.begin());
}

ZdbNDXNode ZdbNDXTree::Separator(const ZdbNDXNode& from) const
{
    // Separators carry no record number: readers of other programs take an
    // entry with one for a leaf entry.
    ZdbNDXNode s = from;
    // The caller sets the child; a separator copied from a leaf entry must not keep the leaf's 0.
    s.child = 0;
    s.record = 0;
    return s;
}

uint32_t ZdbNDXTree::Descend(uint32_t number, Path& path, bool leftmost)
{
    // Follows child 0 (leftmost) or child Count (rightmost) down to a leaf, appending each
    // interior step to `path`. It returns 0 on a failed load or an over-deep tree.
    for (int depth = 0;; ++depth) {
        ZdbNDXPage* page = Load(number);
        if (!page)
            return 0;
        if (page->IsLeaf())
            return number;
        if (depth > MAX_DEPTH || path.size() > MAX_DEPTH) {
            Fail(true);
            return 0;
        }
        const uint16_t child = leftmost ? 0 : page->Count();
        path.emplace_back(number, child);
        number = page->ChildBefore(child);
    }
}

// Moves the deepest step of `path` that still has a child left to that next child, then descends
// leftmost from it; exhausted steps are popped. It returns 0 both at the end and on failure; the
// tree's status flags tell the two apart.
uint32_t ZdbNDXTree::NextLeaf(Path& path, uint32_t& visited)
{
    while (!path.empty()) {
        auto& [number, child] = path.back();
        ZdbNDXPage* page = Load(number);
        if (!page)
            return 0;
        if (child < page->Count()) {
            ++child;
            // `visited` counts the leaves entered across calls, bounding a walk by the number of
            // pages.
            if (++visited > m_header.nextFree) {
                Fail(true);
                return 0;
            }
            return Descend(page->ChildBefore(child), path, true);
        }
        path.pop_back();
    }
    return 0;
}

bool ZdbNDXTree::Find(const ZdbNDXNode& key, bool& found)
{
    found = false;
    TrimCache();
    m_path.clear();
    uint32_t number = m_header.root;
    ZdbNDXPage* page = nullptr;
    for (int depth = 0;; ++depth) {
        page = Load(number);
        if (!page)
            return false;
        if (page->IsLeaf())
            break;
        if (depth > MAX_DEPTH)
            return Fail(true);
        // At each interior page the child taken is the one before the first separator the key does
        // not sort after.
        uint16_t pos = FindPos(*page, key);
        // A key with a record may belong right of separators equal to its key, since those
        // separators carry no record.
        if (key.record != 0)
            pos = PastEqualSeparators(*page, pos, key);
        m_path.emplace_back(number, pos);
        number = page->ChildBefore(pos);
    }
    uint16_t pos = FindPos(*page, key);
    // Separators written without record numbers (other programs' files) can
    // lead to a leaf before the one holding an equal key's record.
    uint32_t visited = 0;
    // Looks ahead only while the position is past the leaf's last entry. It moves on while the
    // next leaf's first entry does not sort after the key.
    while (pos == page->Count() && !m_path.empty()) {
        // The walk runs on a copy, so m_path keeps the current leaf when the look-ahead stops.
        Path next = m_path;
        const uint32_t leaf = NextLeaf(next, visited);
        if (!leaf)
            break;
        ZdbNDXPage* nextPage = Load(leaf);
        if (!nextPage || nextPage->Count() == 0 || Compare(key, nextPage->m_entries[0]) < 0)
            break;
        m_path = std::move(next);
        number = leaf;
        page = nextPage;
        pos = FindPos(*page, key);
    }
    // A failure during the look-ahead makes the whole Find fail, even though a position was
    // already reached.
    if (m_damaged || m_fileError)
        return false;
    m_leaf = number;
    m_pos = pos;
    // A key with a record is found only when that record is present; a record of 0 matches any
    // entry of the key.
    found = pos < page->Count() && Compare(key, page->m_entries[pos]) == 0;
    CheckInvariants(&key);
    return true;
}

uint16_t ZdbNDXTree::PastEqualSeparators(const ZdbNDXPage& page, uint16_t pos,
                                         const ZdbNDXNode& key)
{
    // Separators carry no record number, so the entries of one key may
    // span the children from `pos` to the one after the last separator of
    // that key. The entry belongs to the last of them whose first entry
    // does not sort after it: found by bisection instead of by walking their
    // leaves.
    if (pos >= page.Count() || CompareKeys(page.m_entries[pos].key, key.key) != 0)
        return pos; // no separator of the key: one child
    // `end` is the first entry after pos whose key sorts after the key. The candidate children run
    // from pos to end, the child after the last equal separator.
    const auto end =
        std::partition_point(page.m_entries.begin() + pos + 1, page.m_entries.end(),
                             [&](const ZdbNDXNode& e) { return CompareKeys(e.key, key.key) <= 0; });
    uint16_t lo = pos;
    uint16_t hi = uint16_t(end - page.m_entries.begin());
    while (lo < hi) {
        // The midpoint rounds up, so setting lo = mid always makes progress. For example, with pos
        // 2 and end 5, children 4 and then 5 are tested. A child that fails to load tests false,
        // so the bisection moves left.
        const uint16_t mid = uint16_t(lo + (hi - lo + 1) / 2);
        if (FirstNotAfter(page.ChildBefore(mid), key))
            lo = mid;
        else
            hi = uint16_t(mid - 1);
    }
    return lo;
}

bool ZdbNDXTree::FirstNotAfter(uint32_t number, const ZdbNDXNode& key)
{
    // Checks whether the first leaf entry under `number` does not sort after the key. An empty
    // leaf tests false.
    for (int depth = 0; depth <= MAX_DEPTH; ++depth) {
        const ZdbNDXPage* page = Load(number);
        if (!page)
            return false;
        if (page->IsLeaf())
            return page->Count() > 0 && Compare(key, page->m_entries[0]) >= 0;
        number = page->ChildBefore(0);
    }
    return Fail(true);
}

bool ZdbNDXTree::Insert(const ZdbNDXNode& node)
{
    // `found` is not consulted: a node equal to an existing entry is placed at that entry's
    // position, before it.
    bool found = false;
    if (!Find(node, found))
        return false;
    ZdbNDXNode entry = node;
    entry.child = 0;
    // Changes are written at once only with auto flush on; otherwise they wait in the cache for a
    // later Flush.
    return InsertAt(m_path, Load(m_leaf), m_pos, std::move(entry), false) &&
           (!m_autoFlush || Flush());
}

bool ZdbNDXTree::InsertAt(Path& path, ZdbNDXPage* page, uint16_t pos, ZdbNDXNode node,
                          bool bulkSplit)
{
    if (!page)
        return false;
    const size_t max = m_header.maxEntries;
    auto& entries = page->m_entries;
    // The entry goes in first, so an overflowing page briefly holds max + 1 entries before the
    // split.
    entries.insert(entries.begin() + pos, std::move(node));
    page->m_modified = true;
    if (entries.size() <= max)
        return true;
    // Overflow: a sibling after this page, and above a root a new root.
    ZdbNDXPage* sibling = NewPage();
    // An empty path means this page is the root. A new root with this page as its leftmost child
    // is made, so the separator has a parent to go into.
    if (path.empty()) {
        ZdbNDXPage* root = NewPage();
        root->m_left = page->Number();
        m_header.root = root->Number();
        path.emplace_back(root->Number(), 0);
    }
    ZdbNDXNode up;
    if (page->IsLeaf()) {
        // A bulk split keeps the full page and starts the next with the new
        // entry; otherwise the halves.
        const size_t keep = bulkSplit ? max : max - max / 2;
        sibling->m_entries.assign(std::make_move_iterator(entries.begin() + long(keep)),
                                  std::make_move_iterator(entries.end()));
        entries.resize(keep);
        // A leaf's separator copies its last kept entry, so each separator is the largest key of
        // the subtree to its left, as CheckPage requires.
        up = Separator(entries.back());
    } else {
        // An interior split moves entry m up. With max 10, entries 0 to 4 stay, entry 5 rises, and
        // its child becomes the sibling's leftmost child over entries 6 to 10.
        const size_t m = (max + 1) / 2;
        up = Separator(entries[m]);
        sibling->m_left = entries[m].child;
        sibling->m_entries.assign(std::make_move_iterator(entries.begin() + long(m) + 1),
                                  std::make_move_iterator(entries.end()));
        entries.resize(m);
    }
    up.child = sibling->Number();
    const auto [parentNumber, child] = path.back();
    path.pop_back();
    // Inserting at the taken child's index puts the separator right after this page, with the
    // sibling as its right child. The recursion splits parents as far up as needed.
    return InsertAt(path, Load(parentNumber), child, std::move(up), false);
}

bool ZdbNDXTree::Delete(const ZdbNDXNode& node, bool& found)
{
    if (!Find(node, found))
        return false;
    // A missing entry is not an error: the result is true with `found` false.
    if (!found)
        return true;
    return DeleteAt(m_path, Load(m_leaf), m_pos) && (!m_autoFlush || Flush());
}

bool ZdbNDXTree::DeleteAt(Path& path, ZdbNDXPage* page, uint16_t pos)
{
    if (!page || pos >= page->Count())
        return Fail(true);
    auto& entries = page->m_entries;
    // Removing a leaf's last entry while others remain changes the largest key under this leaf,
    // which the bounding separator copies.
    if (page->IsLeaf() && pos + 1 == page->Count() && pos > 0) {
        // The separator that copies the leaf's last entry takes the new last.
        for (size_t l = path.size(); l-- > 0;) {
            ZdbNDXPage* up = Load(path[l].first);
            if (!up)
                return false;
            const uint16_t c = path[l].second;
            // An ancestor entered through its rightmost child has no separator on this side. The
            // search goes up past it to the nearest one that has.
            if (c >= up->Count())
                continue;
            ZdbNDXNode& sep = up->m_entries[c];
            // Only a separator equal to the removed entry is replaced. At most one ancestor is
            // checked, since the loop breaks after the first with a separator.
            if (Compare(sep, entries[pos]) == 0) {
                const ZdbNDXNode repl = Separator(entries[pos - 1]);
                sep.key = repl.key;
                sep.record = repl.record;
                up->m_modified = true;
            }
            break;
        }
    }
    entries.erase(entries.begin() + pos);
    page->m_modified = true;
    // Both leaf and interior removals can leave the page under half full.
    return Rebalance(path, page);
}

bool ZdbNDXTree::Rebalance(Path& path, ZdbNDXPage* page)
{
    // The root is never rebalanced.
    if (path.empty())
        return true;
    const size_t half = m_header.maxEntries / 2;
    const auto [parentNumber, c] = path.back();
    ZdbNDXPage* parent = Load(parentNumber);
    if (!parent)
        return false;
    // A parent left with no entries, or a page still at least half full, needs nothing. An
    // interior root emptied by merges stays above its one child.
    if (parent->Count() == 0 || page->Count() >= half)
        return true;
    // The right sibling is used unless the page is the parent's last child. Separator k lies
    // between the page and the chosen sibling.
    const bool right = c < parent->Count();
    const uint16_t k = right ? c : uint16_t(c - 1);
    const uint32_t siblingNumber = parent->ChildBefore(right ? c + 1u : c - 1u);
    ZdbNDXPage* sibling = Load(siblingNumber);
    if (!sibling)
        return false;
    // A sibling at another level, or the same page twice, means the parent's links are damaged.
    if (sibling->IsLeaf() != page->IsLeaf() || sibling == page)
        return Fail(true);
    auto& mine = page->m_entries;
    auto& theirs = sibling->m_entries;
    ZdbNDXNode& sep = parent->m_entries[k];
    page->m_modified = sibling->m_modified = parent->m_modified = true;
    // With max 10 (half 5), a page of 4 and a sibling of 5 merge into 9. A sibling of 7 lends one
    // entry instead, leaving 5 and 6.
    if (mine.size() + theirs.size() < 2 * half) {
        if (!page->IsLeaf()) {
            // The separator comes down between the two pages' entries.
            ZdbNDXNode down = sep;
            // An interior merge brings the separator down between the two halves. It takes as its
            // child the leftmost child of the right-hand page.
            down.child = right ? sibling->m_left : page->m_left;
            if (right) {
                mine.push_back(std::move(down));
            } else {
                theirs.push_back(std::move(down));
                page->m_left = sibling->m_left;
            }
        }
        if (right) {
            mine.insert(mine.end(), std::make_move_iterator(theirs.begin()),
                        std::make_move_iterator(theirs.end()));
        } else {
            theirs.insert(theirs.end(), std::make_move_iterator(mine.begin()),
                          std::make_move_iterator(mine.end()));
            mine.swap(theirs);
            // The entries are moved into this page so its number survives. It then takes the left
            // sibling's slot, and entry k, which pointed to it, goes.
            parent->SetChildBefore(k, page->Number());
        }
        // The sibling is abandoned in the file; its slot goes with entry k.
        m_cache.erase(siblingNumber);
        path.pop_back();
        // Removing separator k from the parent may leave the parent under half full in turn, so
        // the rebalancing climbs the path.
        return DeleteAt(path, parent, k);
    }
    // Entries move one at a time until the page holds half. Interior pages rotate through the
    // separator, which takes the moved entry's key and record while its child moves across.
    while (mine.size() < half) {
        if (page->IsLeaf()) {
            if (right) {
                mine.push_back(std::move(theirs.front()));
                theirs.erase(theirs.begin());
            } else {
                mine.insert(mine.begin(), std::move(theirs.back()));
                theirs.pop_back();
            }
            continue;
        }
        ZdbNDXNode down = sep;
        if (right) {
            down.child = sibling->m_left;
            mine.push_back(std::move(down));
            sep.key = theirs.front().key;
            sep.record = theirs.front().record;
            sibling->m_left = theirs.front().child;
            theirs.erase(theirs.begin());
        } else {
            down.child = page->m_left;
            mine.insert(mine.begin(), std::move(down));
            sep.key = theirs.back().key;
            sep.record = theirs.back().record;
            page->m_left = theirs.back().child;
            theirs.pop_back();
        }
    }
    if (page->IsLeaf()) {
        // After leaf entries move, the separator must copy the largest key of the left page of the
        // pair.
        const ZdbNDXNode repl = Separator(right ? mine.back() : theirs.back());
        sep.key = repl.key;
        sep.record = repl.record;
    }
    return true;
}

bool ZdbNDXTree::BulkLoad(const std::vector<ZdbNDXNode>& sorted)
{
    return BulkLoad(sorted.size(), [&](size_t i, ZdbNDXNode& node) { node = sorted[i]; });
}

// The entries must come in tree order, since each is appended at the right end of the tree. Each
// entry is written in place by `entry`, whose child is forced to 0.
bool ZdbNDXTree::BulkLoad(size_t n, const std::function<void(size_t, ZdbNDXNode&)>& entry)
{
    m_damaged = false;
    m_fileError = ERRCODE_NONE;
    const size_t half = m_header.maxEntries / 2;
    // The rightmost leaf takes entries until it is full; only then is the
    // path from the root walked again (a split changes it).
    ZdbNDXPage* leaf = nullptr;
    for (size_t i = 0; i < n; ++i) {
        // Fast path: while the rightmost leaf has room, entries are appended without descending or
        // splitting.
        if (leaf && leaf->Count() < m_header.maxEntries) {
            ZdbNDXNode& node = leaf->m_entries.emplace_back();
            entry(i, node);
            node.child = 0;
            leaf->m_modified = true;
            continue;
        }
        const size_t remaining = n - 1 - i;
        Path path;
        leaf = Load(Descend(m_header.root, path, false));
        if (!leaf)
            return false;
        const bool full = leaf->Count() >= m_header.maxEntries;
        ZdbNDXNode node;
        entry(i, node);
        node.child = 0;
        if (!InsertAt(path, leaf, leaf->Count(), std::move(node),
                      full && remaining > 0 && remaining >= half))
            return false;
        if (full)
            leaf = nullptr;
        if (m_cache.size() > BULK_CACHE) {
            // Completed pages are written once; the rightmost path stays.
            if (!Flush())
                return false;
            Path right;
            // Only the pages on the rightmost path can still change; all others are complete and
            // already written.
            const uint32_t last = Descend(m_header.root, right, false);
            std::unordered_map<uint32_t, std::unique_ptr<ZdbNDXPage>> keep;
            for (const auto& step : right)
                keep.emplace(step.first, std::move(m_cache[step.first]));
            keep.emplace(last, std::move(m_cache[last]));
            m_cache.swap(keep);
            // Forces the next entry to find the rightmost leaf afresh through the trimmed cache.
            leaf = nullptr;
        }
    }
    return Flush();
}

bool ZdbNDXTree::First(Cursor& c)
{
    TrimCache();
    c.path.clear();
    c.leaves = 0;
    // pos -1 makes the first Next yield entry 0. A failed descent leaves the cursor at its end.
    c.pos = -1;
    c.leaf = Descend(m_header.root, c.path, true);
    c.atEnd = c.leaf == 0;
    return !c.atEnd;
}

bool ZdbNDXTree::Seek(Cursor& c, const std::function<bool(const ZdbNDXNode&)>& notBefore)
{
    TrimCache();
    c.path.clear();
    c.leaves = 0;
    c.atEnd = true;
    uint32_t number = m_header.root;
    for (int depth = 0;; ++depth) {
        ZdbNDXPage* page = Load(number);
        if (!page)
            return false;
        // `notBefore` must be false for a leading run of entries and true for the rest. Each page
        // takes the child before the first entry where it holds.
        const auto it = std::partition_point(page->m_entries.begin(), page->m_entries.end(),
                                             [&](const ZdbNDXNode& e) { return !notBefore(e); });
        const uint16_t pos = uint16_t(it - page->m_entries.begin());
        if (page->IsLeaf()) {
            c.leaf = number;
            // The position is set one before that entry, so Next yields it first. When no leaf
            // entry qualifies, Next continues in the following leaf.
            c.pos = int(pos) - 1;
            c.atEnd = false;
            return true;
        }
        if (depth > MAX_DEPTH)
            return Fail(true);
        c.path.emplace_back(number, pos);
        number = page->ChildBefore(pos);
    }
}

const ZdbNDXNode* ZdbNDXTree::Next(Cursor& c)
{
    while (!c.atEnd) {
        ZdbNDXPage* page = Load(c.leaf);
        if (!page)
            break;
        // Returns a pointer into the cached page, usable while that page stays cached.
        if (++c.pos < int(page->Count()))
            return &page->m_entries[size_t(c.pos)];
        // Empty leaves are passed over by the loop; a failed load or the last leaf ends the walk.
        c.leaf = NextLeaf(c.path, c.leaves);
        c.pos = -1;
        if (!c.leaf)
            break;
    }
    c.atEnd = true;
    return nullptr;
}

// Returns an empty text for a sound tree, else the first problem found with its page number.
// `entries` collects every leaf entry in order. allowThinRightmost accepts under-half pages on the
// rightmost path, as bulk loads leave them.
std::string ZdbNDXTree::Check(std::vector<ZdbNDXNode>* entries, bool allowThinRightmost)
{
    TrimCache();
    // One mark per page number catches a page reached twice, whether through a loop or a shared
    // child.
    std::vector<char> seen(m_header.nextFree, 0);
    int leafDepth = -1;
    const ZdbNDXNode* last = nullptr;
    return CheckPage(m_header.root, 0, leafDepth, nullptr, nullptr, true, allowThinRightmost, seen,
                     entries, last);
}

std::string ZdbNDXTree::CheckPage(uint32_t number, int depth, int& leafDepth, const ZdbNDXNode* low,
                                  const ZdbNDXNode* high, bool rightmost, bool allowThin,
                                  std::vector<char>& seen, std::vector<ZdbNDXNode>* entries,
                                  const ZdbNDXNode*& last)
{
    const std::string at = " (page " + std::to_string(number) + ")";
    if (number == 0 || number >= m_header.nextFree)
        return "child page out of range" + at;
    if (seen[number])
        return "page reached twice" + at;
    seen[number] = 1;
    if (depth > MAX_DEPTH)
        return "tree too deep" + at;
    const ZdbNDXPage* page = Load(number);
    if (!page)
        return "unreadable page" + at;
    const auto& es = page->m_entries;
    // The root (depth 0) may hold any number of entries.
    if (depth > 0 && es.size() < m_header.maxEntries / 2u && !(allowThin && rightmost))
        return "page holds fewer than half its capacity" + at;
    for (size_t i = 0; i < es.size(); ++i) {
        // Separators of an index that is not unique may repeat a key.
        const bool repeats = !page->IsLeaf() && !m_header.unique;
        if (i > 0 &&
            (repeats ? CompareKeys(es[i - 1].key, es[i].key) > 0 : Compare(es[i - 1], es[i]) >= 0))
            return "entries out of order" + at;
        // Equal keys may lie on both sides of a separator of their key.
        const int below = low ? CompareKeys(es[i].key, low->key) : 1;
        // A key equal to the separator before its page is allowed only when the index is not
        // unique.
        if (below < 0 || (below == 0 && m_header.unique))
            return "entry not after the separator before its page" + at;
        if (high && CompareKeys(es[i].key, high->key) > 0)
            return "entry after the separator above its page" + at;
    }
    if (page->IsLeaf()) {
        if (leafDepth >= 0 && leafDepth != depth)
            return "leaves at different depths" + at;
        leafDepth = depth;
        for (const ZdbNDXNode& e : es) {
            if (e.child != 0)
                return "leaf entry with a child" + at;
            // Leaf entries must be in strict order across the whole tree, by key and then record.
            if (last && Compare(*last, e) >= 0)
                return "entries out of order across leaves" + at;
            last = &e;
            if (entries)
                entries->push_back(e);
        }
        return {};
    }
    for (size_t c = 0; c <= es.size(); ++c) {
        const ZdbNDXNode* before = last;
        std::string problem =
            CheckPage(page->ChildBefore(c), depth + 1, leafDepth, c == 0 ? low : &es[c - 1],
                      c == es.size() ? high : &es[c], rightmost && c == es.size(), allowThin, seen,
                      entries, last);
        if (!problem.empty())
            return problem;
        // `last` is the last leaf entry visited. When the child just checked added entries, its
        // largest key must equal the separator after it.
        if (c < es.size() && last != before && last && CompareKeys(last->key, es[c].key) != 0)
            return "separator is not the largest key before it" + at;
        if (c < es.size() && es[c].record != 0)
            return "separator with a record number" + at;
    }
    return {};
}

} // namespace qk
