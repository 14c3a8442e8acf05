// ZdbOperand and its family: the operands of a compiled WHERE clause: table
// columns and statement parameters (values read from a bound row), literals
// and intermediate results (values owned by the operand).
#pragma once

#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbRow.h"
#include "dbengine/drivers/file/predicate/ZdbCode.h"
#include "dbengine/drivers/file/predicate/ZdbEvaluateSet.h"
#include "dbengine/drivers/file/predicate/ZdbRowFetcher.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class ZdbBoolOperator;
class ZdbFILEColumn;
class ZdbFILEIndexIterator;
class ZdbSqlParseNode;

class ZdbOperand : public ZdbCode {
    ZDB_DECLARE_CODE_TYPE(ZdbOperand, ZdbCode)
public:
    explicit ZdbOperand(ZdbDatabaseType type) : m_type(type) {}

    // The operand's value, or null (a row operand without a bound row).
    [[nodiscard]] virtual ZdbVariable* Value() const = 0;
    [[nodiscard]] virtual ZdbDatabaseType ValueType() const { return m_type; }
    // The records an attached index finds for `op` with `operand`; null
    // when this operand cannot pre-select.
    virtual std::unique_ptr<ZdbEvaluateSet> PreProcess(ZdbBoolOperator* op,
                                                       const ZdbOperand* operand);

protected:
    ZdbDatabaseType m_type;
};

// An operand whose value is one column of a bound row.
class ZdbOperandRow : public ZdbOperand {
    ZDB_DECLARE_CODE_TYPE(ZdbOperandRow, ZdbOperand)
public:
    ZdbOperandRow(ZdbDatabaseType type, uint16_t column) : ZdbOperand(type), m_column(column) {}

    [[nodiscard]] ZdbVariable* Value() const override
    {
        return m_row ? m_row->Variable(m_column) : nullptr;
    }
    // Reads from `row` from now on; makes the row's value for the column
    // (NULL) when it has none.
    void BindValue(const ZdbRowRef& row);
    void UnBind() { m_row.reset(); }
    [[nodiscard]] uint16_t ColumnNumber() const { return m_column; }

protected:
    uint16_t m_column; // position in the bound row's column list
    ZdbRowRef m_row;
};

// A column of the table being read.
class ZdbOperandAttr : public ZdbOperandRow {
    ZDB_DECLARE_CODE_TYPE(ZdbOperandAttr, ZdbOperandRow)
public:
    // `column` (not owned) is the table's column number `number`.
    ZdbOperandAttr(ZdbFILEColumn* column, uint16_t number);

    std::unique_ptr<ZdbEvaluateSet> PreProcess(ZdbBoolOperator* op,
                                               const ZdbOperand* operand) override;
    // The records whose key both bounds hold for, in one walk of the
    // column's index (see ZdbFILEIndex::CreateRangeIterator); null when
    // the index cannot.
    std::unique_ptr<ZdbEvaluateSet> PreProcessRange(ZdbBoolOperator* lowOp, const ZdbOperand* low,
                                                    ZdbBoolOperator* highOp,
                                                    const ZdbOperand* high);
    [[nodiscard]] ZdbFILEColumn* Column() const { return m_column; }
    // With a fetcher, the value is fetched when first read for each row.
    [[nodiscard]] ZdbVariable* Value() const override
    {
        if (m_fetcher && m_fetched != m_fetcher->Generation()) {
            m_fetched = m_fetcher->Generation();
            m_fetcher->FetchColumn(ColumnNumber());
        }
        return ZdbOperandRow::Value();
    }
    // The column's number for the current row read straight from the
    // record (no value made) while the value has not been fetched; false
    // when the fetcher cannot, and Value() is to be used.
    [[nodiscard]] bool Number(double& value, bool& isNull) const
    {
        return m_fetcher && m_fetched != m_fetcher->Generation() &&
               m_fetcher->FetchNumber(ColumnNumber(), value, isNull);
    }
    // The same for a text column's bytes.
    [[nodiscard]] bool Text(std::string_view& text, bool& isNull) const
    {
        return m_fetcher && m_fetched != m_fetcher->Generation() &&
               m_fetcher->FetchText(ColumnNumber(), text, isNull);
    }
    void SetFetcher(ZdbRowFetcher* fetcher)
    {
        m_fetcher = fetcher;
        m_fetched = 0;
    }

private:
    // The records `it` yields, sorted; null when it is unusable or fails.
    static std::unique_ptr<ZdbEvaluateSet> Records(std::unique_ptr<ZdbFILEIndexIterator> it);

    ZdbFILEColumn* m_column;
    ZdbRowFetcher* m_fetcher = nullptr; // not owned
    mutable uint64_t m_fetched = 0;     // the fetcher's generation last fetched
};

// A statement parameter; its value comes from the cursor's parameter row.
class ZdbOperandParam : public ZdbOperandRow {
    ZDB_DECLARE_CODE_TYPE(ZdbOperandParam, ZdbOperandRow)
public:
    // Takes the next number of `parameterColumns` and appends its
    // description there (VARCHAR(255), NULL allowed). `names` is the
    // cursor's ";"-separated list of parameter names.
    ZdbOperandParam(const ZdbSqlParseNode& node, const String& names,
                    const ZdbColumnsRef& parameterColumns);

    // Gives the parameter the description of `column`, keeping its name.
    void Describe(const ZdbColumn& column, const ZdbColumnsRef& parameterColumns);
};

// An operand owning its value.
class ZdbOperandValue : public ZdbOperand {
    ZDB_DECLARE_CODE_TYPE(ZdbOperandValue, ZdbOperand)
public:
    explicit ZdbOperandValue(ZdbDatabaseType type)
        : ZdbOperand(type), m_value(std::make_shared<ZdbVariable>())
    {
    }

    [[nodiscard]] ZdbVariable* Value() const override { return m_value.get(); }

protected:
    ZdbVariableRef m_value;
};

// A literal of the statement: a string (VARCHAR), a number (DOUBLE) or
// TRUE/FALSE (BIT).
class ZdbOperandConst : public ZdbOperandValue {
    ZDB_DECLARE_CODE_TYPE(ZdbOperandConst, ZdbOperandValue)
public:
    ZdbOperandConst(const ZdbSqlParseNode& node, const String& text);
};

// A value pushed by an operator.
class ZdbOperandResult : public ZdbOperandValue {
    ZDB_DECLARE_CODE_TYPE(ZdbOperandResult, ZdbOperandValue)
public:
    explicit ZdbOperandResult(ZdbDatabaseType type) : ZdbOperandValue(type) {}
    void SetValueType(ZdbDatabaseType type) { m_type = type; }
};

} // namespace qk
