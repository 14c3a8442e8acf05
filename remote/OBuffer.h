// OBuffer: the reference-counted byte buffer every encoding of the protocol
// writes into and reads from, with its own position.
#pragma once

#include "platform/tools/Assert.h"
#include "remote/BufferRef.h"

#include <cstdint>

namespace qk::remote {

// Invariants:
//   1. position <= length <= capacity of the block (a copy sharing the block
//      may cut the length below this buffer's position: reads and writes
//      check it first).
//   2. length never exceeds MAX_LENGTH; a write that would is refused.
//   3. Reads never pass length: a short read fails and changes nothing.
// Copies share the block, so a write through one copy is seen by the others;
// the position is each OBuffer's own.
class OBuffer {
public:
    // The largest buffer this library makes or accepts (1 GiB).
    static constexpr uint32_t MAX_LENGTH = 1u << 30;
    static constexpr uint32_t MIN_CAPACITY = 128;

    // Empty (length 0); its block (from the pool, or a new 128-byte one) is
    // taken when it is first written.
    OBuffer();
    // Length n (bytes the caller fills; they are not cleared), position 0.
    explicit OBuffer(uint32_t n);
    // A copy of n bytes; length n, position n.
    OBuffer(const void* p, uint32_t n);
    OBuffer(const OBuffer& other);
    OBuffer(OBuffer&& other) noexcept;
    // A read-only view of n bytes that stay the caller's and must outlive
    // every copy of the view; length and position n. Nothing is ever written
    // through it (writes and growth are refused). Empty without memory.
    static OBuffer borrowing(const void* p, uint32_t n);
    // Length n over a block kept from an earlier large buffer, holding that
    // buffer's old bytes; empty when the heap keeps no block of about n bytes.
    static OBuffer reused(uint32_t n);
    OBuffer& operator=(const OBuffer& other);
    OBuffer& operator=(OBuffer&& other) noexcept;
    ~OBuffer();

    [[nodiscard]] uint32_t getPosition() const { return m_position; }
    // Moves the position; false (and no move) beyond the length.
    bool setPosition(uint32_t position);
    [[nodiscard]] uint32_t getLength() const;
    [[nodiscard]] uint32_t getCapacity() const;
    // Bytes between the position and the length.
    [[nodiscard]] uint32_t remaining() const
    {
        return getLength() > m_position ? getLength() - m_position : 0;
    }
    // Cuts (never grows) the length; the position follows when it was beyond.
    void truncate(uint32_t length);
    [[nodiscard]] const uint8_t* data() const;
    [[nodiscard]] uint8_t* data();

    // Writes n bytes at the position and moves past them. Growth: when
    // position + n exceeds the capacity, the capacity becomes twice as large,
    // or position + n when that is more (a large block kept by the heap, of
    // up to twice that, may be taken instead); the length becomes at least
    // position + n. False (nothing written) beyond MAX_LENGTH, without memory
    // or on a borrowed buffer.
    bool write(const void* p, uint32_t n);
    // As write, but hands out the n bytes for the caller to fill; null when
    // write would fail.
    uint8_t* extend(uint32_t n)
    {
        // Fast path: the bytes fit the block and end at or before its length.
        if (m_block && m_position <= m_block->length && n <= m_block->capacity - m_position) {
            uint8_t* p = m_block->data + m_position;
            m_position += n;
            if (m_position > m_block->length)
                m_block->length = m_position;
            return p;
        }
        return extendSlow(n);
    }
    // The n bytes at the position, moving past them; null (no move) when fewer
    // than n bytes remain.
    const uint8_t* read(uint32_t n)
    {
        // A copy sharing the block may have cut it below this position.
        if (!m_block || m_position > m_block->length || n > m_block->length - m_position)
            return nullptr;
        const uint8_t* p = m_block->data + m_position;
        m_position += n;
        QK_ASSERT(m_position <= m_block->length, "OBuffer::read",
                  "reads never pass the length (3)");
        return p;
    }
    // Reallocates to capacity c (at least the length); false without memory
    // or for a borrowed block.
    bool implSetSize(uint32_t c);
    // Gives the block back (pool or free) and leaves this buffer without one.
    void freeBufferRef();

    // OBuffers sharing this buffer's block, this one included (0 without one).
    [[nodiscard]] int shareCount() const;

private:
    uint8_t* extendSlow(uint32_t n);
    // Moves the bytes into a large block the heap kept, of capacity c up to
    // twice that; false (nothing changed) when it has none.
    bool growIntoKept(uint32_t c);
    void attach(BufferRef* block);
    bool ensureBlock();

    BufferRef* m_block = nullptr;
    uint32_t m_position = 0;
};

} // namespace qk::remote
