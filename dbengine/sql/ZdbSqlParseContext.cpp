// ZdbSqlParseContext: token supply, diagnostics and limits of one parse.
//
// A fatal scanner error becomes the driver's error token, which ends the
// parse without another diagnostic, so the scanner's message stays the one
// reported. The driver's own messages are mapped to the engine's wording.
#include "dbengine/sql/ZdbSqlParseContext.h"

#include "dbengine/sql/ZdbSqlGrammar.h"
#include "dbengine/sql/ZdbSqlScanner.h"

#include <cstring>

namespace qk {

int ZdbSqlParseContext::Lex(ZdbSqlParseNode** value)
{
    std::unique_ptr<ZdbSqlParseNode> node;
    const int token = m_scanner.Zdbyylex(node);
    *value = node.release();
    if (token == ZdbSqlScanner::FATAL_TOKEN)
        return ZDB_TOKEN_ZDBYYerror; // ends the parse without a further message
    return token < 0 ? 0 : token;
}

void ZdbSqlParseContext::Error(const char* message)
{
    if (std::strcmp(message, "memory exhausted") == 0)
        m_scanner.Zdbyyerror("Parser stack overflow");
    else
        m_scanner.Zdbyyerror("Syntax error");
}

bool ZdbSqlParseContext::CountOperator()
{
    if (++m_operators <= MAX_OPERATORS)
        return true;
    m_scanner.Zdbyyerror("Statement too long");
    return false;
}

} // namespace qk
