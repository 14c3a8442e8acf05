// ZdbObj: abstract base of the engine objects that own a status record
// (connections, cursors, tables, indexes, stored queries, documents).
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "platform/tools/Export.h"

namespace qk {

class QK_EXPORT ZdbObj {
public:
    ZdbObj() = default;
    ZdbObj(const ZdbObj&) = delete;
    ZdbObj& operator=(const ZdbObj&) = delete;
    virtual ~ZdbObj();

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    // Disposes of the object: it unregisters itself from its owner and
    // deletes itself. The caller must not touch it afterwards.
    virtual void Delete() = 0;

    [[nodiscard]] const ZdbStatus& Status() const { return m_status; }
    [[nodiscard]] ZdbStatus& Status() { return m_status; }
    [[nodiscard]] bool IsOpen() const { return bOpen; }

protected:
    // True when the status code is 10 or 11.
    [[nodiscard]] bool StatusOk() const { return m_status.IsOk(); }

    ZdbStatus m_status;
    bool bOpen = false;
};

} // namespace qk
