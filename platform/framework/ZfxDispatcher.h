// ZfxDispatcher: runs command slots on the stack of active shells. The shell
// nearest the top whose interface knows a slot serves it; its state
// function may disable it first. Calls run at once or, asynchronously, from
// the event loop after the caller's handler returned. Macros are run by
// name and recorded from requests their handlers marked done.
//
//   stack (top first):  view shell -> document -> module -> application
#pragma once

#include "platform/framework/ZfxRequest.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace qk {

class ZfxApplication;
class ZfxPoolItem;
class ZfxShell;
struct ZfxSlot;

class ZfxDispatcher {
public:
    explicit ZfxDispatcher(ZfxApplication& app);
    ~ZfxDispatcher();
    ZfxDispatcher(const ZfxDispatcher&) = delete;
    ZfxDispatcher& operator=(const ZfxDispatcher&) = delete;

    // The shell stack. Push puts `shell` on top (moving it there if it is
    // already on the stack); Pop removes it and every shell above it;
    // RemoveShell only it.
    void Push(ZfxShell& shell);
    void Pop(ZfxShell& shell);
    void RemoveShell(ZfxShell& shell);
    [[nodiscard]] ZfxShell* GetShell(uint16_t level) const; // 0 = top; null past the bottom
    [[nodiscard]] uint16_t GetShellCount() const { return uint16_t(m_stack.size()); }

    // The shell that serves `slot` and its record; false when none does.
    bool FindServer(uint16_t slot, ZfxShell** shell, const ZfxSlot** record) const;
    bool FindServer(std::string_view macroName, ZfxShell** shell, const ZfxSlot** record) const;

    // Runs `slot` by `callMode` with the given arguments (none: the request
    // carries no arguments). True when it ran (or, asynchronously, was
    // posted); false when no shell serves it or its state disables it.
    bool Execute(uint16_t slot, uint16_t callMode = ZFX_CALLMODE_SYNCHRON,
                 std::initializer_list<const ZfxPoolItem*> args = {});
    bool Execute(uint16_t slot, uint16_t callMode, const ZfxItemSet& args);
    // Runs a prepared request (a copy of it when asynchronous).
    bool Execute(ZfxRequest& request);

    // The state of `slot` now (ZFX_ITEM_...; DISABLED when no shell serves
    // it); `item` (if given) receives a copy of the item the state put.
    uint16_t QueryState(uint16_t slot, std::unique_ptr<ZfxPoolItem>* item = nullptr);

    // Runs a macro text statement by statement (see ZfxMacro); the events
    // posted by a statement are handled before the next one starts. Stops
    // at the first statement that cannot run; `error` says why.
    bool ExecuteMacro(std::string_view text, String* error = nullptr);
    // Recording keeps one statement per request its handler marked done
    // (or called with ZFX_CALLMODE_RECORD).
    void StartRecording();
    String StopRecording();
    [[nodiscard]] bool IsRecording() const { return m_recording; }

    // Forgets what was worked out for the current stack and has every bound
    // state asked again.
    void Flush();
    [[nodiscard]] bool IsFlushing() const { return m_flushing; }
    // Asynchronous requests not run yet.
    [[nodiscard]] size_t GetPendingCount() const { return m_pending; }

private:
    bool RunNow(ZfxRequest& request);
    bool BuildArgs(const struct ZfxMacroStatement& st, ZfxShell& shell, const ZfxSlot& slot,
                   ZfxRequest& request, String& error) const;

    ZfxApplication& m_app;
    std::vector<ZfxShell*> m_stack; // bottom first; borrowed, shells leave when they die
    std::shared_ptr<bool> m_alive;  // posted requests run only while this lives
    size_t m_pending = 0;
    bool m_recording = false;
    String m_recorded;
    bool m_flushing = false;
};

} // namespace qk
