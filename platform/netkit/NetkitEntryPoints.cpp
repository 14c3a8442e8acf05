// The C entry points of libnetkit.so (names and types in NetkitEntryPoints.h).
//
// No exception leaves an entry point: each body forwards to C++ that
// reports failure as a null result.
#include "platform/netkit/NetkitEntryPoints.h"

#include "platform/netkit/NetkitGlobal.h"
#include "platform/netkit/NetkitSession.h"
#include "platform/tools/Export.h"

#include <new>

using qk::netkit::NetkitGlobal;

QK_EXTERN_C void INetGlobalInitialize()
{
    NetkitGlobal::Initialize();
}

QK_EXTERN_C void INetGlobalCleanup()
{
    NetkitGlobal::Cleanup();
}

QK_EXTERN_C qk::INetSession* NewINetSession()
{
    return new (std::nothrow) qk::netkit::NetkitSession();
}

// Objects not offered by this library yet: every factory answers null.
QK_EXTERN_C void* NewPlugInManager()
{
    return nullptr;
}

QK_EXTERN_C void* NewPlugInManager2(const qk::String&)
{
    return nullptr;
}

QK_EXTERN_C void* NewINetFileDialog(qk::Window*, uint16_t, qk::ResMgr*)
{
    return nullptr;
}

QK_EXTERN_C void* NewINetHbci()
{
    return nullptr;
}

QK_EXTERN_C void* NewINetImapMailer(const qk::Link&, void*, const qk::String&, uint16_t)
{
    return nullptr;
}

QK_EXTERN_C void* NewINetCoreLDAPWrapper()
{
    return nullptr;
}

// The declarations above must keep the types loaders resolve them as.
static_assert(std::is_same_v<decltype(&INetGlobalInitialize), qk::netkit::GlobalInitializeFn>);
static_assert(std::is_same_v<decltype(&INetGlobalCleanup), qk::netkit::GlobalCleanupFn>);
static_assert(std::is_same_v<decltype(&NewINetSession), qk::netkit::NewINetSessionFn>);
static_assert(std::is_same_v<decltype(&NewPlugInManager), qk::netkit::NewPlugInManagerFn>);
static_assert(std::is_same_v<decltype(&NewPlugInManager2), qk::netkit::NewPlugInManager2Fn>);
static_assert(std::is_same_v<decltype(&NewINetFileDialog), qk::netkit::NewINetFileDialogFn>);
static_assert(std::is_same_v<decltype(&NewINetHbci), qk::netkit::NewINetHbciFn>);
static_assert(std::is_same_v<decltype(&NewINetImapMailer), qk::netkit::NewINetImapMailerFn>);
static_assert(
    std::is_same_v<decltype(&NewINetCoreLDAPWrapper), qk::netkit::NewINetCoreLDAPWrapperFn>);
