// ZdbStorageDir: the key directory of one storage of a database document,
// kept in the storage's stream "Dir": it maps the decimal element names of
// keyed sub-storages ("2349") to the names they stand for ("Table").
//
// "Dir" stream, little-endian, strings in ANSI:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       4     key of the first entry (unsigned)
//   4       2     byte count n of its name
//   6       n     the name
//   6+n     ...   further (key, name) pairs in ascending key order, up to
//                 the end of the stream
//
// A stream shorter than 4 bytes is an empty directory. Example, one entry
// 2349 "Table":  2D 09 00 00  05 00  54 61 62 6C 65
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <map>
#include <memory>

#include "platform/tools/QkRefBase.h"

namespace qk {

class QkStorageStream;

class ZdbStorageDir {
public:
    // `status` receives the file errors of reading and writing "Dir".
    explicit ZdbStorageDir(ZdbStatus& status);
    ~ZdbStorageDir();
    ZdbStorageDir(const ZdbStorageDir&) = delete;
    ZdbStorageDir& operator=(const ZdbStorageDir&) = delete;

    // False, and nothing stored, when the key is taken.
    bool Insert(uint32_t key, const String& name);
    // The key of an entry of that name (ignoring case), else the first
    // free key at or after the name's hash.
    [[nodiscard]] uint32_t GetKey(const String& name) const;
    [[nodiscard]] bool HasKey(uint32_t key) const { return m_entries.count(key) != 0; }
    void Remove(uint32_t key);
    void Clear();

    // Takes the stream and reads the directory from it.
    void Init(QkRef<QkStorageStream> stream);
    // Writes the directory back when it changed; false on a write error.
    bool Flush();
    // Forgets unwritten changes (their storage was reverted).
    void Forget() { m_modified = false; }
    // True while a change is not written yet.
    [[nodiscard]] bool IsModified() const { return m_modified; }

    [[nodiscard]] const std::map<uint32_t, String>& Entries() const { return m_entries; }

private:
    ZdbStatus& m_status;
    std::map<uint32_t, String> m_entries; // ascending key order
    QkRef<QkStorageStream> m_stream;
    bool m_modified = false;
};

} // namespace qk
