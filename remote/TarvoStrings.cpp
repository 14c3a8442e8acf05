// The string-handle functions of the C interface.
#include "remote/Tarvo.h"

#include "remote/OTarvoStringImpl.h"

#include <new>

using namespace qk::remote;

extern "C" {

OTarvoString TARVO_newEmptyString(void)
{
    return new (std::nothrow) OTarvoStringImpl;
}

OTarvoString TARVO_newString(const char* text)
{
    auto* string = new (std::nothrow) OTarvoStringImpl;
    // If the copy fails, the new handle is deleted and null is returned. Unlike TARVO_newSeq, a
    // failed copy never yields a handle.
    if (string && !string->setCopy(text)) {
        delete string;
        return nullptr;
    }
    return string;
}

OTarvoString TARVO_newConstString(const char* text)
{
    auto* string = new (std::nothrow) OTarvoStringImpl;
    if (string)
        string->setBorrowed(text);
    return string;
}

OTarvoString TARVO_duplicateString(OTarvoString string)
{
    return string ? string->duplicate() : nullptr;
}

void TARVO_deleteString(OTarvoString string)
{
    // Deleting a null handle is a no-op in C++.
    delete string;
}

const char* TARVO_getString(OTarvoString string)
{
    return string ? string->text : nullptr;
}

void TARVO_setString(OTarvoString string, const char* text)
{
    if (string)
        string->setCopy(text); // without memory the handle keeps its text
}

void TARVO_setConstString(OTarvoString string, const char* text)
{
    if (string)
        string->setBorrowed(text);
}

void TARVO_initFunctionOTarvoString(void* element, const void* source, int create)
{
    if (!element)
        return;
    auto& slot = *static_cast<OTarvoString*>(element);
    // A release deletes the handle and nulls the slot, so a second release of the same slot
    // deletes nothing.
    if (!create) {
        delete slot;
        slot = nullptr;
        return;
    }
    const OTarvoString from = source ? *static_cast<const OTarvoString*>(source) : nullptr;
    // A null source, or a source that holds a null handle, gets a fresh empty handle; otherwise it
    // gets a duplicate. The slot's previous value is overwritten without being released.
    slot = from ? from->duplicate() : new (std::nothrow) OTarvoStringImpl;
}

} // extern "C"
