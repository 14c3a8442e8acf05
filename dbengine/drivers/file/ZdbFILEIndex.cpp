// ZdbFILEIndex: index base of file tables.
#include "dbengine/drivers/file/ZdbFILEIndex.h"

#include "dbengine/drivers/file/ZdbFILETable.h"

namespace qk {

ZdbFILEIndexIterator::~ZdbFILEIndexIterator() = default;

ZdbFILEIndex::ZdbFILEIndex(ZdbFILETable& table) : ZdbIndex(table) {}

ZdbFILEIndex::~ZdbFILEIndex() = default;

// The default declines a one-walk range: it ignores every argument, and the null result tells the
// caller to walk the low and high comparisons one at a time. An index that can walk a range
// overrides this.
std::unique_ptr<ZdbFILEIndexIterator> ZdbFILEIndex::CreateRangeIterator(ZdbBoolOperator*,
                                                                        const ZdbOperand*,
                                                                        ZdbBoolOperator*,
                                                                        const ZdbOperand*)
{
    return nullptr;
}

} // namespace qk
