// ZdbPredicateCompiler: compiles the WHERE clause of a parsed statement into
// postfix code for a file cursor. The dialect: AND, OR, parentheses, a
// column compared with a literal, a parameter or another column, [NOT] LIKE
// with an optional escape, IS [NOT] NULL. Anything else is refused on the
// cursor's status as too complex or invalid.
#pragma once

#include "dbengine/drivers/file/predicate/ZdbCode.h"

namespace qk {

class ZdbFILECursor;
class ZdbOperand;
class ZdbSqlParseNode;

class ZdbPredicateCompiler : public ZdbCodeList {
public:
    explicit ZdbPredicateCompiler(ZdbFILECursor& cursor) : m_cursor(cursor) {}
    ~ZdbPredicateCompiler() override;

    // Compiles the WHERE clause of `root` (nothing for other statements,
    // positioned UPDATE/DELETE included). Errors go to the cursor's status;
    // compiling goes on after an error.
    void Start(const ZdbSqlParseNode* root);
    // True once an OR was compiled.
    [[nodiscard]] bool HasOr() const { return m_or; }

protected:
    ZdbOperand* Execute(const ZdbSqlParseNode* node);
    void Execute_COMPARE(const ZdbSqlParseNode* node);
    void Execute_LIKE(const ZdbSqlParseNode* node);
    void Execute_ISNULL(const ZdbSqlParseNode* node);
    ZdbOperand* Execute_Operand(const ZdbSqlParseNode* node);

    ZdbFILECursor& m_cursor;
    bool m_or = false;
};

} // namespace qk
