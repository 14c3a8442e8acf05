// Buffers over bytes that are not ours, and the blocks the buffer heap keeps
// for reuse.
#include "remote/BufferRefHeap.h"
#include "remote/OBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace qk::remote;

TEST(Buffer, BorrowedViewIsReadOnlyAndNeverFreed)
{
    std::vector<uint8_t> bytes(100, 7);
    {
        OBuffer view = OBuffer::borrowing(bytes.data(), 100);
        ASSERT_EQ(view.data(), bytes.data());
        EXPECT_EQ(view.getLength(), 100u);
        EXPECT_EQ(view.remaining(), 0u);
        const uint8_t more = 9;
        EXPECT_FALSE(view.write(&more, 1));
        EXPECT_FALSE(view.implSetSize(200));
        OBuffer copy = view; // shares the view; both go without freeing the bytes
        EXPECT_EQ(copy.data(), bytes.data());
    }
    EXPECT_EQ(bytes, std::vector<uint8_t>(100, 7));
    EXPECT_EQ(OBuffer::borrowing(nullptr, 5).getLength(), 0u);
}

TEST(BufferHeap, KeepsAFewLargeBlocksAndHandsOutOnlyCloseFits)
{
    BufferRefHeap& heap = BufferRefHeap::instance();
    // Odd sizes no other user of the heap asks for.
    constexpr uint32_t SMALL = 3000017, LARGE = 5000011;
    heap.give(BufferRefHeap::newBlock(SMALL));
    heap.give(BufferRefHeap::newBlock(LARGE));
    EXPECT_EQ(heap.takeLarge(LARGE + 1), nullptr);
    EXPECT_EQ(heap.takeLarge(SMALL / 3), nullptr); // would waste more than half
    BufferRef* fit = heap.takeLarge(SMALL - 5);    // the smallest that holds it
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->capacity, SMALL);
    EXPECT_EQ(fit->length, 0u);
    heap.give(fit);

    // Only the most recent blocks are kept: the older ones are freed.
    for (size_t i = 0; i < BufferRefHeap::LARGE_KEEP_COUNT + 1; ++i)
        heap.give(BufferRefHeap::newBlock(7000003));
    EXPECT_EQ(heap.largeCount(), BufferRefHeap::LARGE_KEEP_COUNT);
    EXPECT_EQ(heap.takeLarge(SMALL - 5), nullptr);
    std::vector<BufferRef*> kept;
    while (BufferRef* b = heap.takeLarge(7000003))
        kept.push_back(b);
    EXPECT_EQ(kept.size(), BufferRefHeap::LARGE_KEEP_COUNT);
    for (BufferRef* b : kept)
        BufferRefHeap::deleteBlock(b);
    // Beyond the block limit nothing is kept.
    heap.give(BufferRefHeap::newBlock(BufferRefHeap::LARGE_BLOCK_LIMIT + 1));
    EXPECT_EQ(heap.largeCount(), 0u);
}

TEST(BufferHeap, AThreadsOwnSmallBlocksGoToTheSharedPoolWhenItEnds)
{
    constexpr uint32_t ODD = 1237;
    std::set<BufferRef*> given;
    std::thread([&] {
        BufferRefHeap& heap = BufferRefHeap::instance();
        for (size_t i = 0; i < BufferRefHeap::THREAD_KEEP_COUNT; ++i) {
            BufferRef* block = BufferRefHeap::newBlock(ODD);
            given.insert(block);
            heap.give(block);
        }
        // Taken back on the same thread: its own, most recent first.
        BufferRef* again = heap.take();
        EXPECT_TRUE(given.count(again));
        heap.give(again);
    }).join();
    // A new thread has none of its own yet: it takes from the shared pool,
    // where the ended thread's blocks went, each once.
    std::set<BufferRef*> taken;
    std::thread([&] {
        BufferRefHeap& heap = BufferRefHeap::instance();
        std::vector<BufferRef*> others; // pooled by other threads meanwhile
        while (taken.size() < given.size()) {
            BufferRef* block = heap.take();
            ASSERT_NE(block, nullptr) << "the pool ran dry before all came back";
            EXPECT_EQ(block->length, 0u);
            if (given.count(block))
                EXPECT_TRUE(taken.insert(block).second);
            else
                others.push_back(block);
        }
        for (BufferRef* block : taken)
            BufferRefHeap::deleteBlock(block);
        for (BufferRef* block : others)
            heap.give(block);
    }).join();
    EXPECT_EQ(taken, given);
}

TEST(Buffer, GrowthMovesIntoAKeptBlockThatCopiesSee)
{
    constexpr uint32_t KEPT = 200003;
    BufferRefHeap::instance().give(BufferRefHeap::newBlock(KEPT));
    std::vector<uint8_t> bytes(150000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 13);
    OBuffer b;
    ASSERT_TRUE(b.write(bytes.data(), 1000));
    const OBuffer copy = b;
    ASSERT_TRUE(b.write(bytes.data() + 1000, uint32_t(bytes.size() - 1000)));
    EXPECT_EQ(b.getCapacity(), KEPT);
    ASSERT_EQ(copy.data(), b.data());
    ASSERT_EQ(copy.getLength(), bytes.size());
    EXPECT_EQ(std::memcmp(copy.data(), bytes.data(), bytes.size()), 0);
}
