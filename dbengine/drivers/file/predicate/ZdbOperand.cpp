// ZdbOperand family: values of the compiled WHERE clause's operands.
//
// Invariants: a row operand reads nothing until BindValue; a value operand
// always has its value object. Parameter operands number themselves by the
// parameter column list they append to, so list position = parameter number.
#include "dbengine/drivers/file/predicate/ZdbOperand.h"

#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"

namespace qk {

// Implements the compiled WHERE clause's operands. Column operands pre-select records through
// their column's index into a sorted ZdbEvaluateSet. Parameter operands append a VARCHAR(255)
// description to the parameter column list and take their number from its count. Literals turn a
// parse node into a string, double or bit value. The base returns null, meaning no pre-selection:
// every record stays a candidate.
std::unique_ptr<ZdbEvaluateSet> ZdbOperand::PreProcess(ZdbBoolOperator*, const ZdbOperand*)
{
    return nullptr;
}

void ZdbOperandRow::BindValue(const ZdbRowRef& row)
{
    // Binding also creates the row's variable for the column when it is missing, so a bound
    // operand's Value() yields a NULL variable rather than null.
    m_row = row;
    if (m_row && !m_row->Variable(m_column))
        m_row->BindVariable(m_column);
}

ZdbOperandAttr::ZdbOperandAttr(ZdbFILEColumn* column, uint16_t number)
    : ZdbOperandRow(column->GetType(), number), m_column(column)
{
}

std::unique_ptr<ZdbEvaluateSet> ZdbOperandAttr::PreProcess(ZdbBoolOperator* op,
                                                           const ZdbOperand* operand)
{
    ZdbFILEIndex* index = m_column->GetIndex();
    // Without an index on the column, null makes the caller test each record instead.
    if (!index)
        return nullptr;
    return Records(index->CreateIterator(op, operand));
}

std::unique_ptr<ZdbEvaluateSet> ZdbOperandAttr::PreProcessRange(ZdbBoolOperator* lowOp,
                                                                const ZdbOperand* low,
                                                                ZdbBoolOperator* highOp,
                                                                const ZdbOperand* high)
{
    ZdbFILEIndex* index = m_column->GetIndex();
    if (!index)
        return nullptr;
    return Records(index->CreateRangeIterator(lowOp, low, highOp, high));
}

std::unique_ptr<ZdbEvaluateSet> ZdbOperandAttr::Records(std::unique_ptr<ZdbFILEIndexIterator> it)
{
    // An iterator that could not be made, or that reports a bad status, gives null, which means no
    // pre-selection rather than an empty result.
    if (!it || !it->m_status.IsOk())
        return nullptr;
    auto set = std::make_unique<ZdbEvaluateSet>();
    // Records arrive in index order and may repeat; Finish sorts them and drops duplicates, so 7,
    // 3, 7 becomes 3, 7.
    for (uint32_t r = it->First(); r != 0xFFFFFFFFu; r = it->Next())
        set->Insert(r);
    if (!it->m_status.IsOk())
        return nullptr; // the walk failed: every record is a candidate
    set->Finish();
    return set;
}

ZdbOperandParam::ZdbOperandParam(const ZdbSqlParseNode& node, const String& names,
                                 const ZdbColumnsRef& parameterColumns)
    : ZdbOperandRow(ZDB_TYPE_VARCHAR, parameterColumns->Count())
{
    String name;
    const ZdbSqlParseNode* first = node.GetChild(0);
    if (first && first->IsPunctuation("?")) {
        // m_column is the list's count before this parameter was appended. With m_column 2 the
        // name is token 1 of `names`; with m_column 0 no token is read. An absent or empty token
        // falls back to "?".
        if (m_column >= 1 && size_t(m_column - 1) < names.GetTokenCount(';'))
            name = names.GetToken(m_column - 1, ';');
        if (name.empty())
            name = "?";
    } else if (first && first->IsPunctuation(":") && node.GetChild(1)) {
        // A :name parameter takes its name from the node's second child.
        name = node.GetChild(1)->GetText();
    }
    auto column = std::make_unique<ZdbColumn>(name, ZDB_TYPE_VARCHAR, 255, 0, ZDB_COLUMN_NULLABLE);
    column->SetPosition(m_column);
    parameterColumns->Insert(std::move(column));
}

void ZdbOperandParam::Describe(const ZdbColumn& column, const ZdbColumnsRef& parameterColumns)
{
    // A number with no entry in the list leaves the parameter unchanged.
    const ZdbColumn* entry = parameterColumns->GetObject(m_column);
    if (!entry)
        return;
    auto described =
        std::make_unique<ZdbColumn>(entry->GetName(), column.GetType(), column.GetLength(),
                                    column.GetScale(), column.GetFlags());
    parameterColumns->ReplaceColumn(std::move(described), m_column);
    m_type = column.GetType();
}

ZdbOperandConst::ZdbOperandConst(const ZdbSqlParseNode& node, const String& text)
    : ZdbOperandValue(ZDB_TYPE_VARCHAR)
{
    static const uint16_t TOKEN_TRUE = ZdbSqlParser::StrToTokenID("TRUE");
    switch (node.GetNodeType()) {
    case SQL_NODE_STRING: m_value->PutString(text); break;
    case SQL_NODE_INTNUM:
    case SQL_NODE_APPROXNUM: {
        // Literals are written in the C form whatever the locale; the
        // compiler has refused those out of range.
        double d = 0;
        ZdbTools::ReadNumberLiteral(text, d);
        m_value->PutDouble(d);
        m_type = ZDB_TYPE_DOUBLE;
        break;
    }
    default:
        // Any other node is a boolean: only the TRUE keyword gives true, and every other node
        // gives false.
        m_value->PutBool(node.GetNodeType() == SQL_NODE_KEYWORD && node.GetId() == TOKEN_TRUE);
        m_type = ZDB_TYPE_BIT;
        break;
    }
}

} // namespace qk
