// Library over dlopen/dlsym. dlerror() is read right after each failing call,
// so a message always belongs to the call that made it.
#include "platform/tools/Library.h"

#include <dlfcn.h>

#include <utility>

namespace qk {

// The moved-from object is left with a null handle, so its destructor's Unload does nothing and
// the library is closed only once.
Library::Library(Library&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_fileName(std::move(other.m_fileName)),
      m_error(std::move(other.m_error))
{
}

Library& Library::operator=(Library&& other) noexcept
{
    if (this != &other) {
        // Our own library is closed before the other's handle is taken, so it is not leaked; the
        // self-move check keeps this from closing the very handle we would then take.
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_fileName = std::move(other.m_fileName);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool Library::Load(std::string_view fileName)
{
    Unload();
    // The name is kept even when loading fails, so GetFileName reports the name that was tried.
    m_fileName = String(fileName);
    m_error.clear();
    // An empty name fails before dlopen is called, with a message of its own.
    if (fileName.empty()) {
        m_error = "no library name";
        return false;
    }
    m_handle = dlopen(m_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* e = dlerror();
        m_error = e ? e : "cannot load library";
        return false;
    }
    return true;
}

void Library::Unload()
{
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* Library::GetFunction(std::string_view name)
{
    if (!m_handle) {
        m_error = "library not loaded";
        return nullptr;
    }
    // Clearing dlerror first means the message read after a null result belongs to this dlsym call
    // and not to an earlier failure.
    dlerror(); // clear an older message
    void* sym = dlsym(m_handle, String(name).c_str());
    if (!sym) {
        const char* e = dlerror();
        m_error = e ? e : "symbol not found";
        return nullptr;
    }
    // Success clears the message, so GetErrorText is "" after a found symbol.
    m_error.clear();
    return sym;
}

} // namespace qk
