// QkDataObject: data a component hands out for copy, paste and drag: the
// kinds it offers and the data of a requested kind.
#pragma once

#include "platform/framework/QkDataRequest.h"

#include <vector>

namespace qk {

class QkDataObject {
public:
    virtual ~QkDataObject();

    // The kinds offered, in the order of preference.
    [[nodiscard]] virtual const std::vector<QkDataType>& GetTypeList() = 0;
    // Fills `request`; false when its kind is not offered or there is no data.
    virtual bool GetData(QkDataRequest* request) = 0;

    [[nodiscard]] bool HasType(const QkDataType& type);
};

} // namespace qk
