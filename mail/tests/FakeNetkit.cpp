// A stand-in internet library for the loader tests. It logs its global
// initialise and cleanup calls to the file named by $FAKE_NETKIT_LOG and
// answers recognisable values from its factories. Built once with all nine
// entry points and once without "NewINetCoreLDAPWrapper".
#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/tools/Export.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int g_marker[8];

void Log(const char* what)
{
    if (const char* path = std::getenv("FAKE_NETKIT_LOG")) {
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", what);
            std::fclose(f);
        }
    }
}

} // namespace

QK_EXTERN_C void INetGlobalInitialize()
{
    Log("init");
}
QK_EXTERN_C void INetGlobalCleanup()
{
    Log("cleanup");
}
// Never dereferenced by the loader: an address inside this module will do.
QK_EXTERN_C qk::INetSession* NewINetSession()
{
    return reinterpret_cast<qk::INetSession*>(&g_marker[0]);
}
QK_EXTERN_C void* NewPlugInManager()
{
    return &g_marker[1];
}
QK_EXTERN_C void* NewPlugInManager2(const qk::String& text)
{
    return const_cast<qk::String*>(&text);
}
QK_EXTERN_C void* NewINetFileDialog(qk::Window* parent, uint16_t, qk::ResMgr*)
{
    return parent;
}
QK_EXTERN_C void* NewINetHbci()
{
    return &g_marker[2];
}
QK_EXTERN_C void* NewINetImapMailer(const qk::Link&, void* data, const qk::String&, uint16_t n)
{
    return n == 7 ? data : nullptr;
}
#ifndef FAKE_WITHOUT_LDAP
QK_EXTERN_C void* NewINetCoreLDAPWrapper()
{
    return &g_marker[3];
}
#endif
