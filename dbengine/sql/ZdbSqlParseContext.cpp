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
    const int token = rScanner.Zdbyylex(node);
    *value = node.release();
    if (token == ZdbSqlScanner::kFatalToken)
        return ZDB_TOKEN_ZDBYYerror; // ends the parse without a further message
    return token < 0 ? 0 : token;
}

void ZdbSqlParseContext::Error(const char* message)
{
    if (std::strcmp(message, "memory exhausted") == 0)
        rScanner.Zdbyyerror("Parser stack overflow");
    else
        rScanner.Zdbyyerror("Syntax error");
}

bool ZdbSqlParseContext::CountOperator()
{
    if (++nOperators <= kMaxOperators)
        return true;
    rScanner.Zdbyyerror("Statement too long");
    return false;
}

} // namespace qk
