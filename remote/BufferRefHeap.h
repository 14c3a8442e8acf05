// BufferRefHeap: the process-wide pool of free buffer blocks, so that the
// small buffers of every request are recycled instead of allocated.
#pragma once

#include "remote/OBuffer.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace qk::remote {

// Holds blocks whose capacity is at most POOL_BLOCK_LIMIT; larger blocks are
// never pooled. The pool has no size limit and keeps what it was given for the
// life of the process; it is never destroyed, so buffers that outlive static
// destruction still find it.
class BufferRefHeap {
public:
    static constexpr uint32_t POOL_BLOCK_LIMIT = 32768;

    static BufferRefHeap& instance();

    // A pooled block with length 0, or null when the pool is empty.
    BufferRef* take();
    // Takes a block whose last OBuffer went: pooled when small enough, else
    // freed.
    void give(BufferRef* block);
    [[nodiscard]] size_t size() const;

    BufferRefHeap(const BufferRefHeap&) = delete;
    BufferRefHeap& operator=(const BufferRefHeap&) = delete;

    // A new block of capacity c (length 0), or null without memory.
    static BufferRef* newBlock(uint32_t capacity);
    static void deleteBlock(BufferRef* block);

private:
    BufferRefHeap() = default;
    ~BufferRefHeap() = default;

    mutable std::mutex m_mutex;
    std::deque<BufferRef*> m_free;
};

} // namespace qk::remote
