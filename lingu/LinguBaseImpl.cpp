// LinguBaseImpl: owns the engine blocks and the binding. Invariants:
//   1. m_table[HM_USER_TABLE_SLOTS] is always null, so the engine's scan up
//      to the first null entry ends inside the table.
//   2. Blocks are freed before the binding: a block's engine handle is
//      released by the owner's terminate call (LinguBase::_DelLanguage),
//      which needs the library loaded.
#include "lingu/LinguBaseImpl.h"

namespace qk {

using namespace hm;

namespace {
constexpr uint16_t RE_SESSION = 510;
constexpr uint16_t RE_OPEN = 470;
constexpr uint16_t RE_CLOSE = 480;
constexpr uint16_t RE_APP_KIND = 100;
} // namespace

LinguBaseImpl::LinguBaseImpl() = default;

LinguBaseImpl::~LinguBaseImpl()
{
    m_cache.Flush();
    if (m_session) {
        GetHM().RECall(HM_SLOT_REAPP, m_session, RE_APP_KIND, RE_CLOSE);
        GetHM().REmemory(&m_session, nullptr, RE_SESSION, RE_CLOSE);
        m_session = nullptr;
    }
    for (auto& b : m_blocks)
        b.reset();
    m_other.reset();
    m_hm.reset();
}

void LinguBaseImpl::NewHMImpl()
{
    m_hm = std::make_unique<HMImpl>();
}

void LinguBaseImpl::SetSpellCache(bool on)
{
    m_flags[0] =
        static_cast<uint8_t>(on ? m_flags[0] | IMPL_USE_CACHE : m_flags[0] & ~IMPL_USE_CACHE);
}

void* LinguBaseImpl::NewBlock(uint16_t position)
{
    m_blocks[position] = std::make_unique<char[]>(HM_CB_SIZE);
    return m_blocks[position].get();
}

void LinguBaseImpl::FreeBlock(uint16_t position)
{
    if (position < LANGUAGE_TABLE_SIZE)
        m_blocks[position].reset();
}

void LinguBaseImpl::InitAppSession()
{
    if (m_session)
        return;
    if (GetHM().REmemory(&m_session, nullptr, RE_SESSION, RE_OPEN) == HM_ERROR || !m_session) {
        m_session = nullptr;
        return;
    }
    GetHM().RECall(HM_SLOT_REAPP, m_session, RE_APP_KIND, RE_OPEN);
}

} // namespace qk
