// REImpl: the reference-engine records a Thesaurus holds, all allocated and
// freed through the engine's REmemory.
#pragma once

#include "platform/hm364/HmAbi.h"

namespace qk {

struct REImpl {
    hm::REDatabase* pDatabase = nullptr;
    hm::REReader* pReader = nullptr;
    hm::REEntryList* pList = nullptr;
    hm::REParser* pParser = nullptr;
};

} // namespace qk
