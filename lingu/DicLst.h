// DicLst: the dictionary list of a LinguBase, in the order entries appeared.
#pragma once

#include "lingu/DicListElem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class DicLst : public std::vector<std::unique_ptr<DicListElem>> {
public:
    DicLst() { reserve(10); }
    // Destroys the entries start .. start + count - 1 (each with its
    // dictionary) and removes them; a count of 0 or a range past the end does
    // only what lies inside the list.
    void DeleteAndDestroy(uint16_t start, uint16_t count)
    {
        if (start >= size() || count == 0)
            return;
        const size_t end = std::min<size_t>(size(), static_cast<size_t>(start) + count);
        erase(begin() + start, begin() + static_cast<std::ptrdiff_t>(end));
    }
};

} // namespace qk
