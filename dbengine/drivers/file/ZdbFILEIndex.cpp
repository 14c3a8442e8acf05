// ZdbFILEIndex: index base of file tables.
#include "dbengine/drivers/file/ZdbFILEIndex.h"

#include "dbengine/drivers/file/ZdbFILETable.h"

namespace qk {

ZdbFILEIndexIterator::~ZdbFILEIndexIterator() = default;

ZdbFILEIndex::ZdbFILEIndex(ZdbFILETable& table) : ZdbIndex(table) {}

ZdbFILEIndex::~ZdbFILEIndex() = default;

} // namespace qk
