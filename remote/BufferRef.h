// BufferRef: one block of bytes under the protocol's buffers, with its use
// count; shared by OBuffer and the block pool BufferRefHeap.
#pragma once

#include <atomic>
#include <cstdint>

namespace qk::remote {

// One block of bytes shared by the OBuffers that copy each other. When its
// last OBuffer goes it returns to BufferRefHeap, which keeps small blocks and
// a few large ones for reuse and frees the rest.
struct BufferRef {
    uint8_t* data = nullptr;
    uint32_t length = 0;          // bytes in use
    uint32_t capacity = 0;        // bytes allocated
    std::atomic<int> refCount{0}; // OBuffers sharing the block
    bool borrowed = false;        // data is someone else's: never written, grown or freed
};

} // namespace qk::remote
