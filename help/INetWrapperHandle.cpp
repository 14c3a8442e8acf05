// INetWrapperHandle: the mail library's loader found by symbol name.
//
// Invariant: m_wrapper is non-null only when all three entry points resolved.
#include "help/INetWrapperHandle.h"

#include <dlfcn.h>

namespace qk {

INetWrapperHandle::INetWrapperHandle()
{
    auto create = reinterpret_cast<CreateFn>(dlsym(RTLD_DEFAULT, "CreateINetWrapper"));
    auto newSession =
        reinterpret_cast<NewSessionFn>(dlsym(RTLD_DEFAULT, "INetWrapperNewINetSession"));
    auto destroy = reinterpret_cast<DestroyFn>(dlsym(RTLD_DEFAULT, "DestroyINetWrapper"));
    if (!create || !newSession || !destroy)
        return;
    m_wrapper = create();
    if (m_wrapper) {
        m_newSession = newSession;
        m_destroy = destroy;
    }
}

INetWrapperHandle::~INetWrapperHandle()
{
    if (m_wrapper)
        m_destroy(m_wrapper);
}

INetSession* INetWrapperHandle::NewINetSession()
{
    return m_wrapper ? m_newSession(m_wrapper) : nullptr;
}

} // namespace qk
