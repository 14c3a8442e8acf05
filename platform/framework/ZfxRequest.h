// ZfxRequest: one execution of a command slot: the slot id, how it was
// called, its arguments (when it carries any) and its outcome.
#pragma once

#include "platform/framework/ZfxItemSet.h"

#include <cstdint>
#include <memory>

namespace qk {

// Call modes (bits).
inline constexpr uint16_t ZFX_CALLMODE_SYNCHRON = 0x0001;  // run now
inline constexpr uint16_t ZFX_CALLMODE_ASYNCHRON = 0x0002; // run from the event loop
inline constexpr uint16_t ZFX_CALLMODE_API = 0x0004;       // the caller gives the arguments
inline constexpr uint16_t ZFX_CALLMODE_RECORD = 0x0008;    // record even without Done

class ZfxRequest {
public:
    // A request without arguments; items appended later use `pool` (may be null).
    ZfxRequest(uint16_t slot, uint16_t callMode, ZfxItemPool* pool);
    // A request carrying a copy of `args`.
    ZfxRequest(uint16_t slot, uint16_t callMode, const ZfxItemSet& args);
    ZfxRequest(const ZfxRequest& other);
    ZfxRequest& operator=(const ZfxRequest& other);
    ~ZfxRequest();

    [[nodiscard]] uint16_t GetSlot() const { return m_slot; }
    [[nodiscard]] uint16_t GetCallMode() const { return m_callMode; }
    void SetCallMode(uint16_t mode) { m_callMode = mode; }
    [[nodiscard]] bool IsSynchronCall() const { return !(m_callMode & ZFX_CALLMODE_ASYNCHRON); }
    [[nodiscard]] bool IsAPI() const { return (m_callMode & ZFX_CALLMODE_API) != 0; }

    // The arguments, or null when the request carries none.
    [[nodiscard]] const ZfxItemSet* GetArgs() const { return m_args.get(); }
    void SetArgs(const ZfxItemSet& args);
    void AppendItem(const ZfxPoolItem& item);
    void RemoveItem(uint16_t which);
    template <class T> [[nodiscard]] const T* GetArg(uint16_t which) const
    {
        return m_args ? m_args->GetItem<T>(which) : nullptr;
    }

    // The handler ran; `set` becomes the request's arguments (what a macro
    // recorder keeps). Done(set, false) leaves the arguments unchanged.
    void Done(const ZfxItemSet& set, bool takeArgs = true);
    void Done();
    [[nodiscard]] bool IsDone() const { return m_done; }

    // What the handler answers (copied); null when it answered nothing.
    void SetReturnValue(const ZfxPoolItem& item);
    [[nodiscard]] const ZfxPoolItem* GetReturnValue() const { return m_return.get(); }

private:
    uint16_t m_slot;
    uint16_t m_callMode;
    ZfxItemPool* m_pool; // borrowed
    std::unique_ptr<ZfxItemSet> m_args;
    std::unique_ptr<ZfxPoolItem> m_return;
    bool m_done = false;
};

} // namespace qk
