// ZfxDispatcher: server lookup over the shell stack, synchronous and posted
// execution, state queries, macro runs and recording.
// Invariants:
//  1. A shell appears on the stack at most once.
//  2. m_pending counts the posted requests that have not run or been dropped.
#include "platform/framework/ZfxDispatcher.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemPool.h"
#include "platform/framework/ZfxMacro.h"
#include "platform/framework/ZfxShell.h"
#include "platform/framework/ZfxSlot.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxValueText.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

// Posted closures hold weak pointers to m_alive, so after this dispatcher is destroyed they see it
// expired and return without touching this.
ZfxDispatcher::ZfxDispatcher(ZfxApplication& app)
    : m_app(app), m_alive(std::make_shared<bool>(true))
{
}

ZfxDispatcher::~ZfxDispatcher() = default;

void ZfxDispatcher::Push(ZfxShell& shell)
{
    // Erasing first and then appending moves a shell that is already stacked to the top instead of
    // listing it twice, which keeps invariant 1.
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), &shell), m_stack.end());
    m_stack.push_back(&shell);
    QK_ASSERT(std::count(m_stack.begin(), m_stack.end(), &shell) == 1, "ZfxDispatcher::Push",
              "a shell appears on the stack at most once (1)");
    // Any stack change can change which shell serves a slot, so every bound state is asked again.
    Flush();
}

void ZfxDispatcher::Pop(ZfxShell& shell)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), &shell);
    if (it == m_stack.end())
        return;
    // The stack is bottom first, so erasing from the shell to the end drops it and every shell
    // above it; e.g. with A,B,C,D, Pop(B) leaves A.
    m_stack.erase(it, m_stack.end());
    Flush();
}

void ZfxDispatcher::RemoveShell(ZfxShell& shell)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), &shell);
    if (it == m_stack.end())
        return;
    m_stack.erase(it);
    Flush();
}

ZfxShell* ZfxDispatcher::GetShell(uint16_t level) const
{
    // Levels count down from the top: with four shells, level 0 is index 3 and level 3 is index 0,
    // while level 4 gives null.
    return level < m_stack.size() ? m_stack[m_stack.size() - 1 - level] : nullptr;
}

bool ZfxDispatcher::FindServer(uint16_t slot, ZfxShell** shell, const ZfxSlot** record) const
{
    // Walks from the top, so a nearer shell shadows a lower one that knows the same slot; shells
    // without an interface are skipped.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        const ZfxInterface* iface = (*it)->GetInterface();
        if (const ZfxSlot* s = iface ? iface->GetSlot(slot) : nullptr) {
            if (shell)
                *shell = *it;
            if (record)
                *record = s;
            return true;
        }
    }
    return false;
}

bool ZfxDispatcher::FindServer(std::string_view macroName, ZfxShell** shell,
                               const ZfxSlot** record) const
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        const ZfxInterface* iface = (*it)->GetInterface();
        if (const ZfxSlot* s = iface ? iface->GetSlot(macroName) : nullptr) {
            if (shell)
                *shell = *it;
            if (record)
                *record = s;
            return true;
        }
    }
    return false;
}

bool ZfxDispatcher::Execute(uint16_t slot, uint16_t callMode,
                            std::initializer_list<const ZfxPoolItem*> args)
{
    ZfxRequest request(slot, callMode, nullptr);
    for (const ZfxPoolItem* item : args)
        if (item)
            request.AppendItem(*item);
    return Execute(request);
}

bool ZfxDispatcher::Execute(uint16_t slot, uint16_t callMode, const ZfxItemSet& args)
{
    ZfxRequest request(slot, callMode, args);
    return Execute(request);
}

bool ZfxDispatcher::Execute(ZfxRequest& request)
{
    if (request.IsSynchronCall())
        return RunNow(request);
    ZfxShell* server = nullptr;
    // The server is checked now so the caller learns at once that none exists; RunNow looks it up
    // again when the copy runs, since the stack may have changed by then.
    if (!FindServer(request.GetSlot(), &server, nullptr))
        return false;
    // The closure keeps its own copy, so the caller's request may go away before it runs; the copy
    // is switched to synchronous.
    ZfxRequest copy(request);
    copy.SetCallMode(
        uint16_t((copy.GetCallMode() & ~ZFX_CALLMODE_ASYNCHRON) | ZFX_CALLMODE_SYNCHRON));
    std::weak_ptr<bool> alive = m_alive;
    const bool posted = m_app.GetEventQueue().Post([this, alive, copy]() mutable {
        if (alive.expired())
            return;
        QK_ASSERT(m_pending > 0, "ZfxDispatcher::Execute",
                  "a posted request is counted until it runs (2)");
        --m_pending;
        RunNow(copy);
    });
    // m_pending rises only for a closure that was actually posted; the closure lowers it before
    // running, so a request that is running is no longer counted.
    if (posted)
        ++m_pending;
    return posted;
}

bool ZfxDispatcher::RunNow(ZfxRequest& request)
{
    ZfxShell* shell = nullptr;
    const ZfxSlot* slot = nullptr;
    if (!FindServer(request.GetSlot(), &shell, &slot))
        return false;
    // A slot with a state function is asked first; a DISABLED state stops it without calling its
    // handler.
    if (slot->fnState) {
        ZfxItemSet state(shell->GetPool(), {{slot->nSlotId, slot->nSlotId}});
        shell->CallState(*slot, state);
        if (state.GetItemState(slot->nSlotId) == ZFX_ITEM_DISABLED)
            return false;
    }
    const char* macroName = slot->pMacroName;
    shell->CallExec(*slot, request);
    // The shell may be gone now; only the request and the name are used.
    if (m_recording && macroName &&
        (request.IsDone() || (request.GetCallMode() & ZFX_CALLMODE_RECORD)))
        m_recorded += ZfxMacro::Format(macroName, request.GetArgs()) + "\n";
    // What the command changed: its own state, and what Undo, Redo and
    // Repeat offer.
    ZfxBindings& bindings = m_app.GetBindings();
    bindings.Invalidate({request.GetSlot(), ZFX_SID_UNDO, ZFX_SID_REDO, ZFX_SID_REPEAT});
    return true;
}

