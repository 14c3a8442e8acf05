// DepthGuard: counts one level of marshal or unmarshal nesting for as long as
// it lives, so that nested structs and sequences stop at cdr::MAX_NESTING.
#pragma once

#include "remote/CdrFormat.h"

namespace qk::remote {

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    [[nodiscard]] bool tooDeep() const { return m_depth > cdr::MAX_NESTING; }

private:
    int& m_depth;
};

} // namespace qk::remote
