// ZdbSqlTarget: what SQL text is written for: a data source's name quoting,
// its qualifier separator and the parser whose keywords it speaks. The
// engine's connections are targets; the SQL front end knows them only
// through this interface.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

namespace qk {

class ZdbSqlParser;

class QK_EXPORT ZdbSqlTarget {
public:
    virtual ~ZdbSqlTarget();

    // `name` in the target's quoted form.
    [[nodiscard]] virtual String IdentifierQuotation(const String& name) const = 0;
    // The character between catalog and table names.
    [[nodiscard]] virtual char GetCatalogSeparator() const = 0;
    // The parser whose localized keywords the target uses; may be null.
    [[nodiscard]] virtual ZdbSqlParser* SqlParser() const = 0;

protected:
    ZdbSqlTarget() = default;
    ZdbSqlTarget(const ZdbSqlTarget&) = default;
    ZdbSqlTarget& operator=(const ZdbSqlTarget&) = default;
};

} // namespace qk
