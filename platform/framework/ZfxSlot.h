// ZfxSlot: the record of one command of an interface: its id, the functions
// that carry it out and report its state, its item type and macro name.
// Interfaces keep these records in static arrays; the framework reads them.
#pragma once

#include "platform/framework/ZfxType.h"

#include <cstdint>

namespace qk {

class ZfxShell;
class ZfxRequest;
class ZfxItemSet;

using ZfxExecFunc = void (*)(ZfxShell* shell, ZfxRequest& request);
using ZfxStateFunc = void (*)(ZfxShell* shell, ZfxItemSet& state);

// One formal argument of a slot: the item type, its name in macros and the
// id it travels under.
struct ZfxFormalArgument {
    const ZfxType* pType;
    const char* pName;
    uint16_t nSlotId;
};

struct ZfxSlot {
    uint16_t nSlotId;
    uint16_t nGroupId;
    uint32_t nHelpId;
    uint32_t nFlags; // kept as given; the framework does not read them
    uint16_t nMasterSlotId;
    uint16_t nValue;
    ZfxExecFunc fnExec;     // null: the command does nothing
    ZfxStateFunc fnState;   // null: always available
    const ZfxType* pType;   // the item type of the slot's value
    const char* pMacroName; // ".Name", or null
    const char* pMethodName;
    const ZfxSlot* pLinkedSlot;
    // The next record of the interface with the same state function; the
    // last one points back to the first (a ring). Null for a record
    // without state function.
    const ZfxSlot* pNextSlot;
    const ZfxFormalArgument* pFirstArgDef;
    uint16_t nArgDefCount;
    uint32_t nDisableFlags;

    [[nodiscard]] const ZfxFormalArgument* GetFormalArgument(uint16_t i) const
    {
        return i < nArgDefCount ? pFirstArgDef + i : nullptr;
    }
};

// The type library an interface belongs to and the interface's class id.
struct ZfxTypeLibRecord {
    const char* pClassId;
    const char* pFileName;
    uint16_t nMajorVersion;
    uint16_t nMinorVersion;
    const char* pInterfaceClassId;
};

// The record of the framework's own interfaces (application, module, document
// and view shells): no class id or file, version 1.0.
inline constexpr ZfxTypeLibRecord ZFX_FRAMEWORK_TYPELIB{"", "", 1, 0, ""};

// The framework's stubs for slots without handling.
void ZfxStubEmptyExec(ZfxShell* shell, ZfxRequest& request);
void ZfxStubEmptyState(ZfxShell* shell, ZfxItemSet& state);

} // namespace qk

// Defines the static stub ZfxStub<Class><Handler> that a slot record names:
// it calls shell->Handler(request) (or Handler(state)) on a Class.
#define ZFX_EXEC_STUB(Class, Handler)                                                              \
    void ZfxStub##Class##Handler(::qk::ZfxShell* shell, ::qk::ZfxRequest& request)                 \
    {                                                                                              \
        static_cast<Class*>(shell)->Handler(request);                                              \
    }
#define ZFX_STATE_STUB(Class, Handler)                                                             \
    void ZfxStub##Class##Handler(::qk::ZfxShell* shell, ::qk::ZfxItemSet& state)                   \
    {                                                                                              \
        static_cast<Class*>(shell)->Handler(state);                                                \
    }
