// ZdbStorage: storages of database documents over the platform's compound
// storages.
//
// Invariants:
//  1. bValid is true only when the platform storage opened and, in versions
//     above 0, its "Dir" stream was read; every operation of an invalid
//     storage fails.
//  2. In versions above 0 a keyed sub-storage's element name is the decimal
//     text of its directory key, and the directory of the parent lists it
//     once it was opened for writing.
//  3. The directory is flushed before the storage goes, so a sub-storage
//     must be released before its root commits (the root refuses to commit
//     when a flush below it failed, as the status then holds the error).
#include "dbengine/core/ZdbStorage.h"

#include "dbengine/core/ZdbHashString.h"
#include "platform/storage/QkGlobalName.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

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
    : rStatus(status), aDir(status)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(static_cast<const std::string&>(file), ec);
    pStorage = QkRef<QkStorage>(new QkStorage(file, mode, storageMode));
    if (pStorage->GetError() != ERRCODE_NONE) {
        rStatus.IsFileError(*pStorage, ZDB_FILE_DATABASE, file);
        return;
    }
    if (!existed) {
        pStorage->SetClass(ClassName(), 0, "Marvek");
        nVersion = 1;
    } else if (pStorage->GetClassName() == ClassName()) {
        nVersion = VersionOfUserType(pStorage->GetUserName());
    } else if (pStorage->IsContained(DOC_INFO_STREAM)) {
        nVersion = 0;
    } else {
        rStatus.Set(ZDB_ERROR);
        return;
    }
    pStorage->SetVersion(nVersion);
    if (nVersion > 0)
        OpenDirectory(mode);
    else
        bValid = true;
}

ZdbStorage::ZdbStorage(ZdbStorage& parent, ZdbFileType type, const String& name, uint16_t mode,
                       uint16_t storageMode)
    : rStatus(parent.rStatus), aDir(parent.rStatus), nVersion(parent.nVersion)
{
    if (!parent.bValid) {
        rStatus.Set(ZDB_ERROR);
        return;
    }
    const uint32_t key = parent.aDir.GetKey(name);
    const String element = nVersion > 0 ? String::CreateFromInt64(key) : name;
    QkStorage& up = *parent.pStorage;
    if ((storageMode & STORAGE_FAILIFTHERE) && up.IsContained(element)) {
        rStatus.IsFileError(ERRCODE_IO_ALREADYEXISTS, type, name);
        return;
    }
    up.ResetError();
    pStorage = up.OpenStorage(element, mode, storageMode);
    if (pStorage->GetError() != ERRCODE_NONE) {
        rStatus.IsFileError(*pStorage, type, name);
        pStorage.Clear();
        return;
    }
    if (nVersion > 0) {
        // Only a writer records the key; a reader of a storage the directory
        // lacks must not leave a change behind that it cannot write.
        if (!parent.aDir.HasKey(key) && (mode & STREAM_WRITE))
            parent.aDir.Insert(key, name);
        OpenDirectory(mode);
    } else {
        bValid = true;
    }
}

ZdbStorage::~ZdbStorage()
{
    if (bValid && nVersion > 0)
        aDir.Flush();
}

void ZdbStorage::OpenDirectory(uint16_t mode)
{
    QkRef<QkStorageStream> dir = pStorage->OpenStream(DIR_STREAM, uint16_t(mode & ~STREAM_TRUNC));
    if (dir->GetError() != ERRCODE_NONE) {
        rStatus.IsFileError(*dir, ZDB_FILE_DATABASE, DIR_STREAM);
        return;
    }
    const ZdbStatusCode before = rStatus.eCode;
    rStatus.eCode = ZDB_SUCCESS;
    aDir.Init(std::move(dir));
    bValid = rStatus.eCode != ZDB_ERROR;
    if (bValid)
        rStatus.eCode = before;
}

bool ZdbStorage::Commit()
{
    if (!bValid)
        return false;
    if (nVersion > 0)
        aDir.Flush();
    if (!rStatus.IsOk())
        return false;
    pStorage->ResetError();
    if (!pStorage->Commit()) {
        rStatus.IsFileError(*pStorage, ZDB_FILE_DATABASE, pStorage->GetName());
        return false;
    }
    return true;
}

ErrCode ZdbStorage::PlatformError() const
{
    return pStorage ? pStorage->GetError() : ERRCODE_NONE;
}

