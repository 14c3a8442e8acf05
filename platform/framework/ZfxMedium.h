// ZfxMedium: where a document comes from or goes to: a file name or URL, the
// graphic filter to read or write it with, and the compound storage opened
// on it.
#pragma once

#include "platform/storage/QkStorage.h"
#include "platform/tools/QkRefBase.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

// URL protocol kinds (GetProtocolKind).
inline constexpr uint16_t INET_PROT_NOT_VALID = 0;
inline constexpr uint16_t INET_PROT_HTTP = 1;
inline constexpr uint16_t INET_PROT_FTP = 2;
inline constexpr uint16_t INET_PROT_FILE = 3;

class ZfxMedium {
public:
    // `name` is a path or a URL; `filter` names the graphic filter (empty:
    // the document's own format).
    explicit ZfxMedium(String name, String filter = {});

    [[nodiscard]] const String& GetName() const { return m_name; }
    // The local path: the name itself, or the path of a "file://" URL;
    // empty for other URLs.
    [[nodiscard]] String GetPhysicalName() const;
    [[nodiscard]] const String& GetFilterName() const { return m_filter; }
    [[nodiscard]] uint16_t GetProtocolKind() const;
    [[nodiscard]] bool IsLocalFile() const { return GetProtocolKind() == INET_PROT_FILE; }
    // The folder of the local file ("/a/b" for "/a/b/c.png"); empty otherwise.
    [[nodiscard]] String GetFolder() const;

    // The compound storage on the file, opened on first use with `mode`.
    [[nodiscard]] QkStorage* GetStorage(uint16_t mode);
    void SetStorage(QkRef<QkStorage> storage) { m_storage = std::move(storage); }
    // Lets go of the storage (a filter then reads the file itself).
    void Close() { m_storage = QkRef<QkStorage>(); }

private:
    String m_name;
    String m_filter;
    QkRef<QkStorage> m_storage;
};

} // namespace qk
