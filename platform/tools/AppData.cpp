// Application-data slots as an array of atomics: any thread may read and
// write them; a slot holds a borrowed pointer, never ownership.
#include "platform/tools/AppData.h"

#include <array>
#include <atomic>

namespace qk {
namespace {
std::array<std::atomic<void*>, APPDATA_SLOT_COUNT> g_slots{};
}

void* GetAppData(uint16_t slot)
{
    return slot < APPDATA_SLOT_COUNT ? g_slots[slot].load(std::memory_order_acquire) : nullptr;
}

void SetAppData(uint16_t slot, void* data)
{
    if (slot < APPDATA_SLOT_COUNT)
        g_slots[slot].store(data, std::memory_order_release);
}

} // namespace qk
