// ZdbStorageDir: reading and writing the "Dir" stream.
//
// Invariants: m_entries holds each key once; m_modified is set by every change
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

ZdbStorageDir::ZdbStorageDir(ZdbStatus& status) : m_status(status) {}

ZdbStorageDir::~ZdbStorageDir() = default;

bool ZdbStorageDir::Insert(uint32_t key, const String& name)
{
    if (m_entries.count(key))
        return false;
    m_entries.emplace(key, name);
    m_modified = true;
    return true;
}

uint32_t ZdbStorageDir::GetKey(const String& name) const
{
    for (const auto& [key, entry] : m_entries)
        if (entry.EqualsIgnoreCase(name))
            return key;
    uint32_t key = ZdbHashString::Hash(name);
    while (m_entries.count(key))
        ++key;
    return key;
}

void ZdbStorageDir::Remove(uint32_t key)
{
    if (m_entries.erase(key))
        m_modified = true;
}

void ZdbStorageDir::Clear()
{
    if (!m_entries.empty())
        m_modified = true;
    m_entries.clear();
}

void ZdbStorageDir::Init(QkRef<QkStorageStream> stream)
{
    m_stream = std::move(stream);
    m_entries.clear();
    m_stream->SetBufferSize(DIR_BUFFER);
    m_stream->SetNumberFormat(NumberFormat::LITTLEENDIAN);
    m_stream->SetCharSet(CHARSET_ANSI);
    m_stream->Seek(0);
    BinaryReader in(*m_stream);
    if (in.Size() >= MIN_DIR_SIZE) {
        while (in.Remaining() > 0) {
            uint32_t key = 0;
            String name;
            if (!in.Read(key) || !in.Read(name))
                break;
            m_entries.emplace(key, name);
        }
    }
    if (in.GetError() != ERRCODE_NONE)
        m_status.IsFileError(in.GetError(), ZDB_FILE_DATABASE, "Dir");
    m_modified = false;
}

bool ZdbStorageDir::Flush()
{
    if (!m_modified || !m_stream)
        return true;
    m_stream->ResetError();
    m_stream->SetStreamSize(0);
    m_stream->Seek(0);
    for (const auto& [key, name] : m_entries)
        *m_stream << key << name;
    m_stream->Flush();
    if (m_stream->GetError() != ERRCODE_NONE) {
        m_status.IsFileError(m_stream->GetError(), ZDB_FILE_DATABASE, "Dir");
        return false;
    }
    m_modified = false;
    return true;
}

} // namespace qk
