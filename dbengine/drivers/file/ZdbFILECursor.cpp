// ZdbFILECursor: statement preparation: statement kind, the one table, the
// result columns, INSERT/UPDATE values, parameters, WHERE code, ORDER BY.
//
// Invariants:
//  1. After a successful PrepareImpl the table is open and described,
//     m_tableColumns holds its ZdbFILEColumn descriptions, and the WHERE
//     clause is compiled against them.
//  2. Every value of the assignment row carries in m_user the number of the
//     parameter it receives at open, or NO_PARAMETER for a literal.
//
// SELECT DISTINCT, GROUP BY and HAVING are refused (too complex), never run
// as a plain SELECT. Positioned UPDATE and DELETE (WHERE CURRENT OF) are
// refused: nothing in a file table ties them to another cursor's row, and
// running them as searched statements would change every row.
#include "dbengine/drivers/file/ZdbFILECursor.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEConnection.h"
#include "dbengine/drivers/file/ZdbFILETable.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "dbengine/drivers/file/predicate/ZdbSQLAnalyzer.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "platform/tools/Assert.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qk {

namespace {

using Rule = ZdbSqlParseNode::Rule;

// Error status with the given SQL state and the resource text for `text`, with no extra value
// text.
void SetError(ZdbStatus& status, const char* state, uint16_t text)
{
    status.Set(ZDB_ERROR, state, ZdbStatus::CreateErrorMessage(ZdbResId(text).ToString().c_str()),
               0, String());
}

// Only string, integer and approximate-number nodes count; NULL and parameters are recognised
// separately in AssignValue.
bool IsLiteralNode(const ZdbSqlParseNode& n)
{
    const ZdbSqlNodeType t = n.GetNodeType();
    return t == SQL_NODE_STRING || t == SQL_NODE_INTNUM || t == SQL_NODE_APPROXNUM;
}

// A number literal (C form), or a text the engine reads as a number (the
// language's form); false for anything else, with `d` infinite when the
// text is a number too large for a double.
bool ReadLiteralNumber(const String& text, double& d)
{
    // Cleared first, so every failure except overflow leaves a finite `d`, which callers report as
    // "not a number" rather than "out of range".
    d = 0;
    if (ZdbTools::ReadNumberLiteral(text, d))
        return true;
    // The probe only detects overflow: a text that from_chars reads whole but cannot hold, such as
    // "1e400", sets `d` to HUGE_VAL so SetAssignValue answers 22003.
    double probe = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), probe);
    if (r.ec == std::errc::result_out_of_range && r.ptr == text.data() + text.size()) {
        d = HUGE_VAL;
        return false;
    }
    // Otherwise the language's own number form is accepted, and only when the result is finite.
    return ZdbTools::ReadText(text, d) == ZdbTools::TEXT_NUMBER && std::isfinite(d);
}

// Shared by every cursor in the process, so unnamed cursors get distinct default names even when
// they are prepared on different threads.
std::atomic<uint32_t> gCursorNumber{0};

} // namespace

// ZDB_CURSOR_PARSE is always added so the statement reaches this driver as a parse tree; the
// "deleted" connect option decides m_showDeleted.
ZdbFILECursor::ZdbFILECursor(ZdbFILEConnection& connection, ZdbCursorObject object,
                             ZdbCursorType type, uint16_t options)
    : ZdbCursor(connection, object, type, uint16_t(options | ZDB_CURSOR_PARSE)),
      m_analyzer(std::make_unique<ZdbSQLAnalyzer>(*this)),
      m_showDeleted(connection.Parser().OptionBool("deleted")),
      m_tableColumns(std::make_shared<ZdbColumns>())
{
    // No sort key (NO_KEY) and ascending order (1); SetOrderbyColumn overwrites entries and
    // CloseImpl restores this state.
    m_keyColumns.fill(NO_KEY);
    m_keyDirections.fill(1);
}

ZdbFILECursor::~ZdbFILECursor()
{
    // CloseImpl gives the kept rows to the connection, so the connection must still exist when the
    // cursor is destroyed.
    CloseImpl();
}

// There is no running work to stop: Cancel only requires an open cursor and reports success.
bool ZdbFILECursor::Cancel()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.eCode = ZDB_SUCCESS;
    return true;
}

