// ZfxRequest: arguments and outcome of one slot execution.
#include "platform/framework/ZfxRequest.h"

namespace qk {

// m_args stays null until AppendItem or SetArgs, so GetArgs reports that the request carries no
// arguments.
ZfxRequest::ZfxRequest(uint16_t slot, uint16_t callMode, ZfxItemPool* pool)
    : m_slot(slot), m_callMode(callMode), m_pool(pool)
{
}

ZfxRequest::ZfxRequest(uint16_t slot, uint16_t callMode, const ZfxItemSet& args)
    : m_slot(slot), m_callMode(callMode), m_pool(args.GetPool())
{
    SetArgs(args);
}

// A deep copy: the argument set is copied and the return value is cloned, so the two requests own
// nothing in common.
ZfxRequest::ZfxRequest(const ZfxRequest& other)
    : m_slot(other.m_slot), m_callMode(other.m_callMode), m_pool(other.m_pool),
      m_args(other.m_args ? std::make_unique<ZfxItemSet>(*other.m_args) : nullptr),
      m_return(other.m_return ? other.m_return->Clone() : nullptr), m_done(other.m_done)
{
}

ZfxRequest& ZfxRequest::operator=(const ZfxRequest& other)
{
    if (this != &other) {
        // The full copy is built before any member changes, so if copying fails partway, this
        // request is left as it was.
        ZfxRequest copy(other);
        m_slot = copy.m_slot;
        m_callMode = copy.m_callMode;
        m_pool = copy.m_pool;
        m_args = std::move(copy.m_args);
        m_return = std::move(copy.m_return);
        m_done = copy.m_done;
    }
    return *this;
}

ZfxRequest::~ZfxRequest() = default;

// The items of `args` are put into a new open set built on args' pool, which replaces any earlier
// arguments.
void ZfxRequest::SetArgs(const ZfxItemSet& args)
{
    // Arguments may name any id: the request's own set is open.
    auto set = std::make_unique<ZfxItemSet>(ZfxItemSet::Open(args.GetPool()));
    set->Put(args);
    m_args = std::move(set);
}

void ZfxRequest::AppendItem(const ZfxPoolItem& item)
{
    // The set is created lazily from the pool given at construction.
    if (!m_args)
        m_args = std::make_unique<ZfxItemSet>(ZfxItemSet::Open(m_pool));
    m_args->Put(item);
}

void ZfxRequest::RemoveItem(uint16_t which)
{
    if (m_args) {
        m_args->ClearItem(which);
        // An emptied set is dropped, so GetArgs returns null again instead of an empty set.
        if (m_args->GetUsedWhichIds().empty())
            m_args.reset();
    }
}

void ZfxRequest::Done(const ZfxItemSet& set, bool takeArgs)
{
    if (takeArgs)
        SetArgs(set);
    m_done = true;
}

void ZfxRequest::Done()
{
    m_done = true;
}

void ZfxRequest::SetReturnValue(const ZfxPoolItem& item)
{
    // The item is cloned, so the caller's item may be destroyed afterwards.
    m_return = item.Clone();
}

} // namespace qk
