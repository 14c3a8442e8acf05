// The entry points of libnetkit.so: their names, in the order a loader
// resolves them, and their types. A loader resolves all nine or none.
//
// Only "INetGlobalInitialize", "INetGlobalCleanup" and "NewINetSession" do
// anything yet; the other six answer null until their objects exist.
#pragma once

#include <cstdint>

namespace qk {
class INetSession;
class Link;
class ResMgr;
class String;
class Window;
} // namespace qk

namespace qk::netkit {

// Counted: every call to Initialize must be paired with one to Cleanup.
using GlobalInitializeFn = void (*)();
using GlobalCleanupFn = void (*)();
// A new session with no reference taken yet.
using NewINetSessionFn = qk::INetSession* (*)();
using NewPlugInManagerFn = void* (*)();
using NewPlugInManager2Fn = void* (*)(const qk::String&);
using NewINetFileDialogFn = void* (*)(qk::Window*, uint16_t, qk::ResMgr*);
using NewINetHbciFn = void* (*)();
using NewINetImapMailerFn = void* (*)(const qk::Link&, void*, const qk::String&, uint16_t);
using NewINetCoreLDAPWrapperFn = void* (*)();

inline constexpr const char* ENTRY_GLOBAL_INITIALIZE = "INetGlobalInitialize";
inline constexpr const char* ENTRY_GLOBAL_CLEANUP = "INetGlobalCleanup";
inline constexpr const char* ENTRY_NEW_SESSION = "NewINetSession";
inline constexpr const char* ENTRY_NEW_PLUGIN_MANAGER = "NewPlugInManager";
inline constexpr const char* ENTRY_NEW_PLUGIN_MANAGER2 = "NewPlugInManager2";
inline constexpr const char* ENTRY_NEW_FILE_DIALOG = "NewINetFileDialog";
inline constexpr const char* ENTRY_NEW_HBCI = "NewINetHbci";
inline constexpr const char* ENTRY_NEW_IMAP_MAILER = "NewINetImapMailer";
inline constexpr const char* ENTRY_NEW_LDAP_WRAPPER = "NewINetCoreLDAPWrapper";

// The file name the library is loaded by.
inline constexpr const char* MODULE_NAME = "libnetkit.so";

} // namespace qk::netkit
