// QkRegistry: the per-user registry, kept as a key file in the user's
// configuration directory ($XDG_CONFIG_HOME, else ~/.config).
//
// File form: the platform's INI file "qkregistry.ini". An entry "A\B\C" is
// key "C" of group "A\B"; an entry without "\" is a key above every group.
#pragma once

#include "platform/storage/QkRegistryBase.h"

namespace qk {

class QkRegistry : public QkRegistryBase {
public:
    // The current user's registry.
    QkRegistry();
    // A registry in `file` (tests, other users' files).
    explicit QkRegistry(const String& file);
    ~QkRegistry() override;

    [[nodiscard]] const String& GetFileName() const { return m_file; }

    // Reads the file anew on every call, so entries other processes made
    // are seen. Names with an empty part, "=" or a line break, and values
    // with a line break, cannot be stored (false).
    bool GetEntry(const String& name, bool create, String& value) override;

private:
    String m_file;
};

} // namespace qk
