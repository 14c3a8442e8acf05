// ZfxCancelManager: the host's list of running operations that the user may
// cancel. An operation registers a ZfxCancellable under a title for as long
// as it runs and looks at its flag while it waits; the host lists them (a
// cancel button, a menu of titles) and cancels one or all. Every change of
// the list is broadcast as ZFX_HINT_CANCELLABLECHANGED, so a host's control
// can follow it.
#pragma once

#include "platform/framework/ZfxBroadcaster.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

inline constexpr uint32_t ZFX_HINT_CANCELLABLECHANGED = 0x0020;

class ZfxCancellable;

class QK_EXPORT ZfxCancelManager : public ZfxBroadcaster {
public:
    ZfxCancelManager() = default;
    // Cancellables still registered are let go (they stay uncancelled).
    ~ZfxCancelManager() override;

    [[nodiscard]] uint16_t GetCancellableCount() const { return uint16_t(m_list.size()); }
    // The n-th registered operation, oldest first; null past the end.
    [[nodiscard]] ZfxCancellable* GetCancellable(uint16_t n) const;
    [[nodiscard]] bool CanCancel() const { return !m_list.empty(); }
    // Cancels every registered operation.
    void Cancel();

private:
    friend class ZfxCancellable;
    void Insert(ZfxCancellable* c);
    void Remove(ZfxCancellable* c);

    std::vector<ZfxCancellable*> m_list;
};

// One cancellable operation, registered from construction to destruction.
class QK_EXPORT ZfxCancellable {
public:
    // `manager` may be null: then nothing can cancel the operation.
    ZfxCancellable(ZfxCancelManager* manager, const String& title);
    virtual ~ZfxCancellable();
    ZfxCancellable(const ZfxCancellable&) = delete;
    ZfxCancellable& operator=(const ZfxCancellable&) = delete;

    void Cancel() { m_cancelled = true; }
    [[nodiscard]] bool IsCancelled() const { return m_cancelled; }
    [[nodiscard]] const String& GetTitle() const { return m_title; }
    [[nodiscard]] ZfxCancelManager* GetManager() const { return m_manager; }

private:
    friend class ZfxCancelManager;
    ZfxCancelManager* m_manager;
    String m_title;
    bool m_cancelled = false;
};

} // namespace qk