bool ZdbFILECursor::DriverTranslate()
{
    // Reset first, so any refusal below leaves the cursor with no statement kind.
    m_kind = KIND_NONE;
    const ZdbSqlParseNode* root = pParseTree.get();
    if (!root) {
        m_status.SetInvalidStatement();
        return false;
    }
    if (root->IsRule(Rule::select_statement)) {
        m_kind = KIND_SELECT;
        // DISTINCT, GROUP BY and HAVING are not carried out by the file
        // cursor: refused rather than ignored, which would answer other rows.
        static const uint16_t TOKEN_DISTINCT = ZdbSqlParser::StrToTokenID("DISTINCT");
        // A select statement keeps its quantifier at child 1 and its table expression at child 3;
        // inside the latter GROUP BY is child 2 and HAVING child 3, and an absent clause is a node
        // with no children.
        const ZdbSqlParseNode* quantifier = root->GetChild(1);
        const ZdbSqlParseNode* tableExp = root->GetChild(3);
        const ZdbSqlParseNode* groupBy = tableExp ? tableExp->GetChild(2) : nullptr;
        const ZdbSqlParseNode* having = tableExp ? tableExp->GetChild(3) : nullptr;
        if ((quantifier && quantifier->IsToken(TOKEN_DISTINCT)) || (groupBy && groupBy->Count()) ||
            (having && having->Count())) {
            m_status.SetStatementTooComplex();
            return false;
        }
    } else if (root->IsRule(Rule::insert_statement)) {
        m_kind = KIND_INSERT;
    } else if (root->IsRule(Rule::update_statement_searched)) {
        m_kind = KIND_UPDATE;
    } else if (root->IsRule(Rule::delete_statement_searched)) {
        m_kind = KIND_DELETE;
    } else if (root->IsRule(Rule::update_statement_positioned) ||
               root->IsRule(Rule::delete_statement_positioned)) {
        // Positioned UPDATE and DELETE are refused as beyond the driver, not as invalid
        // statements.
        m_status.SetDriverNotCapableError();
        return false;
    } else {
        m_status.SetInvalidStatement();
        return false;
    }
    return true;
}

// The order matters: the table must be open and described before assignments, WHERE and ORDER BY
// can resolve column names, and each step after Open runs only while the status is still good.
bool ZdbFILECursor::PrepareImpl()
{
    // A cursor prepared before starts from scratch.
    CloseImpl();
    // New empty lists and no rows, so nothing from an earlier preparation survives into this one.
    xParameterColumns = std::make_shared<ZdbColumns>();
    xResultColumns = std::make_shared<ZdbColumns>();
    xResultRow.reset();
    xParameterRow.reset();

    Translate();
    if (!StatusOk())
        return false;
    // A named cursor keeps its name; an unnamed one gets "C" plus the next counter value, e.g.
    // "C3" for the third unnamed cursor prepared in the process.
    if (m_cursorName.empty())
        m_cursorName = String("C").append(String::CreateFromUInt64(++gCursorNumber));

    String name;
    GetTableName(name, m_correlationName);
    if (!StatusOk())
        return false;

    // A connection whose table is not a file table yields null here; its status is passed on, or a
    // plain error is set when that status is good.
    auto* table = dynamic_cast<ZdbFILETable*>(m_connection.CreateTable());
    if (!table) {
        m_status = m_connection.Status();
        if (StatusOk())
            m_status.Set(ZDB_ERROR);
        return false;
    }
    m_table = table;
    // If the open fails, the table is deleted and the column list emptied, so no half-prepared
    // state remains for a later CloseImpl or fetch.
    if (!m_table->Open(name, String())) {
        m_status = m_table->Status();
        m_table->Delete();
        m_table = nullptr;
        m_tableColumns = std::make_shared<ZdbColumns>();
        return false;
    }
    // From here on m_tableColumns is the table's own description, shared rather than copied, as
    // invariant 1 requires.
    m_tableColumns = m_table->DescribedColumns();

    GetAssignValues();
    if (StatusOk())
        AnylizeSQL();
    if (StatusOk())
        DescribeParameter();
    if (StatusOk())
        BindParameter();
    // More than one column is required because column 0 is the bookmark, so a described table has
    // at least one real column.
    QK_ASSERT(!StatusOk() || (m_table && m_table->IsOpen() && m_tableColumns &&
                              m_tableColumns->Count() > 1 && m_analyzer),
              "ZdbFILECursor::PrepareImpl", "a prepared cursor has its described table (1)");
    return StatusOk();
}

