// ZdbNDXNode: one entry of an NDX page: record number, key bytes as stored
// (key length bytes: a text padded with spaces, or a little-endian double)
// and the page number of the child to the right of the key (0 on a leaf).
#pragma once

#include <cstdint>
#include <string>

namespace qk {

struct ZdbNDXNode {
    uint32_t record = 0;
    std::string key;
    uint32_t child = 0;
};

} // namespace qk
