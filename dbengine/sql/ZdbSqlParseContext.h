// ZdbSqlParseContext: the state of one running parse that the generated
// parse driver reaches through its parameter (scanner, result, limits).
#pragma once

#include "dbengine/sql/ZdbSqlParseNode.h"

#include <memory>

namespace qk {

class ZdbSqlScanner;

class ZdbSqlParseContext {
public:
    // Most binary operators (AND, OR, + - * /) in one statement. Their
    // left-recursive rules build trees whose depth the parser stack does
    // not bound; this keeps every recursive walk of a tree shallow.
    static constexpr int MAX_OPERATORS = 2000;

    explicit ZdbSqlParseContext(ZdbSqlScanner& scanner) : m_scanner(scanner) {}

    // The next token for the driver; *value gets its node (owned by the
    // driver's stack) or null.
    int Lex(ZdbSqlParseNode** value);
    // A diagnostic of the driver ("syntax error", "memory exhausted").
    void Error(const char* message);
    // Counts one binary operator; false (after a diagnostic) past the limit.
    bool CountOperator();

    void SetResult(ZdbSqlParseNode* root) { m_result.reset(root); }
    std::unique_ptr<ZdbSqlParseNode> TakeResult() { return std::move(m_result); }

private:
    ZdbSqlScanner& m_scanner;
    std::unique_ptr<ZdbSqlParseNode> m_result;
    int m_operators = 0;
};

} // namespace qk