// Exactly one table is accepted, and only the last part of its name is kept: a three-part name
// "s.t" (qualifier, dot, name) gives "t". Without an alias, the table name is also the correlation
// name.
void ZdbFILECursor::GetTableName(String& name, String& correlationName)
{
    name.clear();
    correlationName.clear();
    const ZdbSqlParseNode* root = pParseTree.get();
    if (!root) {
        m_status.SetInvalidStatement();
        return;
    }
    const ZdbSqlParseNode* tableName = nullptr;
    if (root->IsRule(Rule::select_statement)) {
        const ZdbSqlParseNode* tableExp = root->GetChild(3);
        const ZdbSqlParseNode* from = tableExp ? tableExp->GetChild(0) : nullptr;
        const ZdbSqlParseNode* list = from ? from->GetChild(1) : nullptr;
        if (!list) {
            m_status.SetInvalidStatement();
            return;
        }
        // Joins and lists of several tables are refused as too complex.
        if (list->Count() != 1) {
            m_status.SetStatementTooComplex();
            return;
        }
        const ZdbSqlParseNode* ref = list->GetChild(0);
        // A table_ref with two children is the table name followed by a range variable whose first
        // child, when present, is the alias.
        if (ref->IsRule(Rule::table_ref) && ref->Count() == 2) {
            tableName = ref->GetChild(0);
            const ZdbSqlParseNode* range = ref->GetChild(1);
            if (range->GetChild(0))
                correlationName = range->GetChild(0)->GetText();
        } else if (ref->IsRule(Rule::table_name)) {
            tableName = ref;
        }
    } else if (root->IsRule(Rule::insert_statement) ||
               root->IsRule(Rule::delete_statement_searched)) {
        // In INSERT and searched DELETE the table name is the third child; in searched UPDATE it
        // is the second.
        tableName = root->GetChild(2);
    } else if (root->IsRule(Rule::update_statement_searched)) {
        tableName = root->GetChild(1);
    }
    if (!tableName || !tableName->IsRule(Rule::table_name) ||
        (tableName->Count() != 1 && tableName->Count() != 3)) {
        m_status.SetInvalidStatement();
        return;
    }
    name = tableName->GetChild(tableName->Count() - 1)->GetText();
    if (correlationName.empty())
        correlationName = name;
}

// A qualified reference "x.c" must use the correlation name, so with "FROM t AS a" the reference
// "t.c" is refused. NO_KEY is returned with the status set whenever the column is not resolved.
uint16_t ZdbFILECursor::ResolveColumn(const ZdbSqlParseNode& columnRef, bool allowBookmark)
{
    String name;
    if (columnRef.Count() == 1) {
        name = columnRef.GetChild(0)->GetText();
    } else if (columnRef.Count() == 3) {
        if (columnRef.GetChild(0)->GetText() != m_correlationName) {
            SetError(m_status, "S1000", ZDB_TEXT_QUALIFIER_MISMATCH);
            return NO_KEY;
        }
        name = columnRef.GetChild(2)->GetText();
    } else {
        m_status.SetInvalidStatement();
        return NO_KEY;
    }
    const uint16_t n = m_tableColumns->ColumnNumber(name);
    if (n != ZdbColumns::NOT_FOUND)
        return n;
    // When no table column has the name, the bookmark column 0 matches ignoring case, but only if
    // `allowBookmark` is set: ORDER BY passes true and the select list false.
    const ZdbColumn* bookmark = m_tableColumns->GetObject(0);
    if (allowBookmark && bookmark && bookmark->GetName().EqualsIgnoreCase(name))
        return 0;
    SetError(m_status, "S0022", ZDB_TEXT_UNKNOWN_COLUMN);
    return NO_KEY;
}

bool ZdbFILECursor::DescribeResult()
{
    // The result columns are built once; later calls find more than one entry and only report the
    // status.
    if (xResultColumns->Count() <= 1)
        GetColumnNames();
    return StatusOk();
}

