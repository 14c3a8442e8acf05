// ZdbStorage: storages of database documents over the platform's compound
// storages.
//
// Invariants:
//  1. m_valid is true only when the platform storage opened and, in versions
//     above 0, its "Dir" stream was read; every operation of an invalid
//     storage fails.
//  2. In versions above 0 a keyed sub-storage's element name is the decimal
//     text of its directory key, and the directory of the parent lists it
//     once it was opened for writing.
//  3. A valid storage goes, and commits, with no unwritten directory
//     change: the directory is flushed first, and only a failed write
//     leaves one (its error is then in the status).
//
// So a sub-storage must be released before its root commits: the root
// refuses to commit when a flush below it failed, as the status then holds
// the error.
#include "dbengine/core/ZdbStorage.h"

#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbHashString.h"
#include "platform/storage/QkGlobalName.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/Assert.h"

#include <filesystem>
#include <iterator>

namespace qk {

namespace {

constexpr const char* DIR_STREAM = "Dir";
constexpr const char* DOC_INFO_STREAM = "KolbiDocument";
constexpr size_t STREAM_BUFFER = 1024;

int32_t VersionOfUserType(const String& userType)
{
    if (userType == "Marvek")
        return 1;
    if (userType == "Lt. Tilsen")
        return 2;
    if (userType == "Gorda")
        return 3;
    return 4;
}

} // namespace

const QkGlobalName& ZdbStorage::ClassName()
{
    static const QkGlobalName ID(0x91B54A60, 0xC097, 0x11D0, 0xAA, 0x75, 0x00, 0xA0, 0x24, 0x8A,
                                 0xA7, 0xBC);
    return ID;
}

ZdbStorage::ZdbStorage(ZdbStatus& status, const String& file, uint16_t mode, uint16_t storageMode)
    : m_status(status), m_dir(status)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(static_cast<const std::string&>(file), ec);
    m_storage = QkRef<QkStorage>(new QkStorage(file, mode, storageMode));
    // A file that is there but no readable document (cut short, damaged,
    // another kind of file) says so with its name: it is not a failure to
    // write.
    const auto notReadable = [&] {
        m_status.Set(ZDB_ERROR, "S1000",
                     ZdbStatus::FileText(ZDB_TEXT_DOCUMENT_UNREADABLE, ZDB_FILE_DATABASE, file), 0,
                     String());
    };
    if (m_storage->GetError() != ERRCODE_NONE) {
        if (existed && ErrClass(m_storage->GetError()) == ERRCODE_IO_GENERAL)
            notReadable();
        else
            m_status.IsFileError(*m_storage, ZDB_FILE_DATABASE, file);
        return;
    }
    if (!existed) {
        m_storage->SetClass(ClassName(), 0, "Marvek");
        m_version = 1;
    } else if (m_storage->GetClassName() == ClassName()) {
        m_version = VersionOfUserType(m_storage->GetUserName());
    } else if (m_storage->IsContained(DOC_INFO_STREAM)) {
        m_version = 0;
    } else {
        notReadable();
        return;
    }
    m_storage->SetVersion(m_version);
    if (m_version > 0)
        OpenDirectory(mode);
    else
        m_valid = true;
}

