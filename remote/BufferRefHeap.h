// BufferRefHeap: the process-wide pool of free buffer blocks, so that the
// small buffers of every request are recycled instead of allocated, and the
// last few large ones are reused instead of faulted in afresh.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace qk::remote {

struct BufferRef;

// Two pools:
//   small  blocks whose capacity is at most POOL_BLOCK_LIMIT; no size limit,
//          kept for the life of the process. Each thread first keeps up to
//          THREAD_KEEP_COUNT of them for itself: a call's buffers are mostly
//          taken and given back on one thread, and that pair then takes no
//          lock that every other calling thread takes too. A thread that ends
//          gives its blocks to the shared pool.
//   large  up to LARGE_KEEP_COUNT blocks of more than POOL_BLOCK_LIMIT and at
//          most LARGE_BLOCK_LIMIT bytes, LARGE_KEEP_BYTES together; a block
//          that does not fit is freed. Fresh memory of that size costs a page
//          fault per page, far more than the copy into it, so a payload that
//          comes again finds its block warm.
// The heap is never destroyed, so buffers that outlive static destruction
// still find it.
class BufferRefHeap {
public:
    static constexpr uint32_t POOL_BLOCK_LIMIT = 32768;
    static constexpr uint32_t LARGE_BLOCK_LIMIT = 32u << 20;
    static constexpr uint64_t LARGE_KEEP_BYTES = 64u << 20;
    static constexpr size_t LARGE_KEEP_COUNT = 4;
    static constexpr size_t THREAD_KEEP_COUNT = 4;

    static BufferRefHeap& instance();

    // A pooled small block with length 0 (the thread's own first), or null
    // when there is none.
    BufferRef* take();
    // A kept large block with length 0 that closely fits n (the smallest
    // such), or null.
    BufferRef* takeLarge(uint32_t n);
    // A block of `capacity` bytes holds n bytes and no more than twice as
    // many: a payload read into it fills most of it, so it may be decoded
    // where it lies.
    static bool closelyFits(uint32_t capacity, uint32_t n)
    {
        return n <= capacity && capacity / 2 <= n;
    }
    // Takes a block whose last OBuffer went: pooled when it fits a pool, else
    // freed. A borrowed block loses only its header.
    void give(BufferRef* block);
    [[nodiscard]] size_t largeCount() const;

    BufferRefHeap(const BufferRefHeap&) = delete;
    BufferRefHeap& operator=(const BufferRefHeap&) = delete;

    // A new block of capacity c (length 0), or null without memory.
    static BufferRef* newBlock(uint32_t capacity);
    // Fresh memory of LARGE_PAGES_MIN bytes or more that is about to be
    // written whole: asks the kernel for large pages behind it, so that it
    // costs a fault per 2 MiB rather than per 4 KiB page. Advice only.
    static void adviseLargePages(void* p, size_t n);
    static constexpr size_t LARGE_PAGES_MIN = 2u << 20;
    static void deleteBlock(BufferRef* block);

private:
    struct ThreadEnd;
    static thread_local const ThreadEnd s_threadEnd;

    BufferRefHeap() = default;
    ~BufferRefHeap() = default;
    // Into the shared small pool (a block the thread keeps no room for).
    void pool(BufferRef* block);

    mutable std::mutex m_mutex;
    std::deque<BufferRef*> m_free;
    std::vector<BufferRef*> m_large; // most recently given last
    uint64_t m_largeBytes = 0;       // capacities of m_large together
};

} // namespace qk::remote
