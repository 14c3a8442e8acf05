// IgnAllItem: the ignore-all list of a spell checker: words the host wants
// taken as correct for the rest of the session.
#pragma once

#include "platform/tools/String.h"

#include <algorithm>
#include <vector>

namespace qk {

class IgnAllItem : public std::vector<String> {
public:
    // Exact comparison, in order.
    [[nodiscard]] bool IsContained(const String& word) const
    {
        return std::find(begin(), end(), word) != end();
    }
};

} // namespace qk