// A repeated name gets "expr" plus the next value of `generated`: "SELECT a, a" gives "a" and
// "expr1", and both lose the updatable flag. The copy's source name stays "a", so Bind still finds
// its data.
void ZdbFILECursor::AddResultColumn(const ZdbColumn& tableColumn, long& generated)
{
    std::unique_ptr<ZdbFILEColumn> column;
    const uint16_t earlier = xResultColumns->ColumnNumber(tableColumn.GetName());
    if (earlier != ZdbColumns::NOT_FOUND) {
        column = std::make_unique<ZdbFILEColumn>("expr" + String::CreateFromInt64(++generated),
                                                 tableColumn);
        column->SetFlags(uint8_t(column->GetFlags() & ~ZDB_COLUMN_UPDATABLE));
        ZdbColumn* first = xResultColumns->GetObject(earlier);
        first->SetFlags(uint8_t(first->GetFlags() & ~ZDB_COLUMN_UPDATABLE));
    } else {
        column = std::make_unique<ZdbFILEColumn>(tableColumn);
    }
    column->SetPosition(xResultColumns->Count());
    xResultColumns->Insert(std::move(column));
}

void ZdbFILECursor::GetColumnNames()
{
    const ZdbSqlParseNode* root = pParseTree.get();
    if (!root || !root->IsRule(Rule::select_statement))
        return;
    long generated = 0;
    // Every table column from 1 onward, leaving out the bookmark, in table order.
    auto addAll = [&] {
        for (uint16_t k = 1; k < m_tableColumns->Count(); ++k)
            AddResultColumn(*m_tableColumns->GetObject(k), generated);
    };
    const ZdbSqlParseNode* selection = root->GetChild(2);
    if (selection && selection->IsPunctuation("*")) {
        addAll();
    } else if (selection && selection->IsRule(Rule::scalar_exp_commalist)) {
        for (size_t i = 0; i < selection->Count() && StatusOk(); ++i) {
            const ZdbSqlParseNode* e = selection->GetChild(i);
            if (e->IsRule(Rule::column_ref)) {
                // "x.*" adds every column, but only when x is the correlation name.
                if (e->Count() == 3 && e->GetChild(2)->IsPunctuation("*")) {
                    if (e->GetChild(0)->GetText() != m_correlationName)
                        SetError(m_status, "S1000", ZDB_TEXT_QUALIFIER_MISMATCH);
                    else
                        addAll();
                    continue;
                }
                const uint16_t n = ResolveColumn(*e, false);
                if (n != NO_KEY)
                    AddResultColumn(*m_tableColumns->GetObject(n), generated);
            } else if (e->IsRule(Rule::function_ref) && e->GetChild(0) &&
                       e->GetChild(0)->GetText().EqualsIgnoreCase("COUNT") && e->GetChild(2) &&
                       e->GetChild(2)->IsPunctuation("*") && m_kind == KIND_SELECT) {
                auto column =
                    std::make_unique<ZdbFILEColumn>("COUNT(*)", ZDB_TYPE_INTEGER, 0, 0, 0);
                column->SetPosition(uint16_t(i + 1));
                xResultColumns->Insert(std::move(column));
                m_kind = KIND_COUNT;
            } else {
                // Any other expression, including other functions, arithmetic and literals, is
                // refused.
                m_status.SetStatementTooComplex();
            }
        }
    } else {
        m_status.SetInvalidStatement();
    }
    // A counting query is valid only when the list holds exactly two entries, so COUNT(*) together
    // with any other column is refused.
    if (StatusOk() && m_kind == KIND_COUNT && xResultColumns->Count() != 2)
        m_status.SetInvalidStatement();
}

