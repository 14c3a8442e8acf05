// ZdbSQLAnalyzer: binding, index pre-selection and parameter description for
// the compiled WHERE clause.
//
// Invariants: after BindResultRow every column operand reads from the given
// row, pre-selected or not, so the row test decides every result and an
// index only narrows the records that are read. Pre-selection is used only
// when the clause has no OR (an AND-only clause is true only where every
// indexed comparison is true, so the intersection is a superset of the
// result).
#include "dbengine/drivers/file/predicate/ZdbSQLAnalyzer.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILECursor.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"

#include <vector>

namespace qk {

ZdbSQLAnalyzer::~ZdbSQLAnalyzer() = default;

void ZdbSQLAnalyzer::BindParameterRow(const ZdbRowRef& row)
{
    for (size_t i = 0; i < Count(); ++i) {
        ZdbCode* item = Get(i);
        if (item->IsA(ZdbOperandParam::StaticType()))
            static_cast<ZdbOperandParam*>(item)->BindValue(row);
    }
}

bool ZdbSQLAnalyzer::CheckParameters(ZdbStatus& status) const
{
    // A comparison is always: left operand, right operand, COMPARE.
    for (size_t i = 2; i < Count(); ++i) {
        if (!Get(i)->IsA(ZdbOp_COMPARE::StaticType()) ||
            !Get(i - 1)->IsA(ZdbOperandParam::StaticType()) ||
            !Get(i - 2)->IsA(ZdbOperandAttr::StaticType()))
            continue;
        const auto* param = static_cast<const ZdbOperandParam*>(Get(i - 1));
        const ZdbDatabaseType type = static_cast<const ZdbOperand*>(Get(i - 2))->ValueType();
        const ZdbVariable* value = param->Value();
        if (!value || value->GetType() != ZBX_STRING)
            continue;
        if (!ZdbTools::IsNumberType(type))
            continue;
        double d = 0;
        const bool read = ZdbTools::ReadText(value->GetString(), d) != ZdbTools::TEXT_NONE;
        if (!read) {
            const ZdbColumn* column = m_cursor.ParameterColumns()->GetObject(param->ColumnNumber());
            String text = ZdbResId(10072).ToString();
            text.SearchAndReplaceAll("#", column ? column->GetName() : String("?"));
            status.Set(ZDB_ERROR, "22005", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                       value->GetString());
            return false;
        }
    }
    return true;
}

std::unique_ptr<ZdbKeySet> ZdbSQLAnalyzer::BindResultRow(const ZdbRowRef& row)
{
    std::vector<std::unique_ptr<ZdbEvaluateSet>> sets;
    for (size_t i = 0; i < Count(); ++i) {
        ZdbCode* item = Get(i);
        if (!item->IsA(ZdbOperandAttr::StaticType()))
            continue;
        auto* attr = static_cast<ZdbOperandAttr*>(item);
        // Parameters compared with the column must be bound before the
        // index is asked, and the column must not be.
        attr->UnBind();
        if (attr->Column()->GetIndex() && !m_or) {
            ZdbCode* next = Get(i + 1);
            ZdbCode* after = Get(i + 2);
            std::unique_ptr<ZdbEvaluateSet> set;
            if (next && (next->IsA(ZdbOperandConst::StaticType()) ||
                         next->IsA(ZdbOperandParam::StaticType()))) {
                ZdbBoolOperator* op = after && after->IsA(ZdbBoolOperator::StaticType())
                                          ? static_cast<ZdbBoolOperator*>(after)
                                          : nullptr;
                if (op)
                    set = attr->PreProcess(op, static_cast<ZdbOperand*>(next));
            } else if (next && next->IsA(ZdbOp_ISNULL::StaticType())) {
                set = attr->PreProcess(static_cast<ZdbBoolOperator*>(next), nullptr);
            }
            if (set)
                sets.push_back(std::move(set));
        }
        attr->BindValue(row);
    }
    if (sets.empty())
        return nullptr;
    ZdbEvaluateSet& first = *sets.front();
    for (size_t k = 1; k < sets.size(); ++k)
        first.IntersectWith(*sets[k]);
    return std::make_unique<ZdbKeySet>(first);
}

void ZdbSQLAnalyzer::DescribeParam(const ZdbColumnsRef& parameterColumns)
{
    if (Empty() || !parameterColumns || parameterColumns->Count() <= 1)
        return;
    const ZdbColumnsRef& tableColumns = m_cursor.TableColumns();
    if (!tableColumns)
        return;
    auto tableRow = std::make_shared<ZdbRow>(tableColumns, true);
    BindResultRow(tableRow);
    auto paramRow = std::make_shared<ZdbRow>(parameterColumns, true);
    BindParameterRow(paramRow);

    ZdbCodeStack stack;
    for (size_t i = 0; i < Count(); ++i) {
        ZdbCode* item = Get(i);
        if (item->IsA(ZdbOperand::StaticType())) {
            stack.Push(static_cast<ZdbOperand*>(item));
            continue;
        }
        auto* op = static_cast<ZdbOperator*>(item);
        ZdbOperand* top = stack.Top(0);
        ZdbOperand* below = stack.Top(1);
        if (op->RequestedOperands() == 2 && top && below &&
            top->IsA(ZdbOperandParam::StaticType()) && below->IsA(ZdbOperandAttr::StaticType())) {
            const ZdbColumn* column =
                tableColumns->GetObject(static_cast<ZdbOperandAttr*>(below)->ColumnNumber());
            if (column)
                static_cast<ZdbOperandParam*>(top)->Describe(*column, parameterColumns);
        }
        op->Exec(stack);
    }
    stack.Clear();
}

void ZdbSQLAnalyzer::SetFetcher(ZdbRowFetcher* fetcher)
{
    for (size_t i = 0; i < Count(); ++i)
        if (Get(i)->IsA(ZdbOperandAttr::StaticType()))
            static_cast<ZdbOperandAttr*>(Get(i))->SetFetcher(fetcher);
}

} // namespace qk
