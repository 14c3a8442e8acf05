// INetWrapper: the loader of the internet library (libnetkit.so). It loads
// the library on first use, resolves its nine entry points all or nothing,
// initialises it once, hands out the objects its factories make, and cleans
// it up and unloads it when destroyed.
//
// A missing library or entry point is not an error report: every factory
// then answers null, and the next factory call tries to load it again.
// Objects handed out are owned by the caller; sessions are reference-counted
// and must be released before the wrapper is destroyed.
#pragma once

#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class INetSession;
class Link;
class Library;
class ResMgr;
class Window;

class QK_EXPORT INetWrapper {
public:
    // Loads nothing.
    INetWrapper();
    // As above, but loads `moduleFile` (a bare name or a path) in place of
    // "libnetkit.so".
    explicit INetWrapper(const String& moduleFile);
    ~INetWrapper();
    INetWrapper(const INetWrapper&) = delete;
    INetWrapper& operator=(const INetWrapper&) = delete;

    // Whether "libnetkit.so" can be found, without loading it.
    [[nodiscard]] static bool INetIsAvailable();

    // Loads and initialises the library unless that happened already; true
    // when the library is ready.
    bool Init();

    // Factories: each calls Init() and answers null when it fails, otherwise
    // what the library's entry point of the same name answers.
    [[nodiscard]] INetSession* NewINetSession();
    [[nodiscard]] void* NewINetHbci();
    [[nodiscard]] void* NewINetImapMailer(const Link& link, void* data, const String& text,
                                          uint16_t n);
    [[nodiscard]] void* NewINetCoreLDAPWrapper();
    [[nodiscard]] void* NewPlugInManager();
    // Forwards to "NewPlugInManager2".
    [[nodiscard]] void* NewPlugInManager(const String& text);
    [[nodiscard]] void* NewINetFileDialog(Window* parent, uint16_t flags, ResMgr* resMgr);

private:
    void ClearEntryPoints();

    netkit::NewINetSessionFn m_newSession = nullptr;
    netkit::NewPlugInManagerFn m_newPlugInManager = nullptr;
    netkit::NewINetFileDialogFn m_newFileDialog = nullptr;
    netkit::NewINetHbciFn m_newHbci = nullptr;
    netkit::NewINetImapMailerFn m_newImapMailer = nullptr;
    netkit::NewINetCoreLDAPWrapperFn m_newLdapWrapper = nullptr;
    std::unique_ptr<Library> m_library; // null until loaded and initialised
    netkit::NewPlugInManager2Fn m_newPlugInManager2 = nullptr;
    String m_moduleFile;
};

} // namespace qk