// The assignment row covers every table column; each variable starts with NO_PARAMETER and is
// changed only for a parameter value, which keeps invariant 2.
void ZdbFILECursor::GetAssignValues()
{
    const ZdbSqlParseNode* root = pParseTree.get();
    if (m_kind != KIND_INSERT && m_kind != KIND_UPDATE)
        return;
    m_assignRow = std::make_shared<ZdbRow>(m_tableColumns, true);
    for (uint16_t k = 0; k < m_assignRow->Count(); ++k)
        if (ZdbVariable* v = m_assignRow->Variable(k))
            v->m_user = NO_PARAMETER;

    if (m_kind == KIND_INSERT) {
        std::vector<String> targets;
        // An explicit column list is the INSERT's fourth child; without one, values go to the
        // table columns in order, starting after the bookmark.
        const ZdbSqlParseNode* columns = root->GetChild(3);
        if (columns && columns->Count() > 0) {
            const ZdbSqlParseNode* list = columns->GetChild(1);
            for (size_t i = 0; list && i < list->Count(); ++i)
                targets.push_back(list->GetChild(i)->GetChild(0)
                                      ? list->GetChild(i)->GetChild(0)->GetText()
                                      : list->GetChild(i)->GetText());
        } else {
            for (uint16_t k = 1; k < m_tableColumns->Count(); ++k)
                targets.push_back(m_tableColumns->GetObject(k)->GetName());
        }
        const ZdbSqlParseNode* source = root->GetChild(4);
        static const uint16_t TOKEN_VALUES = ZdbSqlParser::StrToTokenID("VALUES");
        // Only a VALUES list is carried out; a query as the source (a rule node) is refused as too
        // complex, and anything else is invalid.
        if (!source || !source->GetChild(0) || !source->GetChild(0)->IsToken(TOKEN_VALUES)) {
            if (source && source->IsRule())
                m_status.SetStatementTooComplex();
            else
                m_status.SetInvalidStatement();
            return;
        }
        const ZdbSqlParseNode* values = source->GetChild(2);
        // The value count must equal the target count, e.g. "INSERT INTO t VALUES (1)" on a
        // two-column table is refused.
        if (!values || values->Count() != targets.size()) {
            m_status.SetInvalidStatement();
            return;
        }
        for (size_t i = 0; i < targets.size() && StatusOk(); ++i)
            AssignValue(targets[i], *values->GetChild(i));
        return;
    }
    // In UPDATE the SET list is the fourth child; each assignment holds its column at child 0 and
    // its value at child 2.
    const ZdbSqlParseNode* list = root->GetChild(3);
    for (size_t i = 0; list && i < list->Count() && StatusOk(); ++i) {
        const ZdbSqlParseNode* a = list->GetChild(i);
        const ZdbSqlParseNode* column = a->GetChild(0);
        const ZdbSqlParseNode* value = a->GetChild(2);
        if (!column || !column->GetChild(0) || !value) {
            m_status.SetInvalidStatement();
            return;
        }
        AssignValue(column->GetChild(0)->GetText(), *value);
    }
}

// A literal stores its text, flagged when quoted; NULL stores a null; a parameter stores a null
// that is filled at open from the parameter numbered in m_user. Expressions are refused.
void ZdbFILECursor::AssignValue(const String& column, const ZdbSqlParseNode& value)
{
    static const uint16_t TOKEN_NULL = ZdbSqlParser::StrToTokenID("NULL");
    if (IsLiteralNode(value)) {
        SetAssignValue(column, value.GetText(), false, NO_PARAMETER,
                       value.GetNodeType() == SQL_NODE_STRING);
    } else if (value.IsToken(TOKEN_NULL)) {
        SetAssignValue(column, String(), true, NO_PARAMETER);
    } else if (value.IsRule(Rule::parameter)) {
        const uint16_t k = m_tableColumns->ColumnNumber(column);
        // The parameter takes the target column's type; for an unknown column it is still
        // registered, and SetAssignValue then reports the column.
        const uint32_t n = AddParameter(
            value, k != ZdbColumns::NOT_FOUND ? m_tableColumns->GetObject(k) : nullptr);
        SetAssignValue(column, String(), true, n);
    } else {
        m_status.SetStatementTooComplex();
    }
}

