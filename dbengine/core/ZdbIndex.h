// ZdbIndex: abstract base of the drivers' index objects.
#pragma once

#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbObj.h"
#include "platform/tools/Export.h"

namespace qk {

class ZdbTable;

// Drivers supply CreateImpl, DropImpl and OpenImpl. The base keeps the open state, the names and
// the two column sets, and the sequence checks that make each call fail when the index is in the
// wrong state.
class QK_EXPORT ZdbIndex : public ZdbObj {
public:
    explicit ZdbIndex(ZdbTable& table);
    ~ZdbIndex() override;

    bool Open() override;
    bool Close() override;
    void Delete() override;
    virtual bool Open(const String& name);
    virtual bool Create(const String& name);
    virtual bool Update();
    virtual bool Drop(const String& name);
    virtual bool Drop();

    [[nodiscard]] const String& GetName() const { return aName; }
    [[nodiscard]] const String& GetOwner() const { return aOwner; }
    [[nodiscard]] const ZdbColumnsRef& Columns() const { return xColumns; }
    [[nodiscard]] const ZdbColumnsRef& StoredColumns() const { return xStoredColumns; }
    [[nodiscard]] ZdbTable& Table() const { return m_table; }

protected:
    // Called only from Update, for a new column set or after DropImpl when the set changed.
    virtual bool CreateImpl() = 0;
    virtual bool DropImpl() = 0;
    virtual bool OpenImpl() = 0;

    void SetNames(const String& name);

    // The table must outlive the index, which leaves the table's list only through Delete.
    ZdbTable& m_table;
    String aName;
    String aOwner;
    ZdbColumnsRef xColumns;
    // The column set last written by the driver, which Update compares with xColumns.
    ZdbColumnsRef xStoredColumns;
};

} // namespace qk
