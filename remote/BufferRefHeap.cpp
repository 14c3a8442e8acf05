// BufferRefHeap: the pools of free buffer blocks.
//
// Blocks are plain malloc'ed memory with a BufferRef header object; both
// shared pools live under one mutex, a thread's own blocks need none.
// Invariants:
//   1. No OBuffer refers to a pooled block, and no pooled block is borrowed.
//   2. Every block in m_free or a thread's own has a capacity of at most
//      POOL_BLOCK_LIMIT.
//   3. m_large holds at most LARGE_KEEP_COUNT blocks, each above
//      POOL_BLOCK_LIMIT and at most LARGE_BLOCK_LIMIT, whose capacities add
//      up to m_largeBytes <= LARGE_KEEP_BYTES.
#include "remote/BufferRefHeap.h"

#include "platform/tools/Assert.h"
#include "remote/BufferRef.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace qk::remote {

namespace {

// The small blocks one thread keeps for itself, most recently given last.
// Plain data, so that it stays usable by whatever runs last on the thread.
struct ThreadBlocks {
    BufferRef* blocks[BufferRefHeap::THREAD_KEEP_COUNT];
    size_t count;
    bool ended; // the thread is ending: its blocks went to the shared pool
};
constinit thread_local ThreadBlocks t_blocks{};

} // namespace

// Made on a thread's first kept block; gives the blocks to the shared pool
// when the thread ends.
struct BufferRefHeap::ThreadEnd {
    void arm() const {}
    ThreadEnd() = default;
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;
    ~ThreadEnd()
    {
        t_blocks.ended = true;
        for (size_t i = 0; i < t_blocks.count; ++i)
            instance().pool(t_blocks.blocks[i]);
        t_blocks.count = 0;
    }
};

thread_local const BufferRefHeap::ThreadEnd BufferRefHeap::s_threadEnd;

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
    adviseLargePages(block->data, capacity);
    return block;
}

void BufferRefHeap::adviseLargePages(void* p, size_t n)
{
    if (!p || n < LARGE_PAGES_MIN)
        return;
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    // Every page the block touches, its first and last in part: a large
    // malloc block is a mapping of its own, which advice on only a part of
    // it would split in two (and realloc could then no longer move it whole).
    const uintptr_t begin = uintptr_t(p) & ~(page - 1);
    const uintptr_t end = (uintptr_t(p) + n + page - 1) & ~(page - 1);
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void BufferRefHeap::deleteBlock(BufferRef* block)
{
    if (!block)
        return;
    if (!block->borrowed)
        std::free(block->data);
    delete block;
}

BufferRef* BufferRefHeap::take()
{
    if (t_blocks.count) {
        BufferRef* block = t_blocks.blocks[--t_blocks.count]; // the warmest
        block->length = 0;
        return block;
    }
    std::lock_guard lock(m_mutex);
    if (m_free.empty())
        return nullptr;
    BufferRef* block = m_free.back(); // the most recently used block is warm
    m_free.pop_back();
    block->length = 0;
    return block;
}

BufferRef* BufferRefHeap::takeLarge(uint32_t n)
{
    std::lock_guard lock(m_mutex);
    size_t best = m_large.size();
    for (size_t i = 0; i < m_large.size(); ++i) {
        const uint32_t c = m_large[i]->capacity;
        if (closelyFits(c, n) && (best == m_large.size() || c < m_large[best]->capacity))
            best = i;
    }
    if (best == m_large.size())
        return nullptr;
    BufferRef* block = m_large[best];
    m_large.erase(m_large.begin() + std::ptrdiff_t(best));
    m_largeBytes -= block->capacity;
    block->length = 0;
    return block;
}

void BufferRefHeap::give(BufferRef* block)
{
    if (!block)
        return;
    QK_ASSERT(block->refCount.load(std::memory_order_relaxed) == 0, "BufferRefHeap::give",
              "no OBuffer refers to a block given back (1)");
    if (block->borrowed) {
        deleteBlock(block);
        return;
    }
    if (block->capacity <= POOL_BLOCK_LIMIT) {
        if (t_blocks.count < THREAD_KEEP_COUNT && !t_blocks.ended) {
            s_threadEnd.arm();
            t_blocks.blocks[t_blocks.count++] = block;
        } else {
            pool(block);
        }
        return;
    }
    // Blocks dropped to make room are freed after the lock: unmapping a
    // large one takes a while, and every request takes small blocks here.
    BufferRef* dropped[LARGE_KEEP_COUNT + 1] = {};
    size_t droppedCount = 0;
    bool kept = false;
    try {
        std::lock_guard lock(m_mutex);
        if (block->capacity <= LARGE_BLOCK_LIMIT) {
            // Room is made by dropping the blocks given longest ago.
            while (!m_large.empty() && (m_large.size() >= LARGE_KEEP_COUNT ||
                                        m_largeBytes + block->capacity > LARGE_KEEP_BYTES)) {
                m_largeBytes -= m_large.front()->capacity;
                dropped[droppedCount++] = m_large.front();
                m_large.erase(m_large.begin());
            }
            if (m_largeBytes + block->capacity <= LARGE_KEEP_BYTES) {
                m_large.push_back(block);
                m_largeBytes += block->capacity;
                kept = true;
            }
            QK_ASSERT(m_large.size() <= LARGE_KEEP_COUNT && m_largeBytes <= LARGE_KEEP_BYTES,
                      "BufferRefHeap::give", "the large blocks kept stay within their limits (3)");
        }
    } catch (...) {
        // no room in a pool: the block is simply freed
    }
    for (size_t i = 0; i < droppedCount; ++i)
        deleteBlock(dropped[i]);
    if (!kept)
        deleteBlock(block);
}

void BufferRefHeap::pool(BufferRef* block)
{
    QK_ASSERT(!block->borrowed, "BufferRefHeap::pool", "no borrowed block is pooled (1)");
    QK_ASSERT(block->capacity <= POOL_BLOCK_LIMIT, "BufferRefHeap::pool",
              "only small blocks are pooled (2)");
    try {
        std::lock_guard lock(m_mutex);
        m_free.push_back(block);
        return;
    } catch (...) {
        // no room in the pool: the block is simply freed
    }
    deleteBlock(block);
}

size_t BufferRefHeap::largeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_large.size();
}

} // namespace qk::remote
