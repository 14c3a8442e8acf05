// HMImpl: the library is looked for like every module loaded by name (the
// loader's own folders for this library: its run paths, LD_LIBRARY_PATH and
// the system folders, then the loader's cache). Invariant: m_library is null exactly when every slot is null.
#include "lingu/HMImpl.h"

#include "platform/tools/ModuleSearch.h"

namespace qk {

using namespace hm;

namespace {

// An address inside this library, for the loader to say which object holds it.
const void* ThisLibrary()
{
    return reinterpret_cast<const void*>(&ThisLibrary);
}

} // namespace

HMImpl::HMImpl() = default;

HMImpl::~HMImpl()
{
    m_slots.fill(nullptr);
    m_library.reset();
}

bool HMImpl::LoadDll()
{
    if (m_library)
        return true;
    auto lib = std::make_unique<Library>();
    if (!lib->Load(ModuleSearch::Find(HM_LIBRARY_NAME, ThisLibrary()))) {
        m_slots.fill(nullptr);
        return false;
    }
    for (int i = 0; i < HM_SLOT_COUNT; ++i)
        m_slots[i] = HM_SLOT_NAMES[i] ? lib->GetFunction(HM_SLOT_NAMES[i]) : nullptr;
    m_library = std::move(lib);
    m_marker = '\0';
    return true;
}

char HMImpl::askEngineMarker()
{
    char marker[3] = {};
    if (!SLfchcnv("\xC3\xBF", 2, marker, HM_TO_ENGINE, sizeof marker) || marker[0] == '\0')
        return '\xFF'; // not kept: the engine may load later
    m_marker = marker[0];
    return m_marker;
}

void* HMImpl::GetSlot(int slot)
{
    if (!m_library)
        LoadDll();
    return slot >= 0 && slot < HM_SLOT_COUNT ? m_slots[slot] : nullptr;
}

int16_t HMImpl::IPusr(const char* word, int16_t length, uint8_t language, void* block)
{
    auto fn = reinterpret_cast<IPusrFn>(GetSlot(HM_SLOT_IPUSR));
    return fn ? static_cast<int16_t>(fn(word, length, language, block)) : HM_ERROR;
}

void HMImpl::IPinsert(char* word, const uint32_t* markerBits, char marker)
{
    if (auto fn = reinterpret_cast<IPinsertFn>(GetSlot(HM_SLOT_IPINSERT)))
        fn(word, markerBits, marker);
}

void HMImpl::IPstrip(char* word, uint32_t* markerBits, char marker)
{
    if (auto fn = reinterpret_cast<IPstripFn>(GetSlot(HM_SLOT_IPSTRIP)))
        fn(word, markerBits, marker);
}

bool HMImpl::SLfchcnv(const char* source, uint16_t length, char* destination, uint16_t direction,
                      uint16_t destinationSize)
{
    auto fn = reinterpret_cast<SLfchcnvFn>(GetSlot(HM_SLOT_SLFCHCNV));
    if (!fn)
        return false;
    fn(source, length, destination, direction, destinationSize);
    return true;
}

int16_t HMImpl::REmemory(void** handleField, void* owner, uint16_t recordClass, uint16_t operation)
{
    auto fn = reinterpret_cast<REmemoryFn>(GetSlot(HM_SLOT_REMEMORY));
    return fn ? static_cast<int16_t>(fn(handleField, owner, recordClass, operation, 0)) : HM_ERROR;
}

int16_t HMImpl::RECall(int slot, void* record, uint16_t kind, uint16_t operation)
{
    if (slot == HM_SLOT_NONE)
        return HM_ERROR;
    auto fn = reinterpret_cast<REcallFn>(GetSlot(slot));
    return fn ? static_cast<int16_t>(fn(record, kind, operation)) : HM_ERROR;
}

} // namespace qk
