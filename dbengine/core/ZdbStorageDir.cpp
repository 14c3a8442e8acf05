// ZdbStorageDir: reading and writing the "Dir" stream.
//
// Invariants: aEntries holds each key once; bModified is set by every change
// and cleared only by a successful Flush (or Init), so a failed write is
// tried again by the next Flush.
#include "dbengine/core/ZdbStorageDir.h"

#include "dbengine/core/ZdbHashString.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/BinaryReader.h"

namespace qk {

namespace {
constexpr size_t DIR_BUFFER = 1024;
constexpr uint64_t MIN_DIR_SIZE = 4; // below this the directory is empty
} // namespace

ZdbStorageDir::ZdbStorageDir(ZdbStatus& status) : rStatus(status) {}

ZdbStorageDir::~ZdbStorageDir() = default;

bool ZdbStorageDir::Insert(uint32_t key, const String& name)
{
    if (aEntries.count(key))
        return false;
    aEntries.emplace(key, name);
    bModified = true;
    return true;
}

uint32_t ZdbStorageDir::GetKey(const String& name) const
{
    for (const auto& [key, entry] : aEntries)
        if (entry.EqualsIgnoreCase(name))
            return key;
    uint32_t key = ZdbHashString::Hash(name);
    while (aEntries.count(key))
        ++key;
    return key;
}

void ZdbStorageDir::Remove(uint32_t key)
{
    if (aEntries.erase(key))
        bModified = true;
}

void ZdbStorageDir::Clear()
{
    if (!aEntries.empty())
        bModified = true;
    aEntries.clear();
}

void ZdbStorageDir::Init(QkRef<QkStorageStream> stream)
{
    pStream = std::move(stream);
    aEntries.clear();
    pStream->SetBufferSize(DIR_BUFFER);
    pStream->SetNumberFormat(NumberFormat::LITTLEENDIAN);
    pStream->SetCharSet(CHARSET_ANSI);
    pStream->Seek(0);
    BinaryReader in(*pStream);
    if (in.Size() >= MIN_DIR_SIZE) {
        while (in.Remaining() > 0) {
            uint32_t key = 0;
            String name;
            if (!in.Read(key) || !in.Read(name))
                break;
            aEntries.emplace(key, name);
        }
    }
    if (in.GetError() != ERRCODE_NONE)
        rStatus.IsFileError(in.GetError(), ZDB_FILE_DATABASE, "Dir");
    bModified = false;
}

bool ZdbStorageDir::Flush()
{
    if (!bModified || !pStream)
        return true;
    pStream->ResetError();
    pStream->SetStreamSize(0);
    pStream->Seek(0);
    for (const auto& [key, name] : aEntries)
        *pStream << key << name;
    pStream->Flush();
    if (pStream->GetError() != ERRCODE_NONE) {
        rStatus.IsFileError(pStream->GetError(), ZDB_FILE_DATABASE, "Dir");
        return false;
    }
    bModified = false;
    return true;
}

} // namespace qk
