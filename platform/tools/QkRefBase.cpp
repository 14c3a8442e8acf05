// QkRefBase: the release path. The decrement that reaches zero is the only
// one that sees 1 before it, so exactly one caller runs QueryDelete.
#include "platform/tools/QkRefBase.h"

namespace qk {

QkRefBase::~QkRefBase() = default;

uint32_t QkRefBase::ReleaseRef()
{
    uint32_t n = m_refCount.load(std::memory_order_relaxed);
    do {
        if (n == 0)
            return 0; // not held: the owner deletes it
    } while (!m_refCount.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel));
    if (n == 1) {
        QueryDelete();
        return 0;
    }
    return n - 1;
}

} // namespace qk
