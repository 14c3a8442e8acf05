// A completion callback that the caller hands to an operation and that is
// called later from the event loop.
#pragma once

#include <functional>
#include <utility>

namespace zim {

class Link {
public:
    Link() = default;
    explicit Link(std::function<void(void*)> fn) : maFn(std::move(fn)) {}

    [[nodiscard]] bool IsSet() const { return static_cast<bool>(maFn); }
    // Calls the target with the event's data; an unset link does nothing.
    void Call(void* data) const {
        if (maFn)
            maFn(data);
    }

private:
    std::function<void(void*)> maFn;
};

} // namespace zim