void ZdbFILECursor::SetAssignValue(const String& column, const String& value, bool noValue,
                                   uint32_t parameter, bool quoted)
{
    const uint16_t k = m_tableColumns->ColumnNumber(column);
    ZdbVariable* v = k != ZdbColumns::NOT_FOUND ? m_assignRow->Variable(k) : nullptr;
    if (!v) {
        SetError(m_status, "S0022", ZDB_TEXT_UNKNOWN_COLUMN);
        return;
    }
    // Set before the value, so a parameter's number is kept even though its variable stays null
    // until open.
    v->m_user = parameter;
    if (noValue) {
        v->PutNull();
        return;
    }
    // A literal is checked as a parameter's value is: a text that is no
    // number, no date or too large for the column is refused (nothing is
    // written), never stored as 0, day 0 or cut.
    const auto refuse = [&](const char* state, uint16_t text) {
        m_status.Set(ZDB_ERROR, state,
                     ZdbStatus::CreateErrorMessage(ZdbResId(text).ToString().c_str()), 0, value);
    };
    const ZdbDatabaseType type = m_tableColumns->GetObject(k)->GetType();
    switch (type) {
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT:
    case ZDB_TYPE_INTEGER: {
        double d = 0;
        // The integer types all take a whole number within 32-bit range: "abc" gives 22018, "3.5"
        // and "1e400" give 22003, "42" stores 42.
        if (!ReadLiteralNumber(value, d))
            refuse(std::isinf(d) ? "22003" : "22018",
                   std::isinf(d) ? ZDB_TEXT_OUT_OF_RANGE : ZDB_TEXT_NOT_NUMBER);
        else if (d < INT32_MIN || d > INT32_MAX || d != std::trunc(d))
            refuse("22003", ZDB_TEXT_OUT_OF_RANGE);
        else
            v->PutLong(static_cast<int32_t>(d));
        break;
    }
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR:
    // Texts are stored as written; no length check happens here.
    case ZDB_TYPE_LONGVARCHAR: v->PutString(value); break;
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_REAL:
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE: {
        double d = 0;
        if (ReadLiteralNumber(value, d))
            v->PutDouble(d);
        else
            refuse(std::isinf(d) ? "22003" : "22018",
                   std::isinf(d) ? ZDB_TEXT_OUT_OF_RANGE : ZDB_TEXT_NOT_NUMBER);
        break;
    }
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: {
        // A date text (a time text for a time column) read as the text
        // driver reads its files; a number literal is a day number.
        double d = 0;
        const ZdbTools::TextKind kind = ZdbTools::ReadText(value, d);
        // A datetime text fits every one of these types; a date text fits all but a time column
        // and a time text all but a date column; a number fits only when unquoted, so 45000 is a
        // day number but '45000' is refused.
        const bool fits = kind == ZdbTools::TEXT_DATETIME ||
                          (kind == ZdbTools::TEXT_NUMBER && !quoted) ||
                          (kind == ZdbTools::TEXT_DATE && type != ZDB_TYPE_TIME) ||
                          (kind == ZdbTools::TEXT_TIME && type != ZDB_TYPE_DATE);
        if (fits && std::isfinite(d))
            v->PutDate(d);
        else
            refuse("22007", ZDB_TEXT_NOT_DATE);
        break;
    }
    case ZDB_TYPE_BIT:
        // Only these six exact spellings are accepted; "True" or "yes" is refused with 22018.
        if (value == "TRUE" || value == "true" || value == "1")
            v->PutBool(true);
        else if (value == "FALSE" || value == "false" || value == "0")
            v->PutBool(false);
        else
            refuse("22018", ZDB_TEXT_NOT_NUMBER);
        break;
    // Any column type not listed cannot receive a literal.
    default: m_status.SetDriverNotCapableError(); break;
    }
}

// The parameter's number is the list's count before insertion, and it is also its position. A "?"
// parameter numbered n takes token n-1 of the ';'-separated parameter names, else "?"; any other
// parameter takes the text of its second child.
uint32_t ZdbFILECursor::AddParameter(const ZdbSqlParseNode& parameter, const ZdbColumn* column)
{
    const uint16_t n = xParameterColumns->Count();
    String name;
    const ZdbSqlParseNode* first = parameter.GetChild(0);
    if (first && first->IsPunctuation("?")) {
        if (size_t(n - 1) < aParameterNames.GetTokenCount(';'))
            name = aParameterNames.GetToken(n - 1, ';');
        if (name.empty())
            name = "?";
    } else if (parameter.GetChild(1)) {
        name = parameter.GetChild(1)->GetText();
    }
    std::unique_ptr<ZdbColumn> c;
    // Only the nullable flag is copied from the column, so a parameter never carries the column's
    // other flags; without a column it is a nullable VARCHAR of 255.
    if (column)
        c = std::make_unique<ZdbColumn>(name, column->GetType(), column->GetLength(),
                                        column->GetScale(),
                                        uint8_t(column->GetFlags() & ZDB_COLUMN_NULLABLE));
    else
        c = std::make_unique<ZdbColumn>(name, ZDB_TYPE_VARCHAR, 255, 0, ZDB_COLUMN_NULLABLE);
    c->SetPosition(n);
    xParameterColumns->Insert(std::move(c));
    return n;
}

