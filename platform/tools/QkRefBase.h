// QkRefBase: an intrusive reference count for objects shared by pointer;
// QkRef<T>: the smart pointer that holds one reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace qk {

// The count starts at 0, "no reference taken yet": such an object belongs to
// whoever made it until the first AddRef. From then on the last ReleaseRef
// calls QueryDelete, which deletes the object unless a class overrides it.
class QkRefBase {
public:
    QkRefBase() = default;
    virtual ~QkRefBase();
    // A copy is a new object: its count starts afresh.
    QkRefBase(const QkRefBase&) : QkRefBase() {}
    QkRefBase& operator=(const QkRefBase&) { return *this; }

    uint32_t AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Returns the count left; at 0 the object has been handed to QueryDelete
    // and must not be touched. Releasing an object nobody holds does nothing.
    uint32_t ReleaseRef();
    [[nodiscard]] uint32_t GetRefCount() const
    {
        return m_refCount.load(std::memory_order_relaxed);
    }

protected:
    virtual void QueryDelete() { delete this; }

private:
    std::atomic<uint32_t> m_refCount{0};
};

template <typename T> class QkRef {
public:
    QkRef() = default;
    QkRef(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    QkRef(const QkRef& o) : QkRef(o.m_p) {}
    QkRef(QkRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    QkRef& operator=(QkRef o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~QkRef()
    {
        if (m_p)
            m_p->ReleaseRef();
    }

    [[nodiscard]] T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    [[nodiscard]] bool Is() const { return m_p != nullptr; }
    explicit operator bool() const { return m_p != nullptr; }
    void Clear() { *this = QkRef(); }
    friend bool operator==(const QkRef& a, const QkRef& b) { return a.m_p == b.m_p; }

private:
    T* m_p = nullptr;
};

} // namespace qk
