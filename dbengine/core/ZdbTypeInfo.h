// ZdbTypeInfo: one data type a data source offers, and the owning list a
// connection keeps of them (in the driver's order of preference).
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "platform/tools/String.h"

#include <memory>
#include <vector>

namespace qk {

struct ZdbTypeInfo {
    ZdbDatabaseType eType = ZDB_TYPE_OTHER;
    String aName;          // the data source's type name
    long nPrecision = 0;   // longest length; 0 = no limit
    uint8_t nMaxScale = 0; // 0 = no limit
    bool bMoney = false;
    bool bAutoIncrement = false;
    bool bNullable = true;
};

using ZdbTypeInfoList = std::vector<std::unique_ptr<ZdbTypeInfo>>;

} // namespace qk
