// ZdbPredicateCompiler: WHERE clause to postfix code.
//
// A search condition compiles to: left part, right part, connective; a
// comparison to: left operand, right operand, COMPARE. Invariant: every
// appended operator follows the operands it consumes, so a list compiled
// without error leaves exactly one value on the interpreter's stack.
#include "dbengine/drivers/file/predicate/ZdbPredicateCompiler.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILECursor.h"
#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"

namespace qk {

namespace {

using Rule = ZdbSqlParseNode::Rule;

// Token ids of the keywords the compiler tests parse nodes against; each id is looked up from its
// text once, when the struct is built.
struct Tokens {
    uint16_t orToken = ZdbSqlParser::StrToTokenID("OR");
    uint16_t andToken = ZdbSqlParser::StrToTokenID("AND");
    uint16_t notToken = ZdbSqlParser::StrToTokenID("NOT");
    uint16_t likeToken = ZdbSqlParser::StrToTokenID("LIKE");
    uint16_t nullToken = ZdbSqlParser::StrToTokenID("NULL");
    uint16_t trueToken = ZdbSqlParser::StrToTokenID("TRUE");
    uint16_t falseToken = ZdbSqlParser::StrToTokenID("FALSE");
};

// Builds the token table on the first call and returns the same instance after that. A
// function-local static is initialized only once, even when several threads reach it first.
const Tokens& Tok()
{
    static const Tokens TOKENS;
    return TOKENS;
}

// True for string, integer and approximate-number nodes and for the TRUE and FALSE keywords; a
// null node is not a literal. Execute_COMPARE and Execute_Operand both rely on this one list.
bool IsLiteral(const ZdbSqlParseNode* n)
{
    if (!n)
        return false;
    const ZdbSqlNodeType t = n->GetNodeType();
    return t == SQL_NODE_STRING || t == SQL_NODE_INTNUM || t == SQL_NODE_APPROXNUM ||
           n->IsToken(Tok().trueToken) || n->IsToken(Tok().falseToken);
}

// Maps the operator text to a predicate kind by exact match. ">=", and any text other than the
// first five, gives ZDB_PRED_GREATEROREQUAL.
ZdbPredicateType KindOf(const String& op)
{
    if (op == "=")
        return ZDB_PRED_EQUAL;
    if (op == "<>")
        return ZDB_PRED_NOTEQUAL;
    if (op == "<")
        return ZDB_PRED_LESS;
    if (op == "<=")
        return ZDB_PRED_LESSOREQUAL;
    if (op == ">")
        return ZDB_PRED_GREATER;
    return ZDB_PRED_GREATEROREQUAL;
}

} // namespace

ZdbPredicateCompiler::~ZdbPredicateCompiler() = default;

// Finds the WHERE clause by the child position each statement rule gives it. A SELECT's table
// expression is child 3, with the WHERE as its child 1; a searched UPDATE's WHERE is child 4 and a
// searched DELETE's is child 3. Any other root, or a missing or non-WHERE child there, compiles
// nothing.
void ZdbPredicateCompiler::Start(const ZdbSqlParseNode* root)
{
    if (!root)
        return;
    const ZdbSqlParseNode* where = nullptr;
    if (root->IsRule(Rule::select_statement)) {
        const ZdbSqlParseNode* tableExp = root->GetChild(3);
        where = tableExp ? tableExp->GetChild(1) : nullptr;
    } else if (root->IsRule(Rule::update_statement_searched)) {
        where = root->GetChild(4);
    } else if (root->IsRule(Rule::delete_statement_searched)) {
        where = root->GetChild(3);
    }
    // Only child 1 of the where_clause, the condition itself, is compiled.
    if (where && where->IsRule(Rule::where_clause))
        Execute(where->GetChild(1));
}

// Dispatches one parse node and appends its code in postfix order. Only an operand node returns
// the operand it appended; parentheses, connectives and predicates return null. Execute_COMPARE
// uses this to tell a plain left operand from a nested expression.
ZdbOperand* ZdbPredicateCompiler::Execute(const ZdbSqlParseNode* node)
{
    if (!node) {
        m_cursor.Status().SetInvalidStatement();
        return nullptr;
    }
    // A parenthesized node compiles to its inner node's code alone, because postfix order already
    // encodes the grouping.
    if (node->Count() == 3 && node->GetChild(0)->IsPunctuation("(") &&
        node->GetChild(2)->IsPunctuation(")")) {
        Execute(node->GetChild(1));
        return nullptr;
    }
    // Both sides are compiled before the connective is appended, so "a = 1 OR b = 2" reads a, 1,
    // COMPARE, b, 2, COMPARE, OR. A middle child that is neither OR nor AND appends no connective.
    if (node->IsRule(Rule::search_condition) && node->Count() == 3) {
        Execute(node->GetChild(0));
        Execute(node->GetChild(2));
        const ZdbSqlParseNode* op = node->GetChild(1);
        if (op->IsToken(Tok().orToken)) {
            Append(std::make_unique<ZdbOp_OR>());
            // Recorded for HasOr; it stays set for the rest of the compile.
            m_or = true;
        } else if (op->IsToken(Tok().andToken)) {
            Append(std::make_unique<ZdbOp_AND>());
        }
        return nullptr;
    }
    if (node->IsRule(Rule::comparison_predicate)) {
        Execute_COMPARE(node);
        return nullptr;
    }
    if (node->IsRule(Rule::like_predicate)) {
        Execute_LIKE(node);
        return nullptr;
    }
    if (node->IsRule(Rule::test_for_null)) {
        Execute_ISNULL(node);
        return nullptr;
    }
    return Execute_Operand(node);
}

// Appends the left operand, the right operand, then a COMPARE in the connection's character set.
// The predicate is refused as too complex unless the left side is a column, or the right side is a
// literal or a parameter.
void ZdbPredicateCompiler::Execute_COMPARE(const ZdbSqlParseNode* node)
{
    const ZdbSqlParseNode* left = node->GetChild(0);
    const ZdbSqlParseNode* right = node->GetChild(2);
    if (node->Count() != 3 || !left || !right) {
        m_cursor.Status().SetInvalidStatement();
        return;
    }
    if (!left->IsRule(Rule::column_ref) && !IsLiteral(right) && !right->IsRule(Rule::parameter)) {
        m_cursor.Status().SetStatementTooComplex();
        return;
    }
    const ZdbPredicateType kind = KindOf(node->GetChild(1)->GetText());
    ZdbOperand* l = Execute(left);
    Execute(right);
    Append(std::make_unique<ZdbOp_COMPARE>(kind, m_cursor.Connection().GetCharSet()));

    // A text constant compared with a number or date column is read once,
    // here, rather than on every row. Text that is no number, date or time
    // is refused: read as 0 (day 0) it would silently pick other rows.
    if (!l || right->GetNodeType() != SQL_NODE_STRING || Count() < 2)
        return;
    // Once COMPARE is appended, the item just before it is the last code of the right side. A
    // string literal compiles to exactly one ZdbOperandConst, and the type check below stops at
    // anything else.
    ZdbCode* item = Get(Count() - 2);
    if (!item->IsA(ZdbOperandConst::StaticType()))
        return;
    ZdbVariable* value = static_cast<ZdbOperandConst*>(item)->Value();
    const auto wrongType = [this] {
        m_cursor.Status().Set(
            ZDB_ERROR, "S1C00",
            ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_CONSTANT_TYPE).ToString().c_str()), 0,
            String());
    };
    // The left column's type decides what the text constant must hold. For number, date and
    // timestamp columns the text must read with ReadDouble. For TIME it must read as some text
    // kind and is then turned into a time by DBTime. In both cases the constant is rewritten as a
    // double, so no row comparison parses the text again.
    switch (l->ValueType()) {
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_REAL:
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE:
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: {
        double d = 0;
        const bool read = l->ValueType() == ZDB_TYPE_TIME
                              ? ZdbTools::ReadText(value->GetString(), d) != ZdbTools::TEXT_NONE
                              : ZdbTools::ReadDouble(ZDB_TYPE_VARCHAR, *value, d);
        if (!read)
            wrongType();
        else if (l->ValueType() == ZDB_TYPE_TIME)
            ZdbTools::DBTime(d, ZDB_TYPE_VARCHAR, *value);
        // Stored even when reading failed; in that case the status already carries the S1C00
        // error.
        value->PutDouble(d);
        break;
    }
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT:
    case ZDB_TYPE_INTEGER:
    // Integer and BIT columns take no text constant at all.
    case ZDB_TYPE_BIT: wrongType(); break;
    // Other types, CHAR and VARCHAR among them, keep the constant as text.
    default: break;
    }
}

