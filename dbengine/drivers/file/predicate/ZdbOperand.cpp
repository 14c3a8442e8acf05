// ZdbOperand family: values of the compiled WHERE clause's operands.
//
// Invariants: a row operand reads nothing until BindValue; a value operand
// always has its value object. Parameter operands number themselves by the
// parameter column list they append to, so list position = parameter number.
#include "dbengine/drivers/file/predicate/ZdbOperand.h"

#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <charconv>

namespace qk {

std::unique_ptr<ZdbEvaluateSet> ZdbOperand::PreProcess(ZdbBoolOperator*, const ZdbOperand*)
{
    return nullptr;
}

void ZdbOperandRow::BindValue(const ZdbRowRef& row)
{
    xRow = row;
    if (xRow && !xRow->Variable(nColumn))
        xRow->BindVariable(nColumn);
}

ZdbOperandAttr::ZdbOperandAttr(ZdbFILEColumn* column, uint16_t number)
    : ZdbOperandRow(column->GetType(), number), pColumn(column)
{
}

std::unique_ptr<ZdbEvaluateSet> ZdbOperandAttr::PreProcess(ZdbBoolOperator* op,
                                                           const ZdbOperand* operand)
{
    ZdbFILEIndex* index = pColumn->GetIndex();
    if (!index)
        return nullptr;
    std::unique_ptr<ZdbFILEIndexIterator> it = index->CreateIterator(op, operand);
    if (!it || !it->aStatus.IsOk())
        return nullptr;
    auto set = std::make_unique<ZdbEvaluateSet>();
    for (uint32_t r = it->First(); r != 0xFFFFFFFFu; r = it->Next())
        set->Insert(r);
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
        if (nColumn >= 1 && size_t(nColumn - 1) < names.GetTokenCount(';'))
            name = names.GetToken(nColumn - 1, ';');
        if (name.empty())
            name = "?";
    } else if (first && first->IsPunctuation(":") && node.GetChild(1)) {
        name = node.GetChild(1)->GetText();
    }
    auto column = std::make_unique<ZdbColumn>(name, ZDB_TYPE_VARCHAR, 255, 0, ZDB_COLUMN_NULLABLE);
    column->SetPosition(nColumn);
    parameterColumns->Insert(std::move(column));
}

void ZdbOperandParam::Describe(const ZdbColumn& column, const ZdbColumnsRef& parameterColumns)
{
    const ZdbColumn* entry = parameterColumns->GetObject(nColumn);
    if (!entry)
        return;
    auto described =
        std::make_unique<ZdbColumn>(entry->GetName(), column.GetType(), column.GetLength(),
                                    column.GetScale(), column.GetFlags());
    parameterColumns->ReplaceColumn(std::move(described), nColumn);
    eType = column.GetType();
}

ZdbOperandConst::ZdbOperandConst(const ZdbSqlParseNode& node, const String& text)
    : ZdbOperandValue(ZDB_TYPE_VARCHAR)
{
    static const uint16_t tokenTrue = ZdbSqlParser::StrToTokenID("TRUE");
    switch (node.GetNodeType()) {
    case SQL_NODE_STRING: xValue->PutString(text); break;
    case SQL_NODE_INTNUM:
    case SQL_NODE_APPROXNUM: {
        // Literals are written in the C form whatever the locale.
        double d = 0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        xValue->PutDouble(d);
        eType = ZDB_TYPE_DOUBLE;
        break;
    }
    default:
        xValue->PutBool(node.GetNodeType() == SQL_NODE_KEYWORD && node.GetId() == tokenTrue);
        eType = ZDB_TYPE_BIT;
        break;
    }
}

} // namespace qk
