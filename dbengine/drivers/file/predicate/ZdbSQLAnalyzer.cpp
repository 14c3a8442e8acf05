// ZdbSQLAnalyzer: binding, index pre-selection and parameter description for
// the compiled WHERE clause.
//
// Invariants: after BindResultRow every column operand reads from the given
// row, pre-selected or not, so the row test decides every result and an
// index only narrows the records that are read. The pre-selection holds
// every record the clause can be true for: each part of the clause stands
// for the records an index gives for it or for every record, an AND for the
// intersection of its sides, an OR for their union (every record when
// either side is every record).
#include "dbengine/drivers/file/predicate/ZdbSQLAnalyzer.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILECursor.h"
#include "dbengine/drivers/file/ZdbFILETable.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "dbengine/drivers/file/predicate/ZdbCodeStack.h"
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
            String text = ZdbResId(ZDB_TEXT_PARAMETER_TYPE).ToString();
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
    // Parameters compared with a column must be bound before its index is
    // asked, and the column must not be.
    for (size_t i = 0; i < Count(); ++i)
        if (Get(i)->IsA(ZdbOperandAttr::StaticType()))
            static_cast<ZdbOperandAttr*>(Get(i))->UnBind();
    std::unique_ptr<ZdbEvaluateSet> set = PreSelect();
    // Records picked one by one cost more than the scan once they are most
    // of the table: the scan reads them (the row test decides either way).
    const uint32_t records = m_cursor.Table() ? m_cursor.Table()->RecordCountHint() : 0;
    if (set && records != 0 && set->Count() > records / 2)
        set.reset();
    for (size_t i = 0; i < Count(); ++i)
        if (Get(i)->IsA(ZdbOperandAttr::StaticType()))
            static_cast<ZdbOperandAttr*>(Get(i))->BindValue(row);
    return set ? std::make_unique<ZdbKeySet>(*set) : nullptr;
}

namespace {

// Whether `op` is a comparison bounding keys from below (> or >=) or from
// above (< or <=).
bool IsBound(const ZdbBoolOperator* op, bool low)
{
    if (!op || !op->IsA(ZdbOp_COMPARE::StaticType()))
        return false;
    switch (static_cast<const ZdbOp_COMPARE*>(op)->Kind()) {
    case ZDB_PRED_GREATER:
    case ZDB_PRED_GREATEROREQUAL: return low;
    case ZDB_PRED_LESS:
    case ZDB_PRED_LESSOREQUAL: return !low;
    default: return false;
    }
}

} // namespace

std::unique_ptr<ZdbEvaluateSet> ZdbSQLAnalyzer::PreSelect()
{
    // The code list run over candidate sets instead of values: an entry is
    // an operand (`item`) or the candidates of a truth value (`set`, null
    // for every record). An indexed comparison is walked only when its
    // records are needed, so that an AND of a low and a high bound on one
    // index becomes one walk between them.
    struct Entry {
        ZdbCode* item = nullptr;
        std::unique_ptr<ZdbEvaluateSet> set;
        ZdbOperandAttr* attr = nullptr; // an indexed comparison not yet walked
        ZdbBoolOperator* op = nullptr;
        const ZdbOperand* operand = nullptr;
    };
    const auto walk = [](Entry& e) {
        if (e.attr)
            e.set = e.attr->PreProcess(e.op, e.operand);
        e.attr = nullptr;
    };
    std::vector<Entry> stack;
    for (size_t i = 0; i < Count(); ++i) {
        ZdbCode* item = Get(i);
        if (item->IsA(ZdbOperand::StaticType())) {
            stack.push_back({item, nullptr});
            continue;
        }
        const auto* op = static_cast<ZdbOperator*>(item);
        const int n = op->RequestedOperands();
        if (n < 1 || stack.size() < size_t(n))
            return nullptr;
        Entry result;
        Entry& left = stack[stack.size() - size_t(n)];
        Entry& right = stack.back();
        if (item->IsA(ZdbOp_AND::StaticType()) || item->IsA(ZdbOp_OR::StaticType())) {
            const bool isAnd = item->IsA(ZdbOp_AND::StaticType());
            if (isAnd && left.attr && right.attr && left.attr->Column() == right.attr->Column()) {
                Entry* low = IsBound(left.op, true) ? &left : &right;
                Entry* high = low == &left ? &right : &left;
                if (IsBound(low->op, true) && IsBound(high->op, false))
                    result.set =
                        low->attr->PreProcessRange(low->op, low->operand, high->op, high->operand);
                if (result.set) {
                    left.attr = right.attr = nullptr;
                    left.set.reset();
                    right.set.reset();
                }
            }
            walk(left);
            walk(right);
            const bool both = left.set && right.set;
            if (result.set) {
                // the range walk answered both sides
            } else if (isAnd) {
                if (both)
                    left.set->IntersectWith(*right.set);
                result.set = std::move(left.set ? left.set : right.set);
            } else if (both) {
                left.set->UniteWith(*right.set);
                result.set = std::move(left.set);
            }
        } else if (item->IsA(ZdbBoolOperator::StaticType()) && left.item &&
                   left.item->IsA(ZdbOperandAttr::StaticType())) {
            auto* attr = static_cast<ZdbOperandAttr*>(left.item);
            const bool constant = n == 2 && right.item &&
                                  (right.item->IsA(ZdbOperandConst::StaticType()) ||
                                   right.item->IsA(ZdbOperandParam::StaticType()));
            if (attr->Column()->GetIndex() && (n == 1 || constant)) {
                result.attr = attr;
                result.op = static_cast<ZdbBoolOperator*>(item);
                result.operand = n == 2 ? static_cast<ZdbOperand*>(right.item) : nullptr;
            }
        }
        stack.resize(stack.size() - size_t(n));
        stack.push_back(std::move(result));
    }
    if (stack.size() != 1)
        return nullptr;
    walk(stack.back());
    return std::move(stack.back().set);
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
