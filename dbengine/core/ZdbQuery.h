// ZdbQuery: one stored query of a database document: a named SQL statement
// with a flag byte kept for the host.
//
// Stream "SQL" in the query's keyed storage below "Query":
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     the query flag (the engine stores it without using it)
//   1       2     byte count n of the statement (little-endian)
//   3       n     the statement in ANSI
#pragma once

#include "dbengine/core/ZdbObj.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZdbDatabaseImpl;

class QK_EXPORT ZdbQuery : public ZdbObj {
public:
    // A closed query registered on `database`.
    explicit ZdbQuery(ZdbDatabaseImpl& database);
    ~ZdbQuery() override;

    bool Open() override;
    bool Close() override;
    void Delete() override;
    bool Open(const String& name);
    bool Create(const String& name, const String& statement, uint8_t flag);
    bool Alter(const String& statement, uint8_t flag);
    bool Rename(const String& newName);
    bool Drop();
    // Removes the stored query `name` without reading it.
    bool Drop(const String& name);

    [[nodiscard]] const String& Name() const { return aQueryName; }
    [[nodiscard]] const String& Statement() const { return aStatement; }
    [[nodiscard]] uint8_t Flag() const { return nQueryFlag; }

private:
    // Writes flag and statement into the query's "SQL" stream inside a
    // write transaction; true when written and committed.
    bool Store(const String& name, const String& statement, uint8_t flag, bool create);

    String aQueryName;
    String aStatement;
    uint8_t nQueryFlag = 0;
    ZdbDatabaseImpl& m_database;
};

} // namespace qk
