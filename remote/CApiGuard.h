// CApiGuard: runs the body of an exported C function so that no exception -
// ours (memory) or a host callback's - ever crosses the C boundary; a throw
// answers the function's failure value.
#pragma once

#include <utility>

namespace qk::remote {

template <typename R, typename Body> R guarded(R failure, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

template <typename Body> void guardedVoid(Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

} // namespace qk::remote
