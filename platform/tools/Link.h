// Link: a handler to call back, as an object plus a function or as any
// callable taking one untyped argument. An empty link is never called.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace qk {

class Link {
public:
    using Stub = long (*)(void* instance, void* arg);

    Link() = default;
    Link(void* instance, Stub stub) : m_instance(instance), m_stub(stub) {}
    // Any callable as `long(void*)`.
    template <typename F>
    requires(!std::same_as<std::remove_cvref_t<F>, Link> &&
             std::invocable<F&, void*>) explicit Link(F&& f)
        : m_callable(std::forward<F>(f))
    {
    }

    // A member function `long T::Handler(A* arg)`: Link::Make<&T::Handler>(obj).
    template <auto Method, typename T> [[nodiscard]] static Link Make(T* obj)
    {
        return Link(static_cast<void*>(obj), [](void* instance, void* arg) -> long {
            return Invoke(Method, static_cast<T*>(instance), arg);
        });
    }

    [[nodiscard]] bool IsSet() const { return m_stub != nullptr || static_cast<bool>(m_callable); }
    // Calls the handler; 0 for an empty link.
    long Call(void* arg = nullptr) const
    {
        if (m_stub)
            return m_stub(m_instance, arg);
        if (m_callable)
            return static_cast<long>(m_callable(arg));
        return 0;
    }
    void Clear() { *this = Link(); }

    // Object-and-function links are equal when both parts are; a callable
    // link equals only an empty one when it is empty itself.
    friend bool operator==(const Link& a, const Link& b)
    {
        if (a.m_callable || b.m_callable)
            return false;
        return a.m_instance == b.m_instance && a.m_stub == b.m_stub;
    }

private:
    template <typename T, typename A> static long Invoke(long (T::*m)(A*), T* obj, void* arg)
    {
        return (obj->*m)(static_cast<A*>(arg));
    }

    void* m_instance = nullptr;
    Stub m_stub = nullptr;
    std::function<long(void*)> m_callable;
};

} // namespace qk