bool ZdbStorage::Revert()
{
    if (!bValid)
        return false;
    aDir.Forget();
    pStorage->ResetError();
    if (!pStorage->Revert()) {
        rStatus.IsFileError(*pStorage, ZDB_FILE_DATABASE, pStorage->GetName());
        return false;
    }
    return true;
}

QkRef<QkStorageStream> ZdbStorage::OpenStream(ZdbFileType type, const String& name, uint16_t mode)
{
    if (!bValid) {
        rStatus.Set(ZDB_ERROR);
        return QkRef<QkStorageStream>();
    }
    QkRef<QkStorageStream> stream = pStorage->OpenStream(name, mode);
    if (stream->GetError() != ERRCODE_NONE) {
        rStatus.IsFileError(*stream, type, name);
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
    return nVersion > 0 ? String::CreateFromInt64(aDir.GetKey(name)) : name;
}

bool ZdbStorage::GetStorageName(String& name, bool first)
{
    const auto& entries = aDir.Entries();
    if (first)
        nDirIterator = 0;
    if (nDirIterator >= entries.size())
        return false;
    name = std::next(entries.begin(), long(nDirIterator))->second;
    ++nDirIterator;
    return true;
}

void ZdbStorage::GetStorageNameList(ZdbHashStringList& list) const
{
    list.Clear();
    if (!bValid)
        return;
    if (nVersion > 0) {
        for (const auto& entry : aDir.Entries())
            list.Append(entry.second);
        list.SortIgnoreCase();
        return;
    }
    QkStorageInfoList info;
    pStorage->FillInfoList(info);
    for (const QkStorageInfo& e : info)
        list.Append(e.aName);
}

void ZdbStorage::GetStorageNameList(std::vector<String>& list) const
{
    list.clear();
    if (!bValid)
        return;
    if (nVersion > 0) {
        for (const auto& entry : aDir.Entries())
            list.push_back(entry.second);
        return;
    }
    QkStorageInfoList info;
    pStorage->FillInfoList(info);
    for (const QkStorageInfo& e : info)
        if (e.bIsStorage)
            list.push_back(e.aName);
}

void ZdbStorage::GetStreamNameList(ZdbHashStringList& list) const
{
    list.Clear();
    if (!bValid)
        return;
    QkStorageInfoList info;
    pStorage->FillInfoList(info);
    for (const QkStorageInfo& e : info)
        if (!e.bIsStorage && !e.aName.EqualsIgnoreCase(DIR_STREAM))
            list.Append(e.aName);
}

bool ZdbStorage::Rename(ZdbFileType type, const String& oldName, const String& newName, bool keyed)
{
    if (!bValid) {
        rStatus.Set(ZDB_ERROR);
        return false;
    }
    pStorage->ResetError();
    if (!keyed || nVersion == 0) {
        if (!pStorage->Rename(oldName, newName))
            rStatus.IsFileError(*pStorage, type, oldName);
        return rStatus.IsOk();
    }
    const uint32_t oldKey = aDir.GetKey(oldName);
    if (aDir.HasKey(oldKey) && aDir.Entries().at(oldKey).EqualsIgnoreCase(newName)) {
        // Only the case of the name changes: same key, same element.
        aDir.Remove(oldKey);
        aDir.Insert(oldKey, newName);
        return true;
    }
    const uint32_t newKey = aDir.GetKey(newName);
    if (!pStorage->Rename(String::CreateFromInt64(oldKey), String::CreateFromInt64(newKey))) {
        rStatus.IsFileError(*pStorage, type, oldName);
        return false;
    }
    aDir.Remove(oldKey);
    aDir.Insert(newKey, newName);
    return rStatus.IsOk();
}

bool ZdbStorage::Remove(ZdbFileType type, const String& name, bool keyed)
{
    if (!bValid) {
        rStatus.Set(ZDB_ERROR);
        return false;
    }
    pStorage->ResetError();
    if (!keyed || nVersion == 0) {
        if (!pStorage->Remove(name))
            rStatus.IsFileError(*pStorage, type, name);
        return rStatus.IsOk();
    }
    const uint32_t key = aDir.GetKey(name);
    const String element = String::CreateFromInt64(key);
    if (pStorage->Remove(element) || !pStorage->IsContained(element)) {
        aDir.Remove(key); // a stale entry goes as well
        pStorage->ResetError();
        return rStatus.IsOk();
    }
    rStatus.IsFileError(*pStorage, type, name);
    return false;
}

bool ZdbStorage::Remove(const String& name)
{
    return Remove(ZDB_FILE_DATABASE, name, nVersion > 0);
}

} // namespace qk
