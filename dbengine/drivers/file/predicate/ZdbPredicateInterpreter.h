// ZdbPredicateInterpreter: evaluates compiled WHERE code on a value stack for
// the values currently bound to its operands.
#pragma once

#include "dbengine/drivers/file/predicate/ZdbCode.h"

namespace qk {

class ZdbPredicateInterpreter : public ZdbCodeStack {
public:
    // The truth of `list`; an empty list is true. A list that does not
    // leave exactly one value is false.
    bool Evaluate(const ZdbCodeList& list);
};

} // namespace qk