// Accepts "column [NOT] LIKE pattern escape": a column on the left and a string literal or
// parameter as the pattern. Appends the column, the pattern, then LIKE or NOT LIKE in the
// connection's character set.
void ZdbPredicateCompiler::Execute_LIKE(const ZdbSqlParseNode* node)
{
    if (!node->GetChild(0) || !node->GetChild(0)->IsRule(Rule::column_ref)) {
        m_cursor.Status().SetInvalidStatement();
        return;
    }
    const ZdbSqlParseNode* pattern = nullptr;
    const ZdbSqlParseNode* escape = nullptr;
    bool negated = false;
    // Five children means NOT comes before LIKE and four means a plain LIKE. Any other shape
    // leaves pattern null and is refused below.
    if (node->Count() == 5 && node->GetChild(1)->IsToken(Tok().notToken) &&
        node->GetChild(2)->IsToken(Tok().likeToken)) {
        pattern = node->GetChild(3);
        escape = node->GetChild(4);
        negated = true;
    } else if (node->Count() == 4 && node->GetChild(1)->IsToken(Tok().likeToken)) {
        pattern = node->GetChild(2);
        escape = node->GetChild(3);
    }
    if (!pattern ||
        !(pattern->GetNodeType() == SQL_NODE_STRING || pattern->IsRule(Rule::parameter))) {
        m_cursor.Status().SetInvalidStatement();
        return;
    }
    char escapeChar = 0;
    // An escape clause that is present must have two children, the second a string. Its first byte
    // becomes the escape; an empty string leaves 0, which means no escape.
    if (escape && escape->Count() > 0) {
        const ZdbSqlParseNode* text = escape->GetChild(1);
        if (escape->Count() != 2 || !text || text->GetNodeType() != SQL_NODE_STRING) {
            m_cursor.Status().SetInvalidStatement();
            return;
        }
        if (!text->GetText().empty())
            escapeChar = text->GetText()[0];
    }
    Execute(node->GetChild(0));
    Execute(pattern);
    const CharSet cs = m_cursor.Connection().GetCharSet();
    if (negated)
        Append(std::make_unique<ZdbOp_NOTLIKE>(escapeChar, cs));
    else
        Append(std::make_unique<ZdbOp_LIKE>(escapeChar, cs));
}

