// ZdbStorage: one storage of a database document (the root or a storage
// below it): its format version and the key directory that names its
// keyed sub-storages.
//
// Document layout (extension "zdb"); in versions above 0 sub-storages are
// stored under the decimal text of their key, streams under their names:
//
//   root            class id {91B54A60-C097-11D0-AA75-00A0248AA7BC},
//                   user type name "Marvek" in new documents
//     "Dir"            key directory (every storage, version above 0)
//     "Connection"     the connect string, one string in ANSI
//     "KolbiDocument"  "Version=0x0002;" + title, one text line in ANSI
//     "Table" (2349)   one keyed storage per table of the catalog
//     "Query" (2505)   one keyed storage per query, stream "SQL" inside
//     "Form"  (1117)   one stream per form, under the form's name
//     "Report"(4932)   one stream per report, under the report's name
//
// Versions: class id as above and user type name "Marvek" 1, "Lt. Tilsen" 2,
// "Gorda" 3, any other 4; another class id with a stream "KolbiDocument" 0
// (every element under its own name, no "Dir"); anything else is no
// document.
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "dbengine/core/ZdbStorageDir.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkRefBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class QkGlobalName;
class QkStorage;
class QkStorageStream;
class ZdbHashStringList;

class QK_EXPORT ZdbStorage : public QkRefBase {
public:
    // The class id of database documents.
    static const QkGlobalName& ClassName();

    // The root storage on `file`. Failures land in `status` (the document's)
    // and leave IsValid() false.
    ZdbStorage(ZdbStatus& status, const String& file, uint16_t mode, uint16_t storageMode);
    // A sub-storage of `parent` named `name` (keyed in versions above 0);
    // `type` picks the wording of file errors.
    ZdbStorage(ZdbStorage& parent, ZdbFileType type, const String& name, uint16_t mode,
               uint16_t storageMode);
    ~ZdbStorage() override;

    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] ZdbStatus& Status() const { return m_status; }
    [[nodiscard]] int32_t Version() const { return m_version; }
    [[nodiscard]] QkStorage* Storage() const { return m_storage.get(); }
    // The platform error of the storage's open (also when it failed).
    [[nodiscard]] ErrCode PlatformError() const;

    // Flushes the directory and, when the status is fine, commits.
    bool Commit();
    // Drops the changes of a transacted root; true when nothing failed.
    bool Revert();

    // A stream of that name (never keyed), or null with the file error set.
    QkRef<QkStorageStream> OpenStream(ZdbFileType type, const String& name, uint16_t mode);
    // A sub-storage, or null (the status holds code 13 then).
    QkRef<ZdbStorage> OpenStorage(ZdbFileType type, const String& name, uint16_t mode,
                                  uint16_t storageMode);

    // Directory names in ascending key order; false at the end.
    bool GetStorageName(String& name, bool first);
    // Sub-storage names: the directory's sorted ignoring case (version 0:
    // every element in the storage's order).
    void GetStorageNameList(ZdbHashStringList& list) const;
    // The same unsorted, in directory order (version 0: sub-storages only).
    void GetStorageNameList(std::vector<String>& list) const;
    // Every stream but "Dir", in the storage's order.
    void GetStreamNameList(ZdbHashStringList& list) const;

    bool Rename(ZdbFileType type, const String& oldName, const String& newName, bool keyed);
    bool Remove(ZdbFileType type, const String& name, bool keyed);
    // Keyed removal of a sub-storage (unkeyed in version 0), kind database.
    bool Remove(const String& name);

    // The element name a sub-storage of `name` has here.
    [[nodiscard]] String ElementName(const String& name) const;

private:
    void OpenDirectory(uint16_t mode);

    ZdbStatus& m_status;
    QkRef<QkStorage> m_storage;
    ZdbStorageDir m_dir;
    int32_t m_version = 1;
    bool m_valid = false;
    size_t m_dirIterator = 0; // entries GetStorageName has handed out
};

} // namespace qk
