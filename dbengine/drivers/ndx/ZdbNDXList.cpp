// ZdbNDXList: reading and changing the index list file.
#include "dbengine/drivers/ndx/ZdbNDXList.h"

#include "dbengine/drivers/file/ZdbRegularFile.h"
#include "platform/tools/Config.h"

#include <optional>
#include <strings.h>

namespace qk {

namespace {

// Every lookup and change of the list works on the keys of this group only.
constexpr const char* GROUP = "dBase III";

bool IsNdxKey(const String& name)
{
    // Any key whose name begins with NDX, in any case, names an index file.
    return name.size() >= 3 && strncasecmp(name.c_str(), "NDX", 3) == 0;
}

// The file a list value names, or none for a name outside the folder.
std::optional<DirEntry> Named(const DirEntry& inf, const String& value)
{
    // Separators and the names "." and ".." are refused, so a listed value can only name a file
    // directly inside the list file's folder.
    if (value.empty() || value.find('/') != String::npos || value.find('\\') != String::npos ||
        value == "." || value == "..")
        return std::nullopt;
    DirEntry entry = inf.GetPath() + DirEntry(value.c_str());
    // The extension is set to ndx whatever the value gave.
    entry.SetExtension("ndx");
    return entry;
}

} // namespace

std::vector<DirEntry> ZdbNDXList::Files(const DirEntry& inf)
{
    std::vector<DirEntry> out;
    // A list file that is missing or not an allowed regular file gives an empty list.
    if (!ZdbRegularFile::Allowed(inf.GetFull()))
        return out; // a FIFO would block the read
    Config config(inf.GetFull().c_str());
    config.SetGroup(GROUP);
    // Keys are taken in the config's own key order. Values that Named refuses are skipped without
    // failing the read.
    for (uint16_t k = 0; k < config.GetKeyCount(); ++k) {
        if (!IsNdxKey(config.GetKeyName(k)))
            continue;
        if (std::optional<DirEntry> entry = Named(inf, config.ReadKey(k)))
            out.push_back(*entry);
    }
    return out;
}

bool ZdbNDXList::Add(const DirEntry& inf, const DirEntry& ndx)
{
    if (!ZdbRegularFile::Allowed(inf.GetFull()))
        return false;
    Config config(inf.GetFull().c_str());
    config.SetGroup(GROUP);
    const uint16_t count = config.GetKeyCount();
    // Tries NDX<count+1> upward until no existing key has that name, compared without case. With
    // keys NDX1 and NDX3 (count 2), NDX3 is taken and NDX4 is used. At most count names can be
    // taken, so the loop ends.
    for (unsigned n = count + 1u;; ++n) {
        const String name = "NDX" + String::CreateFromInt64(n);
        bool taken = false;
        for (uint16_t k = 0; k < count && !taken; ++k)
            taken = strcasecmp(config.GetKeyName(k).c_str(), name.c_str()) == 0;
        if (!taken)
            return config.WriteKey(name, ndx.GetName()) && config.Flush();
    }
}

bool ZdbNDXList::Remove(const DirEntry& inf, const DirEntry& ndx)
{
    if (!ZdbRegularFile::Allowed(inf.GetFull()))
        return false;
    Config config(inf.GetFull().c_str());
    config.SetGroup(GROUP);
    for (uint16_t k = 0; k < config.GetKeyCount(); ++k) {
        const String name = config.GetKeyName(k);
        if (!IsNdxKey(name))
            continue;
        const std::optional<DirEntry> entry = Named(inf, config.ReadKey(k));
        // Values are resolved through Named before the full paths are compared, so a value whose
        // extension differs still matches.
        if (entry && entry->GetFull() == ndx.GetFull()) {
            // The loop returns right after the deletion, so the key indexes are never used after
            // they shift.
            config.DeleteKey(name);
            return config.Flush();
        }
    }
    // No key naming the file counts as success.
    return true;
}

} // namespace qk
