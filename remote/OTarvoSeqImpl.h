// OTarvoSeqImpl: what a sequence handle points to - an array of typed
// elements, owned or borrowed, whose elements may need construction.
#pragma once

#include "remote/OBuffer.h"
#include "remote/TarvoTypes.h"

#include <cstdint>

namespace qk::remote {

// Element layout by type: numbers as in memory; strings (17) as OTarvoString
// handles (init function TARVO_initFunctionOTarvoString); nested sequences
// (18) as OTarvoSeqImpl*; structs and interfaces (16, 19) as the values,
// elementSize apart; context references (20) as uint32_t ids.
//
// Invariants:
//   1. constFlag != 0: data is borrowed; neither it nor its elements are ever
//      released or freed here.
//   2. constFlag == 0: data is null (length 0), or a block of at least
//      length x elementSize bytes whose elements were made (init function or
//      bytes) and are released before it goes: holder's block when data is
//      its start (large plain elements, memory of the buffer heap that goes
//      back to it), else a malloc'ed block that is freed.
//   3. length x elementSize <= MAX_BYTES.
//   4. holder is empty unless data lies in its block: a received buffer's
//      block the borrowed data lies in, or the owned block of invariant 2.
//      It goes with the data (clear, setLength).
struct OTarvoSeqImpl {
    static constexpr uint64_t MAX_BYTES = 0x7FFFFFFF;
    // Owned plain elements of this many bytes or more are kept in the buffer
    // heap's memory: a large sequence made again finds its pages warm.
    static constexpr uint64_t HEAP_BYTES_MIN = 1u << 20;

    TARVO_TypeCodes type = 0;
    int constFlag = 0;
    uint32_t elementSize = 0;
    uint32_t length = 0;
    void* data = nullptr;
    TARVO_InitFunction init = nullptr;
    OBuffer holder;

    OTarvoSeqImpl(uint32_t size, TARVO_TypeCodes typeCode, TARVO_InitFunction initFunction)
        : type(typeCode), elementSize(size), init(initFunction)
    {
    }
    ~OTarvoSeqImpl() { clear(); }
    OTarvoSeqImpl(const OTarvoSeqImpl&) = delete;
    OTarvoSeqImpl& operator=(const OTarvoSeqImpl&) = delete;

    [[nodiscard]] void* element(uint32_t i) const
    {
        return static_cast<uint8_t*>(data) + uint64_t(i) * elementSize;
    }
    // Replaces the contents with an owned copy of `length` elements of `size`
    // bytes from `source` (elements made by init from the source's). Safe when
    // `source` is this sequence's own data. Without memory or beyond MAX_BYTES
    // the sequence is left empty and the answer is false.
    bool setCopy(const void* source, uint32_t size, uint32_t newLength);
    // Replaces the contents by borrowing `source`.
    void setBorrowed(const void* source, uint32_t size, uint32_t newLength);
    // Replaces the contents by borrowing `count` plain elements of `size`
    // bytes that lie in `block`, which is kept alive meanwhile (a received
    // payload decoded where it lies).
    void setHeld(const void* source, uint32_t size, uint32_t count, const OBuffer& block);
    // Changes the length. Borrowed data is replaced by an owned block holding
    // copies of the kept elements; a shorter owned block releases the
    // elements cut off; new elements are made by init without a source, or
    // zeroed. False (sequence unchanged) without memory or beyond MAX_BYTES.
    bool setLength(uint32_t newLength);
    // A new handle: borrowed data stays borrowed, owned data is copied
    // element by element. Null without memory.
    [[nodiscard]] OTarvoSeqImpl* duplicate() const;
    // Releases owned elements and frees owned data; length 0 afterwards.
    void clear();

private:
    // A new block of n elements: the first `fromSource` made from the same
    // elements of `source`, the rest fresh. Null without memory or beyond
    // MAX_BYTES. Large plain blocks are heap memory that `owner` then holds.
    void* makeBlock(const void* source, uint32_t size, uint32_t n, uint32_t fromSource,
                    OBuffer& owner) const;
    // Invariant 2: owned data in holder's block.
    [[nodiscard]] bool ownsHeldBlock() const { return !constFlag && data && data == holder.data(); }
    void makeFresh(uint32_t first, uint32_t last);
    void releaseElements(uint32_t first, uint32_t last);
    // Debug builds: invariants 2 to 4.
    void checkInvariants() const;
};

} // namespace qk::remote