void ZdbFILECursor::AnylizeSQL()
{
    const ZdbSqlParseNode* root = pParseTree.get();
    if (!root)
        return;
    // The analyzer works on every statement kind, so DELETE and UPDATE get their WHERE code too;
    // ORDER BY is read only for SELECT.
    m_analyzer->Start(root);
    if (!StatusOk() || !root->IsRule(Rule::select_statement))
        return;
    const ZdbSqlParseNode* tableExp = root->GetChild(3);
    const ZdbSqlParseNode* orderBy = tableExp ? tableExp->GetChild(4) : nullptr;
    if (!orderBy || orderBy->Count() == 0)
        return;
    // The sort list is child 2 of the ORDER BY node; each item holds the column at child 0 and the
    // direction at child 1.
    const ZdbSqlParseNode* list = orderBy->GetChild(2);
    for (size_t i = 0; list && i < list->Count() && StatusOk(); ++i)
        SetOrderbyColumn(i, list->GetChild(i)->GetChild(0), list->GetChild(i)->GetChild(1));
}

void ZdbFILECursor::SetOrderbyColumn(size_t i, const ZdbSqlParseNode* column,
                                     const ZdbSqlParseNode* direction)
{
    // At most ZDB_MAX_SORT_KEYS keys, each a plain column reference; a position such as "ORDER BY
    // 1" or an expression is refused as too complex.
    if (i >= ZDB_MAX_SORT_KEYS || !column || !column->IsRule(Rule::column_ref)) {
        m_status.SetStatementTooComplex();
        return;
    }
    const uint16_t n = ResolveColumn(*column, true);
    if (n == NO_KEY)
        return;
    static const uint16_t TOKEN_DESC = ZdbSqlParser::StrToTokenID("DESC");
    m_keyColumns[i] = n;
    // DESC stores 0 and anything else, including no direction, stores 1.
    m_keyDirections[i] = direction && direction->IsToken(TOKEN_DESC) ? 0 : 1;
}

bool ZdbFILECursor::DescribeParameter()
{
    if (xParameterColumns->Count() > 1)
        m_analyzer->DescribeParam(xParameterColumns);
    return StatusOk();
}

void ZdbFILECursor::BindParameter()
{
    if (xParameterColumns->Count() > 1)
        xParameterRow = std::make_shared<ZdbRow>(xParameterColumns, true);
}

void ZdbFILECursor::Bind()
{
    // Binding happens once per result: skipped when the table row exists already or when there is
    // no result row.
    if (m_tableRow || !xResultRow)
        return;
    // The table row binds only the bookmark and the columns the result uses, and each result
    // variable shares the table row's variable, so fetching into the table row fills the result
    // without a copy.
    m_tableRow = std::make_shared<ZdbRow>(m_tableColumns, false);
    m_tableRow->BindVariable(0);
    xResultRow->BindVariable(0, m_tableRow->VariableRef(0));
    for (uint16_t k = 1; k < xResultColumns->Count(); ++k) {
        const auto* column = dynamic_cast<const ZdbFILEColumn*>(xResultColumns->GetObject(k));
        const uint16_t t =
            column ? m_tableColumns->ColumnNumber(column->SourceName()) : ZdbColumns::NOT_FOUND;
        // Columns without a table source, such as COUNT(*), stay unbound.
        if (t == ZdbColumns::NOT_FOUND)
            continue;
        m_tableRow->BindVariable(t);
        xResultRow->BindVariable(k, m_tableRow->VariableRef(t));
    }
}

// Nothing to undo here: the shared variables go with m_tableRow in CloseImpl.
void ZdbFILECursor::UnBind() {}

// Brings the cursor back to its constructed state, so PrepareImpl can call it first and the
// destructor can call it again.
bool ZdbFILECursor::CloseImpl()
{
    m_resultKeys.reset();
    m_preselection.reset();
    m_sortIndex.reset();
    m_keptRows.Reset();
    m_analyzer->Clean();
    m_searchRow.reset();
    m_markRow.reset();
    m_keyRow.reset();
    m_tableRow.reset();
    m_assignRow.reset();
    if (m_table) {
        m_table->Delete();
        m_table = nullptr;
    }
    // No table points at the kept rows now: their blocks serve the next sort.
    static_cast<ZdbFILEConnection&>(m_connection).PutSpareRows(m_keptRows);
    // PutSpareRows may have swapped the spare's smaller blocks into m_keptRows; this empties them
    // again.
    m_keptRows.Reset();
    m_tableColumns = std::make_shared<ZdbColumns>();
    m_keyColumns.fill(NO_KEY);
    m_keyDirections.fill(1);
    // -1 means no rows counted yet and no current row.
    m_countedRows = -1;
    m_currentIndex = -1;
    return true;
}

} // namespace qk