uint16_t ZfxDispatcher::QueryState(uint16_t slotId, std::unique_ptr<ZfxPoolItem>* item)
{
    // Cleared first, so a caller never keeps an item from an earlier query, even when no server is
    // found.
    if (item)
        item->reset();
    ZfxShell* shell = nullptr;
    const ZfxSlot* slot = nullptr;
    if (!FindServer(slotId, &shell, &slot))
        return ZFX_ITEM_DISABLED;
    ZfxItemSet state(shell->GetPool(), {{slotId, slotId}});
    shell->CallState(*slot, state);
    const ZfxPoolItem* put = nullptr;
    const uint16_t st = state.GetItemState(slotId, &put);
    if (item && put)
        *item = put->Clone();
    return st;
}

bool ZfxDispatcher::BuildArgs(const ZfxMacroStatement& st, ZfxShell& shell, const ZfxSlot& slot,
                              ZfxRequest& request, String& error) const
{
    for (const auto& [key, text] : st.args) {
        uint16_t which = 0;
        const ZfxType* type = nullptr;
        // A key that ParseValueText reads becomes the id directly and has no type; any other key
        // is matched case-insensitively against the slot's formal argument names, which also
        // supplies the type.
        if (!ParseValueText(key, which)) {
            for (uint16_t i = 0; i < slot.nArgDefCount && !type; ++i) {
                const ZfxFormalArgument* arg = slot.GetFormalArgument(i);
                if (arg->pName && key.EqualsIgnoreCase(arg->pName)) {
                    which = arg->nSlotId;
                    type = arg->pType;
                }
            }
        }
        if (which == 0) {
            error = "line " + std::to_string(st.line) + ": " + st.name + " has no argument " + key;
            return false;
        }
        std::unique_ptr<ZfxPoolItem> item;
        // Item creation tries, in order: the matched argument's type, the pool's default item for
        // the id, the slot's own type when the id is the slot's, and then any formal argument with
        // that id.
        if (type && type->pCreate)
            item = type->pCreate(which);
        else if (const ZfxPoolItem* def =
                     shell.GetPool() ? shell.GetPool()->GetDefaultItem(which) : nullptr)
            item = def->Clone();
        else if (which == slot.nSlotId && slot.pType && slot.pType->pCreate)
            item = slot.pType->pCreate(which);
        for (uint16_t i = 0; i < slot.nArgDefCount && !item; ++i) {
            const ZfxFormalArgument* arg = slot.GetFormalArgument(i);
            if (arg->nSlotId == which && arg->pType && arg->pType->pCreate)
                item = arg->pType->pCreate(which);
        }
        // The item must take the text as its value; failing to create an item and having the value
        // refused produce different messages.
        if (!item || !item->PutValueText(text)) {
            error = "line " + std::to_string(st.line) + ": " + st.name + " argument " + key +
                    (item ? " cannot take the value " + text : String(" is of no known type"));
            return false;
        }
        request.AppendItem(*item);
    }
    return true;
}

bool ZfxDispatcher::ExecuteMacro(std::string_view text, String* error)
{
    std::vector<ZfxMacroStatement> statements;
    String message;
    // A parse failure skips the loop and leaves Parse's message for `error`.
    bool ok = ZfxMacro::Parse(text, statements, &message);
    for (size_t i = 0; ok && i < statements.size(); ++i) {
        const ZfxMacroStatement& st = statements[i];
        ZfxShell* shell = nullptr;
        const ZfxSlot* slot = nullptr;
        if (!FindServer(std::string_view(st.name), &shell, &slot)) {
            message = "line " + std::to_string(st.line) + ": no active shell knows " + st.name;
            ok = false;
            break;
        }
        // Statements with arguments are marked as API calls; statements without arguments are
        // plain synchronous calls.
        const uint16_t mode =
            st.args.empty() ? ZFX_CALLMODE_SYNCHRON : ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API;
        ZfxRequest request(slot->nSlotId, mode, shell->GetPool());
        if (!BuildArgs(st, *shell, *slot, request, message)) {
            ok = false;
            break;
        }
        // RunNow fails only for a missing server or a disabled state; the server was found just
        // above, so the message says the statement is disabled.
        if (!RunNow(request)) {
            message = "line " + std::to_string(st.line) + ": " + st.name + " is disabled";
            ok = false;
            break;
        }
        // Runs every posted event of the thread, not only this dispatcher's, before the next
        // statement.
        ZfxEventQueue::SendAllPosted();
    }
    if (!ok && error)
        *error = std::move(message);
    return ok;
}

void ZfxDispatcher::StartRecording()
{
    // Each recording starts empty; a restart drops whatever was recorded since the last
    // StartRecording.
    m_recorded.clear();
    m_recording = true;
}

String ZfxDispatcher::StopRecording()
{
    m_recording = false;
    return std::move(m_recorded);
}

void ZfxDispatcher::Flush()
{
    // A Flush reached again while InvalidateAll runs returns at once instead of recursing.
    if (m_flushing)
        return;
    m_flushing = true;
    m_app.GetBindings().InvalidateAll();
    m_flushing = false;
}

} // namespace qk