ZdbStorage::ZdbStorage(ZdbStorage& parent, ZdbFileType type, const String& name, uint16_t mode,
                       uint16_t storageMode)
    : m_status(parent.m_status), m_dir(parent.m_status), m_version(parent.m_version)
{
    if (!parent.m_valid) {
        m_status.Set(ZDB_ERROR);
        return;
    }
    const uint32_t key = parent.m_dir.GetKey(name);
    const String element = m_version > 0 ? String::CreateFromInt64(key) : name;
    QkStorage& up = *parent.m_storage;
    if ((storageMode & STORAGE_FAILIFTHERE) && up.IsContained(element)) {
        m_status.IsFileError(ERRCODE_IO_ALREADYEXISTS, type, name);
        return;
    }
    up.ResetError();
    m_storage = up.OpenStorage(element, mode, storageMode);
    if (m_storage->GetError() != ERRCODE_NONE) {
        m_status.IsFileError(*m_storage, type, name);
        m_storage.Clear();
        return;
    }
    if (m_version > 0) {
        // Only a writer records the key; a reader of a storage the directory
        // lacks must not leave a change behind that it cannot write.
        if (!parent.m_dir.HasKey(key) && (mode & STREAM_WRITE))
            parent.m_dir.Insert(key, name);
        QK_ASSERT(!(mode & STREAM_WRITE) || parent.m_dir.HasKey(key), "ZdbStorage",
                  "the parent lists a sub-storage opened for writing (2)");
        OpenDirectory(mode);
    } else {
        m_valid = true;
    }
}

ZdbStorage::~ZdbStorage()
{
    QK_ASSERT(!m_valid || m_storage, "ZdbStorage", "a valid storage has its platform storage (1)");
    if (m_valid && m_version > 0) {
        const bool written = m_dir.Flush();
        QK_ASSERT(!written || !m_dir.IsModified(), "ZdbStorage",
                  "a storage goes with its directory written (3)");
    }
}

void ZdbStorage::OpenDirectory(uint16_t mode)
{
    QkRef<QkStorageStream> dir = m_storage->OpenStream(DIR_STREAM, uint16_t(mode & ~STREAM_TRUNC));
    if (dir->GetError() != ERRCODE_NONE) {
        m_status.IsFileError(*dir, ZDB_FILE_DATABASE, DIR_STREAM);
        return;
    }
    const ZdbStatusCode before = m_status.eCode;
    m_status.eCode = ZDB_SUCCESS;
    m_dir.Init(std::move(dir));
    m_valid = m_status.eCode != ZDB_ERROR;
    if (m_valid)
        m_status.eCode = before;
}

bool ZdbStorage::Commit()
{
    if (!m_valid)
        return false;
    if (m_version > 0) {
        const bool written = m_dir.Flush();
        QK_ASSERT(!written || !m_dir.IsModified(), "ZdbStorage::Commit",
                  "a storage commits with its directory written (3)");
    }
    if (!m_status.IsOk())
        return false;
    m_storage->ResetError();
    if (!m_storage->Commit()) {
        m_status.IsFileError(*m_storage, ZDB_FILE_DATABASE, m_storage->GetName());
        return false;
    }
    return true;
}

ErrCode ZdbStorage::PlatformError() const
{
    return m_storage ? m_storage->GetError() : ERRCODE_NONE;
}

bool ZdbStorage::Revert()
{
    if (!m_valid)
        return false;
    m_dir.Forget();
    m_storage->ResetError();
    if (!m_storage->Revert()) {
        m_status.IsFileError(*m_storage, ZDB_FILE_DATABASE, m_storage->GetName());
        return false;
    }
    return true;
}

QkRef<QkStorageStream> ZdbStorage::OpenStream(ZdbFileType type, const String& name, uint16_t mode)
{
    if (!m_valid) {
        m_status.Set(ZDB_ERROR);
        return QkRef<QkStorageStream>();
    }
    QkRef<QkStorageStream> stream = m_storage->OpenStream(name, mode);
    if (stream->GetError() != ERRCODE_NONE) {
        m_status.IsFileError(*stream, type, name);
        return QkRef<QkStorageStream>();
    }
    stream->SetBufferSize(STREAM_BUFFER);
    return stream;
}

QkRef<ZdbStorage> ZdbStorage::OpenStorage(ZdbFileType type, const String& name, uint16_t mode,
                                          uint16_t storageMode)
{
    auto* sub = new ZdbStorage(*this, type, name, mode, storageMode);
    if (!sub->IsValid()) {
        delete sub;
        return QkRef<ZdbStorage>();
    }
    return QkRef<ZdbStorage>(sub);
}

