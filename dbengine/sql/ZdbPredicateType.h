// ZdbPredicateType: the kind of a simple predicate (comparison, LIKE, NULL
// test), shared by the tree iterator, the predicate engine and the indexes.
#pragma once

#include <cstdint>

namespace qk {

enum ZdbPredicateType : int32_t {
    ZDB_PRED_EQUAL = 97,           // =
    ZDB_PRED_NOTEQUAL = 98,        // <>
    ZDB_PRED_LESS = 99,            // <
    ZDB_PRED_LESSOREQUAL = 100,    // <=
    ZDB_PRED_GREATER = 101,        // >
    ZDB_PRED_GREATEROREQUAL = 102, // >=
    ZDB_PRED_LIKE = 103,
    ZDB_PRED_ISNULL = 104,
    ZDB_PRED_ISNOTNULL = 105,
    ZDB_PRED_NOTLIKE = 106,
};

} // namespace qk
