// DictionaryImpl: the engine user-list block of one open dictionary.
#pragma once

#include "platform/hm364/HmAbi.h"

#include <memory>

namespace qk {

class DictionaryImpl {
public:
    DictionaryImpl() : m_block(std::make_unique<char[]>(hm::HM_UL_SIZE)) {}
    [[nodiscard]] void* GetBlock() { return m_block.get(); }

private:
    std::unique_ptr<char[]> m_block; // HM_UL_SIZE bytes, zero-filled
};

} // namespace qk