// Accepts "column IS NULL" (three children) and "column IS NOT NULL" (four); child 1 is not
// checked. Appends the column, then the one-operand test.
void ZdbPredicateCompiler::Execute_ISNULL(const ZdbSqlParseNode* node)
{
    if (!node->GetChild(0) || !node->GetChild(0)->IsRule(Rule::column_ref)) {
        m_cursor.Status().SetInvalidStatement();
        return;
    }
    bool notNull;
    if (node->Count() == 4 && node->GetChild(2)->IsToken(Tok().notToken) &&
        node->GetChild(3)->IsToken(Tok().nullToken)) {
        notNull = true;
    } else if (node->Count() == 3 && node->GetChild(2)->IsToken(Tok().nullToken)) {
        notNull = false;
    } else {
        m_cursor.Status().SetInvalidStatement();
        return;
    }
    Execute(node->GetChild(0));
    if (notNull)
        Append(std::make_unique<ZdbOp_ISNOTNULL>());
    else
        Append(std::make_unique<ZdbOp_ISNULL>());
}

// Appends one operand and returns it. The list owns the operand; the returned pointer only lets
// the caller inspect it. A null return means an error was set on the status.
ZdbOperand* ZdbPredicateCompiler::Execute_Operand(const ZdbSqlParseNode* node)
{
    std::unique_ptr<ZdbOperand> operand;
    if (node->IsRule(Rule::column_ref)) {
        // A column reference has one child, the name, or three, with the name in the last one; any
        // other count finds no column.
        const ZdbSqlParseNode* name = node->Count() == 1   ? node->GetChild(0)
                                      : node->Count() == 3 ? node->GetChild(2)
                                                           : nullptr;
        const ZdbColumnsRef& columns = m_cursor.TableColumns();
        const uint16_t n =
            name && columns ? columns->ColumnNumber(name->GetText()) : ZdbColumns::NOT_FOUND;
        // The column must exist in the table and be a ZdbFILEColumn, or the statement is invalid.
        auto* column = n != ZdbColumns::NOT_FOUND
                           ? dynamic_cast<ZdbFILEColumn*>(columns->GetObject(n))
                           : nullptr;
        if (!column) {
            m_cursor.Status().SetInvalidStatement();
            return nullptr;
        }
        operand = std::make_unique<ZdbOperandAttr>(column, n);
    } else if (node->IsRule(Rule::parameter)) {
        operand = std::make_unique<ZdbOperandParam>(*node, m_cursor.ParameterNames(),
                                                    m_cursor.ParameterColumns());
    } else if (IsLiteral(node)) {
        String text = node->GetText();
        double number = 0;
        // A number literal that ReadNumberLiteral cannot read fails with SQLSTATE 22003, and the
        // literal's text goes with the error.
        if ((node->GetNodeType() == SQL_NODE_INTNUM || node->GetNodeType() == SQL_NODE_APPROXNUM) &&
            !ZdbTools::ReadNumberLiteral(text, number)) {
            m_cursor.Status().Set(
                ZDB_ERROR, "22003",
                ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_OUT_OF_RANGE).ToString().c_str()),
                0, text);
            return nullptr;
        }
        // String literals are converted from UTF-8 to the connection's character set, the set the
        // LIKE and COMPARE operators use. The system set and an unknown set keep the text
        // unchanged.
        const CharSet cs = m_cursor.Connection().GetCharSet();
        if (node->GetNodeType() == SQL_NODE_STRING && cs != CHARSET_SYSTEM &&
            cs != CHARSET_DONTKNOW)
            text = ConvertFromUtf8(text, cs);
        operand = std::make_unique<ZdbOperandConst>(*node, text);
    } else {
        m_cursor.Status().SetStatementTooComplex();
        return nullptr;
    }
    // The raw pointer is taken before the unique_ptr is moved into the list.
    ZdbOperand* p = operand.get();
    Append(std::move(operand));
    return p;
}

} // namespace qk