String ZdbStorage::ElementName(const String& name) const
{
    return m_version > 0 ? String::CreateFromInt64(m_dir.GetKey(name)) : name;
}

bool ZdbStorage::GetStorageName(String& name, bool first)
{
    const auto& entries = m_dir.Entries();
    if (first)
        m_dirIterator = 0;
    if (m_dirIterator >= entries.size())
        return false;
    name = std::next(entries.begin(), long(m_dirIterator))->second;
    ++m_dirIterator;
    return true;
}

void ZdbStorage::GetStorageNameList(ZdbHashStringList& list) const
{
    list.Clear();
    if (!m_valid)
        return;
    if (m_version > 0) {
        for (const auto& entry : m_dir.Entries())
            list.Append(entry.second);
        list.SortIgnoreCase();
        return;
    }
    QkStorageInfoList info;
    m_storage->FillInfoList(info);
    for (const QkStorageInfo& e : info)
        list.Append(e.aName);
}

void ZdbStorage::GetStorageNameList(std::vector<String>& list) const
{
    list.clear();
    if (!m_valid)
        return;
    if (m_version > 0) {
        for (const auto& entry : m_dir.Entries())
            list.push_back(entry.second);
        return;
    }
    QkStorageInfoList info;
    m_storage->FillInfoList(info);
    for (const QkStorageInfo& e : info)
        if (e.bIsStorage)
            list.push_back(e.aName);
}

void ZdbStorage::GetStreamNameList(ZdbHashStringList& list) const
{
    list.Clear();
    if (!m_valid)
        return;
    QkStorageInfoList info;
    m_storage->FillInfoList(info);
    for (const QkStorageInfo& e : info)
        if (!e.bIsStorage && !e.aName.EqualsIgnoreCase(DIR_STREAM))
            list.Append(e.aName);
}

bool ZdbStorage::Rename(ZdbFileType type, const String& oldName, const String& newName, bool keyed)
{
    if (!m_valid) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    m_storage->ResetError();
    if (!keyed || m_version == 0) {
        if (!m_storage->Rename(oldName, newName))
            m_status.IsFileError(*m_storage, type, oldName);
        return m_status.IsOk();
    }
    const uint32_t oldKey = m_dir.GetKey(oldName);
    if (m_dir.HasKey(oldKey) && m_dir.Entries().at(oldKey).EqualsIgnoreCase(newName)) {
        // Only the case of the name changes: same key, same element.
        m_dir.Remove(oldKey);
        m_dir.Insert(oldKey, newName);
        return true;
    }
    const uint32_t newKey = m_dir.GetKey(newName);
    if (!m_storage->Rename(String::CreateFromInt64(oldKey), String::CreateFromInt64(newKey))) {
        m_status.IsFileError(*m_storage, type, oldName);
        return false;
    }
    m_dir.Remove(oldKey);
    m_dir.Insert(newKey, newName);
    return m_status.IsOk();
}

bool ZdbStorage::Remove(ZdbFileType type, const String& name, bool keyed)
{
    if (!m_valid) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    m_storage->ResetError();
    if (!keyed || m_version == 0) {
        if (!m_storage->Remove(name))
            m_status.IsFileError(*m_storage, type, name);
        return m_status.IsOk();
    }
    const uint32_t key = m_dir.GetKey(name);
    const String element = String::CreateFromInt64(key);
    if (m_storage->Remove(element) || !m_storage->IsContained(element)) {
        m_dir.Remove(key); // a stale entry goes as well
        m_storage->ResetError();
        return m_status.IsOk();
    }
    m_status.IsFileError(*m_storage, type, name);
    return false;
}

bool ZdbStorage::Remove(const String& name)
{
    return Remove(ZDB_FILE_DATABASE, name, m_version > 0);
}

} // namespace qk
