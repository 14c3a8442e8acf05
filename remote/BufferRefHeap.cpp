// BufferRefHeap: the pool of free buffer blocks.
//
// Blocks are plain malloc'ed memory with a BufferRef header object; the pool
// is a deque under one mutex. Invariant: every block in the pool has a
// capacity of at most POOL_BLOCK_LIMIT and no OBuffer refers to it.
#include "remote/BufferRefHeap.h"

#include <cstdlib>
#include <new>

namespace qk::remote {

BufferRefHeap& BufferRefHeap::instance()
{
    // Made on first use and kept: buffers released during static destruction
    // still have a pool to go to.
    static BufferRefHeap* heap = new BufferRefHeap;
    return *heap;
}

BufferRef* BufferRefHeap::newBlock(uint32_t capacity)
{
    auto* block = new (std::nothrow) BufferRef;
    if (!block)
        return nullptr;
    block->data = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    if (!block->data) {
        delete block;
        return nullptr;
    }
    block->capacity = capacity;
    return block;
}

void BufferRefHeap::deleteBlock(BufferRef* block)
{
    if (!block)
        return;
    std::free(block->data);
    delete block;
}

BufferRef* BufferRefHeap::take()
{
    std::lock_guard lock(m_mutex);
    if (m_free.empty())
        return nullptr;
    BufferRef* block = m_free.back(); // the most recently used block is warm
    m_free.pop_back();
    block->length = 0;
    return block;
}

void BufferRefHeap::give(BufferRef* block)
{
    if (!block)
        return;
    if (block->capacity > POOL_BLOCK_LIMIT) {
        deleteBlock(block);
        return;
    }
    try {
        std::lock_guard lock(m_mutex);
        m_free.push_back(block);
    } catch (...) {
        deleteBlock(block); // no room in the pool: the block is simply freed
    }
}

size_t BufferRefHeap::size() const
{
    std::lock_guard lock(m_mutex);
    return m_free.size();
}

} // namespace qk::remote
