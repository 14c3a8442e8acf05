// OwnedReference: a flat interface reference that holds one reference to its
// object and gives it back when it goes - the reference classes XInterface
// and XFactory (the environment's factory holders are XFactory objects).
#pragma once

#include "remote/TarvoTypes.h"

namespace qk::remote {

// The XInterface slots of either kind of flat reference.
inline const XInterfaceVmt* baseVmt(const XInterfaceIfc& reference)
{
    return reference.vmt;
}
inline const XInterfaceVmt* baseVmt(const XFactoryIfc& reference)
{
    return reference.vmt ? &reference.vmt->base : nullptr;
}

// Invariant: object and vmt are both set (one reference held) or both null.
template <typename Ifc> class OwnedReference : public Ifc {
public:
    OwnedReference() : Ifc{nullptr, nullptr} {}
    virtual ~OwnedReference() { clear(); }
    OwnedReference(const OwnedReference&) = delete;
    OwnedReference& operator=(const OwnedReference&) = delete;

    // Calls the object's release when one is held, then clears both words.
    // Never throws: the native stubs catch what an object throws.
    void clear() noexcept
    {
        const XInterfaceVmt* vmt = baseVmt(static_cast<const Ifc&>(*this));
        if (this->object && vmt && vmt->release)
            vmt->release(this->object);
        this->object = nullptr;
        this->vmt = nullptr;
    }
    // Hands the held reference over (the caller now owns it).
    Ifc take() noexcept
    {
        Ifc held{this->object, this->vmt};
        this->object = nullptr;
        this->vmt = nullptr;
        return held;
    }
    [[nodiscard]] bool isSet() const { return this->object != nullptr; }
};

using XInterface = OwnedReference<XInterfaceIfc>;
using XFactory = OwnedReference<XFactoryIfc>;

} // namespace qk::remote
