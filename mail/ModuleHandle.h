// ModuleHandle: one dynamically loaded module, loaded by file name and
// unloaded when the handle goes; symbols are looked up by name.
#pragma once

#include "platform/tools/String.h"

namespace qk {

class ModuleHandle {
public:
    ModuleHandle() = default;
    ~ModuleHandle() { Unload(); }
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    // Loads `file` (a bare name is searched for the way the system loader
    // searches). False when it can't be found or loaded.
    bool Load(const String& file);
    void Unload();
    [[nodiscard]] bool IsLoaded() const { return m_handle != nullptr; }
    // The symbol's address, or null when the module lacks it.
    [[nodiscard]] void* GetSymbol(const char* name) const;

    // Whether `file` can be found, without loading it: a path must name a
    // regular file; a bare name is looked for in LD_LIBRARY_PATH, beside
    // this library and in the system's library folders.
    [[nodiscard]] static bool CanFind(const String& file);

private:
    void* m_handle = nullptr;
};

} // namespace qk
