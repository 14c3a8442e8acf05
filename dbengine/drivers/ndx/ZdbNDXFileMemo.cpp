// ZdbNDXFileMemo: the process-wide table of what is known of NDX files.
//
// Invariants:
//  1. An entry is found under its file's device and inode, and answers only
//     while the file's whole identity equals the one it was kept with; an
//     order answer only for the order name it was found in.
//  2. An entry is written only with an identity taken before the facts it
//     holds were read, and only while the file still has that identity.
//  3. The table holds at most MAX_FILES entries; beyond that it starts
//     afresh (what it knew is found again by reading the files).
#include "dbengine/drivers/ndx/ZdbNDXFileMemo.h"

#include "platform/tools/Assert.h"

#include <functional>
#include <mutex>
#include <unordered_map>

namespace qk {

namespace {

constexpr size_t MAX_FILES = 4096;

using FileKey = std::pair<unsigned long, unsigned long>; // device, inode

struct Entry {
    FileIdentity identity;
    ZdbNDXFileMemo::Known known;
};

struct FileKeyHash {
    size_t operator()(const FileKey& file) const
    {
        return std::hash<unsigned long>()(file.second) * 31 + file.first;
    }
};

struct Memo {
    std::mutex lock;
    std::unordered_map<FileKey, Entry, FileKeyHash> files;
};

Memo& TheMemo()
{
    static Memo memo;
    return memo;
}

FileKey KeyOf(const FileIdentity& id)
{
    return {id.device, id.inode};
}

// Changes the entry of `path` if the file is still as `seen` (an entry
// kept for an older state of it starts afresh); else forgets the file.
void Update(const std::string& path, const FileIdentity& seen,
            const std::function<void(ZdbNDXFileMemo::Known&)>& change)
{
    const std::optional<FileIdentity> now = FileIdentity::Of(path);
    Memo& memo = TheMemo();
    const std::lock_guard<std::mutex> hold(memo.lock);
    if (!now || *now != seen) {
        memo.files.erase(KeyOf(seen));
        return;
    }
    auto it = memo.files.find(KeyOf(seen));
    if (it == memo.files.end()) {
        if (memo.files.size() >= MAX_FILES)
            memo.files.clear();
        it = memo.files.emplace(KeyOf(seen), Entry{seen, {}}).first;
    } else if (it->second.identity != seen) {
        it->second = Entry{seen, {}};
    }
    change(it->second.known);
    QK_ASSERT(memo.files.size() <= MAX_FILES && it->second.identity == seen,
              "ZdbNDXFileMemo::Update",
              "entries hold the identity they were read at (2), within the bound (3)");
}

} // namespace

std::optional<ZdbNDXFileMemo::Known> ZdbNDXFileMemo::Recall(const std::string& path)
{
    const std::optional<FileIdentity> now = FileIdentity::Of(path);
    if (!now)
        return std::nullopt;
    Memo& memo = TheMemo();
    const std::lock_guard<std::mutex> hold(memo.lock);
    const auto it = memo.files.find(KeyOf(*now));
    if (it == memo.files.end() || it->second.identity != *now)
        return std::nullopt;
    return it->second.known;
}

std::optional<bool> ZdbNDXFileMemo::InOrder(const std::string& path, const std::string& order)
{
    const std::optional<Known> known = Recall(path);
    if (!known || known->order != order)
        return std::nullopt;
    return known->inOrder;
}

void ZdbNDXFileMemo::RememberHeader(const std::string& path, const FileIdentity& seen,
                                    const ZdbNDXHeader& header)
{
    Update(path, seen, [&](Known& known) { known.header = header; });
}

void ZdbNDXFileMemo::RememberOrder(const std::string& path, const FileIdentity& seen,
                                   const std::string& order, bool inOrder)
{
    Update(path, seen, [&](Known& known) {
        known.order = order;
        known.inOrder = inOrder;
    });
}

void ZdbNDXFileMemo::KeepAfterWrite(const std::string& path, const ZdbNDXHeader& header,
                                    const std::string& order, bool inOrder)
{
    const std::optional<FileIdentity> now = FileIdentity::Of(path);
    if (!now)
        return;
    Update(path, *now, [&](Known& known) {
        known.header = header;
        known.order = order;
        known.inOrder = inOrder ? std::optional<bool>(true) : std::nullopt;
    });
}

} // namespace qk
