// The sequence-handle functions of the C interface. Element init functions
// are the host's code: every call that may run one is guarded.
#include "remote/Tarvo.h"

#include "remote/CApiGuard.h"
#include "remote/OTarvoSeqImpl.h"

#include <new>

using namespace qk::remote;

extern "C" {

OTarvoSeqImpl* TARVO_newEmptySeq(uint32_t elementSize, TARVO_TypeCodes type,
                                 TARVO_InitFunction init)
{
    // On allocation failure this answers null. No element init function runs here, so there is no
    // guard.
    return new (std::nothrow) OTarvoSeqImpl(elementSize, type, init);
}

OTarvoSeqImpl* TARVO_newSeq(const void* data, uint32_t elementSize, TARVO_TypeCodes type,
                            uint32_t length, TARVO_InitFunction init)
{
    auto* seq = new (std::nothrow) OTarvoSeqImpl(elementSize, type, init);
    if (seq)
        guardedVoid([&] { seq->setCopy(data, elementSize, length); }); // without memory: empty
    return seq;
}

OTarvoSeqImpl* TARVO_newConstSeq(const void* data, uint32_t elementSize, TARVO_TypeCodes type,
                                 uint32_t length, TARVO_InitFunction init)
{
    auto* seq = new (std::nothrow) OTarvoSeqImpl(elementSize, type, init);
    // Unlike setCopy above, setBorrowed runs outside a guard here.
    if (seq)
        seq->setBorrowed(data, elementSize, length);
    return seq;
}

OTarvoSeqImpl* TARVO_duplicateSeq(OTarvoSeqImpl* seq)
{
    return guarded<OTarvoSeqImpl*>(nullptr, [&] { return seq ? seq->duplicate() : nullptr; });
}

void TARVO_deleteSeq(OTarvoSeqImpl* seq)
{
    if (!seq)
        return;
    // The handle is deleted even if clear threw, so the host never gets back a handle half
    // released.
    guardedVoid([&] { seq->clear(); }); // releases the elements outside the destructor
    delete seq;
}

TARVO_TypeCodes TARVO_getTypeSeq(OTarvoSeqImpl* seq)
{
    // These getters read the fields directly and run no host code, so they need no guard. A null
    // handle gives 0 or null.
    return seq ? seq->type : 0;
}

uint32_t TARVO_getEntrySizeSeq(OTarvoSeqImpl* seq)
{
    return seq ? seq->elementSize : 0;
}

uint32_t TARVO_getLengthSeq(OTarvoSeqImpl* seq)
{
    return seq ? seq->length : 0;
}

void* TARVO_getPointerSeq(OTarvoSeqImpl* seq)
{
    return seq ? seq->data : nullptr;
}

void TARVO_setLengthSeq(OTarvoSeqImpl* seq, uint32_t length)
{
    if (seq)
        guardedVoid([&] { seq->setLength(length); }); // without memory: unchanged
}

void TARVO_setSeq(OTarvoSeqImpl* seq, const void* data, uint32_t elementSize, uint32_t length)
{
    if (seq)
        guardedVoid([&] { seq->setCopy(data, elementSize, length); });
}

void TARVO_setConstSeq(OTarvoSeqImpl* seq, const void* data, uint32_t elementSize, uint32_t length)
{
    if (seq)
        guardedVoid([&] { seq->setBorrowed(data, elementSize, length); });
}

} // extern "C"
