// QkBinding: the installed session factory; one per linked copy.
#include "platform/netkit/QkBinding.h"

namespace qk {

namespace {
QkBinding::SessionFactory g_factory = nullptr;
} // namespace

bool QkBinding::HasSessionFactory()
{
    return g_factory != nullptr;
}

QkBinding::SessionFactory QkBinding::GetSessionFactory()
{
    return g_factory;
}

void QkBinding::SetSessionFactory(SessionFactory factory)
{
    g_factory = factory;
}

INetSession* QkBinding::GetSession()
{
    return g_factory != nullptr ? g_factory() : nullptr;
}

} // namespace qk
