// ZdbSqlWriter and ZdbSqlParseNode: SQL regeneration with a connection's
// quoting, separator and parser.
//
// Kept apart from the writer itself so that code writing trees without a
// connection does not pull in the engine core's connection class.
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlWriter.h"

namespace qk {

ZdbSqlWriter ZdbSqlWriter::ForConnection(const ZdbConnection& connection, bool international)
{
    QuoteName quoteName = [&connection](const String& name) {
        return connection.IdentifierQuotation(name);
    };
    return ZdbSqlWriter(std::move(quoteName), connection.GetCatalogSeparator(), international,
                        connection.SqlParser());
}

void ZdbSqlParseNode::ParseNodeToStr(String& out, const ZdbConnection& connection,
                                     bool international) const
{
    ZdbSqlWriter::ForConnection(connection, international).Write(out, *this);
}

void ZdbSqlParseNode::LikeNodeToStr(String& out, const ZdbConnection& connection,
                                    bool international) const
{
    ZdbSqlWriter::ForConnection(connection, international).WriteLike(out, *this);
}

} // namespace qk
