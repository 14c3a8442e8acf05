// OTarvoSeqImpl: owned and borrowed element arrays of sequence handles.
//
// Memory is malloc'ed, except for large plain owned blocks, which are the
// buffer heap's (invariant 2). Every replacement builds the new block completely
// before the old one is released, so a sequence can be set from its own data,
// and a failure leaves either the old contents (setLength) or an empty
// sequence (setCopy) - never half-made elements. Elements are moved bitwise
// when an owned block is reallocated.
#include "remote/OTarvoSeqImpl.h"

#include "platform/tools/Assert.h"
#include "remote/BufferRefHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qk::remote {

void* OTarvoSeqImpl::makeBlock(const void* source, uint32_t size, uint32_t n, uint32_t fromSource,
                               OBuffer& owner) const
{
    const uint64_t bytes = uint64_t(size) * n;
    if (bytes > MAX_BYTES)
        return nullptr;
    uint8_t* out = nullptr;
    if (!init && bytes >= HEAP_BYTES_MIN && bytes <= OBuffer::MAX_LENGTH) {
        owner = OBuffer(uint32_t(bytes)); // a kept block when one fits
        out = owner.getLength() == bytes ? owner.data() : nullptr;
        if (!out)
            owner.freeBufferRef();
    }
    if (!out) {
        out = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
        if (!out)
            return nullptr;
        BufferRefHeap::adviseLargePages(out, bytes);
    }
    auto* in = static_cast<const uint8_t*>(source);
    if (!in)
        fromSource = 0;
    fromSource = std::min(fromSource, n);
    const uint64_t copied = uint64_t(size) * fromSource;
    if (!init) {
        // Plain elements: the source's bytes, zeros after them.
        if (copied)
            std::memcpy(out, in, copied);
        if (bytes > copied)
            std::memset(out + copied, 0, bytes - copied);
        return out;
    }
    // Zeros first: an init function that leaves bytes untouched leaves them
    // defined.
    if (bytes)
        std::memset(out, 0, bytes);
    for (uint32_t i = 0; i < n; ++i)
        init(out + uint64_t(i) * size, i < fromSource ? in + uint64_t(i) * size : nullptr, 1);
    return out;
}

void OTarvoSeqImpl::makeFresh(uint32_t first, uint32_t last)
{
    if (last <= first)
        return;
    std::memset(element(first), 0, uint64_t(elementSize) * (last - first));
    if (init) {
        for (uint32_t i = first; i < last; ++i)
            init(element(i), nullptr, 1);
    }
}

void OTarvoSeqImpl::releaseElements(uint32_t first, uint32_t last)
{
    QK_ASSERT(!constFlag, "OTarvoSeqImpl::releaseElements",
              "borrowed elements are never released here (1)");
    if (constFlag || !init || !data)
        return;
    for (uint32_t i = first; i < last; ++i)
        init(element(i), nullptr, 0);
}

void OTarvoSeqImpl::clear()
{
    if (!constFlag) {
        releaseElements(0, length);
        if (!ownsHeldBlock())
            std::free(data);
    }
    data = nullptr;
    length = 0;
    constFlag = 0;
    holder.freeBufferRef();
    checkInvariants();
}

void OTarvoSeqImpl::checkInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    const uint64_t bytes = uint64_t(length) * elementSize;
    QK_ASSERT(constFlag || data || length == 0, "OTarvoSeqImpl",
              "owned data is null only when the length is 0 (2)");
    QK_ASSERT(bytes <= MAX_BYTES, "OTarvoSeqImpl", "length x elementSize <= MAX_BYTES (3)");
    if (const uint8_t* block = holder.data()) {
        const auto* at = static_cast<const uint8_t*>(data);
        const uint64_t size = std::max(holder.getLength(), holder.getCapacity());
        QK_ASSERT(at && at >= block && uint64_t(at - block) + bytes <= size, "OTarvoSeqImpl",
                  "a held block holds the data (4)");
        QK_ASSERT(constFlag || at == block, "OTarvoSeqImpl",
                  "owned data in a held block starts it (2)");
    }
#endif
}

bool OTarvoSeqImpl::setCopy(const void* source, uint32_t size, uint32_t newLength)
{
    OBuffer owner;
    void* block = makeBlock(source, size, newLength, newLength, owner);
    clear();
    elementSize = size;
    if (!block)
        return false;
    data = block;
    length = newLength;
    holder = std::move(owner);
    checkInvariants();
    return true;
}

void OTarvoSeqImpl::setBorrowed(const void* source, uint32_t size, uint32_t newLength)
{
    if (source && source == data && !constFlag) {
        // Borrowing our own block would leave it without an owner: keep
        // owning it (cut to the given length when that is shorter).
        if (size == elementSize && newLength < length) {
            releaseElements(newLength, length);
            length = newLength;
        }
        return;
    }
    clear();
    elementSize = size;
    if (uint64_t(size) * newLength > MAX_BYTES || (!source && newLength))
        return;
    data = const_cast<void*>(source);
    length = newLength;
    constFlag = 1;
    checkInvariants();
}

void OTarvoSeqImpl::setHeld(const void* source, uint32_t size, uint32_t count, const OBuffer& block)
{
    setBorrowed(source, size, count);
    if (constFlag)
        holder = block;
    checkInvariants();
}

bool OTarvoSeqImpl::setLength(uint32_t newLength)
{
    if (!constFlag && newLength == length)
        return true;
    if (uint64_t(elementSize) * newLength > MAX_BYTES)
        return false;
    if (constFlag || ownsHeldBlock()) {
        // Copies of the kept elements in a new block of our own; borrowed
        // elements are left alone, owned ones move bitwise.
        OBuffer owner;
        void* block = makeBlock(data, elementSize, newLength, std::min(newLength, length), owner);
        if (!block)
            return false;
        if (!constFlag)
            releaseElements(std::min(newLength, length), length);
        data = block;
        length = newLength;
        constFlag = 0;
        holder = std::move(owner);
        checkInvariants();
        return true;
    }
    const uint32_t old = length;
    const uint64_t bytes = uint64_t(elementSize) * newLength;
    if (newLength < old) {
        releaseElements(newLength, old);
        length = newLength;
        if (void* block = std::realloc(data, bytes ? bytes : 1))
            data = block; // else the larger block simply stays
        checkInvariants();
        return true;
    }
    void* block = std::realloc(data, bytes ? bytes : 1);
    if (!block)
        return false;
    BufferRefHeap::adviseLargePages(block, bytes);
    data = block;
    length = newLength;
    makeFresh(old, newLength);
    checkInvariants();
    return true;
}

OTarvoSeqImpl* OTarvoSeqImpl::duplicate() const
{
    auto* copy = new (std::nothrow) OTarvoSeqImpl(elementSize, type, init);
    if (!copy)
        return nullptr;
    if (constFlag) {
        copy->setHeld(data, elementSize, length, holder);
    } else if (!copy->setCopy(data, elementSize, length)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace qk::remote
