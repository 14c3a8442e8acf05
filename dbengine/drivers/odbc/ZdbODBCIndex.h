// ZdbODBCIndex: an index of an ODBC table: its columns, uniqueness and sort
// directions from the index catalog; created with generated CREATE INDEX and
// dropped with the first of four DROP forms the data source accepts.
#pragma once

#include "dbengine/core/ZdbIndex.h"
#include "platform/tools/Export.h"

namespace qk {

class ZdbODBCTable;

class QK_EXPORT ZdbODBCIndex : public ZdbIndex {
public:
    explicit ZdbODBCIndex(ZdbODBCTable& table);
    ~ZdbODBCIndex() override;

    // The CREATE INDEX statement for the index as defined.
    [[nodiscard]] String CreateStatement() const;

protected:
    bool CreateImpl() override;
    bool DropImpl() override;
    bool OpenImpl() override;

private:
    [[nodiscard]] ZdbODBCTable& ODBCTable() const;
};

} // namespace qk
