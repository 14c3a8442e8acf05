// QkRegistry: registry entries as keys of an INI file.
//
// Invariants:
//  1. An existing entry is never changed by GetEntry.
//  2. The file is written only when an entry was created, and then whole
//     (Config writes a temporary file and renames it over the old one).
#include "platform/storage/QkRegistry.h"

#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"

namespace qk {

QkRegistryBase::~QkRegistryBase() = default;

QkRegistry::QkRegistry() : m_file(Config::GetConfigName(Config::GetDefDirectory(), "qkregistry")) {}

QkRegistry::QkRegistry(const String& file) : m_file(file) {}

QkRegistry::~QkRegistry() = default;

bool QkRegistry::GetEntry(const String& name, bool create, String& value)
{
    // Every part of the path must be there, and a group name must not
    // break the file's "[group]" lines.
    if (name.empty() || name.front() == '\\' || name.back() == '\\' ||
        name.find("\\\\") != String::npos || name.find_first_of("[]\r\n") != String::npos)
        return false;
    const size_t cut = name.rfind('\\');
    const String group = cut == String::npos ? String() : String(name.substr(0, cut));
    const String key = cut == String::npos ? name : String(name.substr(cut + 1));

    Config config(m_file);
    config.SetGroup(group);
    if (config.HasKey(key)) {
        value = config.ReadKey(key);
        QK_ASSERT(!config.IsModified(), "QkRegistry::GetEntry",
                  "an existing entry stays as it is (1)");
        return true;
    }
    if (!create || !config.WriteKey(key, value))
        return false;
    QK_ASSERT(config.IsModified(), "QkRegistry::GetEntry", "only a created entry is written (2)");
    return config.Flush();
}

} // namespace qk
