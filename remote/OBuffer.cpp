// OBuffer: shared byte blocks with a private position.
//
// A block's reference count is atomic (buffers travel between the receive
// thread and host threads); everything else of a block is used by one thread
// at a time, as requests are. Sizes are checked in 64 bits before they are
// stored, so no length or capacity wraps.
#include "remote/OBuffer.h"

#include "platform/tools/Assert.h"
#include "remote/BufferRefHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace qk::remote {

namespace {

// A block for n bytes: a pooled one when one fits (small, or large of about
// n bytes), else a new one of capacity max(n, MIN_CAPACITY). Null without
// memory.
BufferRef* blockFor(uint32_t n)
{
    BufferRefHeap& heap = BufferRefHeap::instance();
    const uint32_t wanted = std::max(n, OBuffer::MIN_CAPACITY);
    if (wanted <= BufferRefHeap::POOL_BLOCK_LIMIT) {
        if (BufferRef* block = heap.take()) {
            if (block->capacity < n) {
                auto* data = static_cast<uint8_t*>(std::realloc(block->data, n));
                if (!data) {
                    heap.give(block);
                    return nullptr;
                }
                block->data = data;
                block->capacity = n;
            }
            return block;
        }
    } else if (BufferRef* block = heap.takeLarge(wanted)) {
        return block;
    }
    return BufferRefHeap::newBlock(wanted);
}

} // namespace

// A block is taken on the first write: requests make and drop many empty
// buffers (a fresh argument buffer after every decode).
OBuffer::OBuffer() = default;

OBuffer::OBuffer(uint32_t n)
{
    if (n > MAX_LENGTH)
        return;
    attach(blockFor(n));
    if (m_block)
        m_block->length = n;
}

OBuffer::OBuffer(const void* p, uint32_t n)
{
    if (n > MAX_LENGTH)
        return;
    attach(blockFor(n));
    if (!m_block)
        return;
    if (n)
        std::memcpy(m_block->data, p, n);
    m_block->length = n;
    m_position = n;
}

OBuffer OBuffer::borrowing(const void* p, uint32_t n)
{
    OBuffer b;
    if (n > MAX_LENGTH || (n && !p))
        return b;
    auto* block = new (std::nothrow) BufferRef;
    if (!block)
        return b;
    // Read-only: position, length and capacity all n, so every write needs
    // growth, which a borrowed block refuses.
    block->data = static_cast<uint8_t*>(const_cast<void*>(p));
    block->length = n;
    block->capacity = n;
    block->borrowed = true;
    b.attach(block);
    b.m_position = n;
    return b;
}

OBuffer OBuffer::reused(uint32_t n)
{
    OBuffer b;
    if (n <= BufferRefHeap::POOL_BLOCK_LIMIT)
        return b;
    b.attach(BufferRefHeap::instance().takeLarge(n));
    if (b.m_block)
        b.m_block->length = n;
    return b;
}

OBuffer::OBuffer(const OBuffer& other) : m_position(other.m_position)
{
    attach(other.m_block);
}

OBuffer::OBuffer(OBuffer&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)), m_position(std::exchange(other.m_position, 0))
{
}

OBuffer& OBuffer::operator=(const OBuffer& other)
{
    if (this != &other) {
        BufferRef* block = other.m_block;
        if (block)
            block->refCount.fetch_add(1, std::memory_order_relaxed);
        freeBufferRef();
        m_block = block;
        m_position = other.m_position;
    }
    return *this;
}

OBuffer& OBuffer::operator=(OBuffer&& other) noexcept
{
    if (this != &other) {
        freeBufferRef();
        m_block = std::exchange(other.m_block, nullptr);
        m_position = std::exchange(other.m_position, 0);
    }
    return *this;
}

OBuffer::~OBuffer()
{
    freeBufferRef();
}

void OBuffer::attach(BufferRef* block)
{
    m_block = block;
    if (m_block)
        m_block->refCount.fetch_add(1, std::memory_order_relaxed);
}

void OBuffer::freeBufferRef()
{
    BufferRef* block = std::exchange(m_block, nullptr);
    m_position = 0;
    if (block && block->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        BufferRefHeap::instance().give(block);
}

bool OBuffer::ensureBlock()
{
    if (!m_block)
        attach(blockFor(0));
    return m_block != nullptr;
}

bool OBuffer::setPosition(uint32_t position)
{
    if (position > getLength())
        return false;
    m_position = position;
    return true;
}

uint32_t OBuffer::getLength() const
{
    return m_block ? m_block->length : 0;
}

uint32_t OBuffer::getCapacity() const
{
    return m_block ? m_block->capacity : 0;
}

void OBuffer::truncate(uint32_t length)
{
    if (!m_block || length >= m_block->length)
        return;
    m_block->length = length;
    m_position = std::min(m_position, length);
}

const uint8_t* OBuffer::data() const
{
    return m_block ? m_block->data : nullptr;
}

uint8_t* OBuffer::data()
{
    return m_block ? m_block->data : nullptr;
}

bool OBuffer::implSetSize(uint32_t c)
{
    if (!ensureBlock() || m_block->borrowed || c < m_block->length || c > MAX_LENGTH)
        return false;
    auto* data = static_cast<uint8_t*>(std::realloc(m_block->data, c ? c : 1));
    if (!data)
        return false;
    if (c > m_block->capacity)
        BufferRefHeap::adviseLargePages(data, c);
    m_block->data = data;
    m_block->capacity = c;
    return true;
}

uint8_t* OBuffer::extendSlow(uint32_t n)
{
    if (!ensureBlock() || m_position > m_block->length)
        return nullptr;
    const uint64_t need = uint64_t(m_position) + n;
    if (need > MAX_LENGTH)
        return nullptr;
    if (need > m_block->capacity) {
        const uint64_t doubled = uint64_t(m_block->capacity) * 2;
        const uint64_t capacity = need <= doubled ? std::min<uint64_t>(doubled, MAX_LENGTH) : need;
        if (!growIntoKept(static_cast<uint32_t>(capacity)) &&
            !implSetSize(static_cast<uint32_t>(capacity)))
            return nullptr;
    }
    uint8_t* p = m_block->data + m_position;
    m_position = static_cast<uint32_t>(need);
    m_block->length = std::max(m_block->length, m_position);
    QK_ASSERT(m_block->length <= m_block->capacity && m_block->length <= MAX_LENGTH,
              "OBuffer::extendSlow", "invariants 1 and 2: length within capacity and limit");
    return p;
}

bool OBuffer::growIntoKept(uint32_t c)
{
    if (m_block->borrowed || c <= BufferRefHeap::POOL_BLOCK_LIMIT)
        return false;
    BufferRef* kept = BufferRefHeap::instance().takeLarge(c);
    if (!kept)
        return false;
    // The block stays (copies sharing it follow); only its bytes move, and
    // the old ones go back to the heap under the kept block's header.
    if (m_block->length)
        std::memcpy(kept->data, m_block->data, m_block->length);
    std::swap(m_block->data, kept->data);
    std::swap(m_block->capacity, kept->capacity);
    kept->length = 0;
    BufferRefHeap::instance().give(kept);
    return true;
}

bool OBuffer::write(const void* p, uint32_t n)
{
    uint8_t* target = extend(n);
    if (!target)
        return false;
    if (n)
        std::memcpy(target, p, n);
    return true;
}

int OBuffer::shareCount() const
{
    // Acquire: a count of 1 means every other user's work on the bytes is
    // done, so the owner may write them again.
    return m_block ? m_block->refCount.load(std::memory_order_acquire) : 0;
}

} // namespace qk::remote
