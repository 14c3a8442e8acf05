// Application-data slots: 64 process-wide pointers that components use to
// find their singletons (slot numbers are fixed by the components).
#pragma once

#include <cstdint>

namespace qk {

inline constexpr uint16_t APPDATA_SLOT_COUNT = 64;

// The pointer in `slot`, null when unset or when `slot` is out of range.
[[nodiscard]] void* GetAppData(uint16_t slot);
// Stores `data` in `slot` (not owned); an out-of-range slot is ignored.
void SetAppData(uint16_t slot, void* data);

} // namespace qk
