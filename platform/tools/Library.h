// Library: a shared library loaded by file name, with functions looked up by
// name. A missing library or symbol is an ordinary failure, never a crash.
#pragma once

#include "platform/tools/String.h"

#include <string_view>

namespace qk {

class Library {
public:
    Library() = default;
    // Loads at once; check IsLoaded().
    explicit Library(std::string_view fileName) { Load(fileName); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    ~Library() { Unload(); }

    // A name without "/" is searched the way the dynamic loader searches;
    // a path is taken as it stands. Symbols are resolved at load time, so a
    // library with unresolved symbols fails here and not at a later call.
    bool Load(std::string_view fileName);
    void Unload();
    [[nodiscard]] bool IsLoaded() const { return m_handle != nullptr; }
    [[nodiscard]] const String& GetFileName() const { return m_fileName; }
    // The loader's message for the last failure ("" after success).
    [[nodiscard]] const String& GetErrorText() const { return m_error; }

    // The address of `name`, or null when the library is not loaded or has
    // no such symbol.
    [[nodiscard]] void* GetFunction(std::string_view name);
    // The same, cast to a function pointer type: lib.GetFunction<int (*)(int)>("f").
    template <typename Fn> [[nodiscard]] Fn GetFunction(std::string_view name)
    {
        return reinterpret_cast<Fn>(GetFunction(name));
    }

private:
    void* m_handle = nullptr;
    String m_fileName;
    String m_error;
};

} // namespace qk
