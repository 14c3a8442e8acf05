// C entry points of libmailcore for hosts that find the internet library
// loader by name in the loaded libraries (the help library does): create a
// wrapper, ask it for a session, destroy it.
#include "mail/INetWrapper.h"
#include "platform/tools/Export.h"

#include <new>

// A new wrapper that has loaded nothing, owned by the caller; null only when
// memory runs out.
QK_EXTERN_C qk::INetWrapper* CreateINetWrapper()
{
    return new (std::nothrow) qk::INetWrapper();
}

// INetWrapper::NewINetSession; null for a null wrapper.
QK_EXTERN_C qk::INetSession* INetWrapperNewINetSession(qk::INetWrapper* wrapper)
{
    return wrapper != nullptr ? wrapper->NewINetSession() : nullptr;
}

// Cleans up and unloads the internet library; sessions from this wrapper
// must have been released. A null wrapper is ignored.
QK_EXTERN_C void DestroyINetWrapper(qk::INetWrapper* wrapper)
{
    delete wrapper;
}
