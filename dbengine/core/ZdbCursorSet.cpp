// ZdbCursorSet: the key set of an emulated cursor.
//
// Invariants:
//  1. m_records holds the rows read so far in result order, each with the
//     values of the m_stored columns; the driver cursor stands on the last
//     row read. nCurrent is -1 before the first record and RecordCount()
//     after the last.
//  2. Every result column is in exactly one of m_stored and m_plain, each
//     list in result order. With a key (IsUpdatable), m_stored holds the key
//     columns and the result columns outside the base table; m_plain the
//     base table's other columns, which are always re-read. Without one,
//     m_stored holds every result column and m_plain is empty.
//  3. pPositionCursor exists only while m_plain is not empty, and is
//     prepared anew for each re-read: one parameter per non-NULL key of the
//     record read, IS NULL for the others.
//
// Work cursors live for one statement (Run hands each back to its caller).
#include "dbengine/core/ZdbCursorSet.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <climits>

namespace qk {

namespace {

// Cursor options of the work cursors: read-only without emulation for the
// re-read, no emulation and structure only for the changing statements.
constexpr uint16_t POSITION_CURSOR_OPTIONS = ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION;
constexpr uint16_t WORK_CURSOR_OPTIONS = ZDB_CURSOR_NOEMULATION | ZDB_CURSOR_STRUCTURE;

// Removes every occurrence of the quote character, not only the enclosing pair, so that the name
// can be used to open the table and compared with column qualifiers; a zero quote leaves the text
// as it is. The argument is taken by value, so the caller's string is not changed.
String Unquoted(String text, char quote)
{
    if (quote)
        text.erase(std::remove(text.begin(), text.end(), quote), text.end());
    return text;
}

} // namespace

// m_columns refers to the cursor's result columns, so the flags set here show on the cursor's
// columns. When the cursor holds no parse tree (it parses only with option 8), the connection's
// parser parses the statement just for this analysis.
ZdbCursorSet::ZdbCursorSet(ZdbCursor& cursor) : m_cursor(cursor), m_columns(cursor.xResultColumns)
{
    bool keyed = false;
    const ZdbSqlParseNode* tree = m_cursor.ParseTree();
    std::unique_ptr<ZdbSqlParseNode> own;
    // The tree parsed here is owned by `own` and is released when the constructor returns; Analyse
    // keeps only strings and column numbers taken from it.
    if (!tree) {
        if (ZdbSqlParser* parser = m_cursor.Connection().SqlParser())
            own = parser->ParseTree(m_cursor.Statement(), false);
        tree = own.get();
    }
    // No parser, a failed parse or any statement Analyse does not accept leads to the fallback,
    // where no column is a key.
    keyed = tree && Analyse(*tree);
    if (!keyed)
        FallBack();
    CheckInvariants();
}

ZdbCursorSet::~ZdbCursorSet() = default;

// Every result column from 1 on is stored and none is a key, so IsUpdatable answers false and the
// re-read cursor is dropped. Column 0 is never taken, here or anywhere else in this file.
void ZdbCursorSet::FallBack()
{
    m_stored.clear();
    m_plain.clear();
    aTable.clear();
    for (uint16_t i = 1; i < m_columns->Count(); ++i)
        m_stored.push_back({i, false});
    pPositionCursor.reset();
}

// Accepts only a select over one table that has a key, with every key column in the result and
// every selection entry a plain column reference. It returns the result of preparing the re-read
// cursor. Any other statement returns false and so falls back.
bool ZdbCursorSet::Analyse(const ZdbSqlParseNode& statement)
{
    using Node = ZdbSqlParseNode;
    ZdbConnection& conn = m_cursor.Connection();
    if (!statement.IsRule(Node::select_statement))
        return false;
    const Node* from = statement.FindRule(Node::from_clause);
    const Node* refs = from ? from->FindRule(Node::table_ref_commalist) : nullptr;
    if (!refs || refs->Count() == 0)
        return false;
    // More than one table is the only rejection that also marks the owning cursor as not
    // updatable. The other rejections leave that flag as it is.
    if (refs->Count() > 1) {
        m_cursor.bUpdatable = false;
        return false;
    }
    const Node* first = refs->GetChild(0);
    // The single reference is either the table name itself or a table_ref that holds the name and,
    // possibly, a range variable.
    const Node* nameNode =
        first->IsRule(Node::table_name) ? first : first->FindRule(Node::table_name);
    const Node* rangeNode =
        first->IsRule(Node::table_ref) ? first->FindRule(Node::range_variable) : nullptr;
    if (!nameNode)
        return false;
    String name, range;
    nameNode->ParseNodeToStr(name, conn, false);
    name = Unquoted(name, conn.GetIdentifierQuote());
    if (rangeNode)
        range = Unquoted(rangeNode->GetChild(0) ? rangeNode->GetChild(0)->GetText() : String(),
                         conn.GetIdentifierQuote());
    if (name.empty())
        return false;

    // The table is opened only to read its column descriptions. The guard deletes it on every
    // return path below.
    ZdbTable* table = conn.CreateTable();
    if (!table)
        return false;
    struct TableGuard {
        ZdbTable* t;
        ~TableGuard() { t->Delete(); }
    } guard{table};
    if (!table->Open(name, String()))
        return false;
    const ZdbColumns& tableColumns = *table->Columns();
    bool hasKey = false;
    // A key column missing from the result would leave no way to find a row again, so the
    // statement falls back.
    for (uint16_t i = 1; i < tableColumns.Count(); ++i) {
        if (!tableColumns[i]->IsKey())
            continue;
        hasKey = true;
        if (m_columns->ColumnNumber(tableColumns[i]->GetName()) == ZdbColumns::NOT_FOUND)
            return false;
    }
    if (!hasKey)
        return false;

    // Indexed by result column number. A mark left at 0 means the column is outside the base
    // table: it is stored, but not as a key.
    std::vector<uint8_t> marks(m_columns->Count(), 0);
    // Classifies result column i by table column i, which matches the column order that "*"
    // produces. A missing table column counts as plain.
    auto markAll = [&] {
        for (uint16_t i = 1; i < m_columns->Count(); ++i) {
            const ZdbColumn* t = tableColumns[i];
            marks[i] = t && t->IsKey() ? ZDB_COLUMN_KEY : ZDB_COLUMN_PLAIN;
        }
    };
    // The selection is taken from the statement's third child: either "*" or a list of scalar
    // expressions.
    const Node* selection = statement.GetChild(2);
    if (selection && selection->IsPunctuation("*")) {
        markAll();
    } else if (selection && selection->IsRule(Node::scalar_exp_commalist)) {
        for (size_t e = 0; e < selection->Count(); ++e) {
            const Node* entry = selection->GetChild(e);
            // An entry is either an unqualified column (one child) or qualifier, dot and column
            // (three children). An expression, function or literal rejects the whole statement.
            if (!entry->IsRule(Node::column_ref) || (entry->Count() != 1 && entry->Count() != 3))
                return false;
            if (entry->Count() == 3) {
                // A qualifier names the range variable, or the table when
                // the statement gives none.
                const String qualifier = entry->GetChild(0)->GetText();
                const String& expected = range.empty() ? name : range;
                // An entry under another qualifier keeps mark 0 and so is stored without being a
                // key.
                if (!qualifier.EqualsIgnoreCase(expected))
                    continue;
            }
            const String column = entry->GetChild(entry->Count() - 1)->GetText();
            if (column == "*") {
                markAll();
                continue;
            }
            // Entries are matched to result columns by name. A name that does not appear in the
            // result is skipped.
            const uint16_t n = m_columns->ColumnNumber(column);
            if (n == ZdbColumns::NOT_FOUND)
                continue;
            const uint16_t t = tableColumns.ColumnNumber(column);
            // A column the table knows becomes a key or is re-read; a column it does not know
            // keeps mark 0.
            marks[n] = t != ZdbColumns::NOT_FOUND && tableColumns[t]->IsKey() ? ZDB_COLUMN_KEY
                                                                              : ZDB_COLUMN_PLAIN;
        }
    } else {
        return false;
    }

    // A key column named through a qualifier we do not take leaves no key
    // to find a row by: such a statement falls back.
    if (std::find(marks.begin(), marks.end(), ZDB_COLUMN_KEY) == marks.end())
        return false;
    m_stored.clear();
    m_plain.clear();
    // Builds both lists in result order, which is what invariant 2 requires. The mark is also ORed
    // into each column's flags.
    for (uint16_t i = 1; i < m_columns->Count(); ++i) {
        ZdbColumn* c = (*m_columns)[i];
        c->SetFlags(uint8_t(c->GetFlags() | marks[i]));
        if (marks[i] == ZDB_COLUMN_PLAIN)
            m_plain.push_back(i);
        else
            m_stored.push_back({i, marks[i] == ZDB_COLUMN_KEY});
    }
    // The quoted name is used in every statement built below.
    aTable = conn.QuoteTableName(name);
    // With no record, every key column becomes a parameter of the first preparation.
    return PrepareCursor(nullptr);
}

// Compiled only with QK_ENABLE_ASSERTS. It walks both lists in step with the result columns, so a
// column listed twice, listed out of order or listed in neither list fails.
void ZdbCursorSet::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    // Once per statement, over its result columns.
    size_t stored = 0, plain = 0;
    bool key = false;
    for (uint16_t i = 1; i < m_columns->Count(); ++i) {
        const bool inStored = stored < m_stored.size() && m_stored[stored].column == i;
        const bool inPlain = plain < m_plain.size() && m_plain[plain] == i;
        QK_ASSERT(inStored != inPlain, "ZdbCursorSet::CheckInvariants",
                  "every result column is stored or re-read, in result order (2)");
        if (inStored)
            key = key || m_stored[stored++].key;
        else
            ++plain;
    }
    QK_ASSERT(stored == m_stored.size() && plain == m_plain.size(), "ZdbCursorSet::CheckInvariants",
              "the lists hold result columns only (2)");
    QK_ASSERT(m_plain.empty() || key, "ZdbCursorSet::CheckInvariants",
              "columns are re-read only by a stored key (2)");
    QK_ASSERT(!pPositionCursor || !m_plain.empty(), "ZdbCursorSet::CheckInvariants",
              "the re-read cursor exists only for columns to re-read (3)");
#endif
}

// True when plain columns are re-read or any stored column is a key. After FallBack both
// conditions are false.
bool ZdbCursorSet::IsUpdatable() const
{
    if (pPositionCursor)
        return true;
    for (const Stored& s : m_stored)
        if (s.key)
            return true;
    return false;
}

String ZdbCursorSet::Quote(uint16_t column) const
{
    return m_cursor.Connection().IdentifierQuotation((*m_columns)[column]->GetName());
}

// Writes one condition per stored key, joined by AND. A NULL key becomes IS NULL, because "= ?"
// never matches NULL. For example, id 5 and a NULL sub give `"id" = ? AND "sub" IS NULL`.
// record[i] belongs to m_stored[i]. Returns false when no key was written, so callers can refuse
// the statement.
bool ZdbCursorSet::AppendWhere(String& sql, const Record& record) const
{
    bool any = false;
    for (size_t i = 0; i < m_stored.size(); ++i) {
        if (!m_stored[i].key)
            continue;
        if (any)
            sql += " AND ";
        sql += Quote(m_stored[i].column);
        sql += record[i].nType == ZBX_NULL ? " IS NULL" : " = ?";
        any = true;
    }
    return any;
}

// Builds SELECT <plain columns> FROM <table> WHERE <keys>. The re-read cursor is reused by closing
// it, or created once. Parameters are added only for key columns whose value in the record is not
// NULL, so that they match the "?" marks that AppendWhere wrote.
bool ZdbCursorSet::PrepareCursor(const Record* record)
{
    if (m_plain.empty())
        return true;
    String sql = "SELECT ";
    for (size_t i = 0; i < m_plain.size(); ++i) {
        if (i > 0)
            sql += ",";
        sql += Quote(m_plain[i]);
    }
    sql += " FROM " + aTable + " WHERE ";
    Record none(m_stored.size());
    AppendWhere(sql, record ? *record : none);

    if (pPositionCursor) {
        pPositionCursor->Close();
    } else {
        pPositionCursor.reset(m_cursor.Connection().CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0,
                                                                 POSITION_CURSOR_OPTIONS));
        if (!pPositionCursor)
            return false;
    }
    // Each copy takes the next position: with the parameter columns starting at a count of 1, the
    // first key becomes parameter 1. Parameter order follows m_stored, the same order used by
    // AppendWhere and by FetchPositioned's binding.
    ZdbColumns& params = *pPositionCursor->xParameterColumns;
    for (size_t i = 0; i < m_stored.size(); ++i) {
        if (!m_stored[i].key || (record && (*record)[i].nType == ZBX_NULL))
            continue;
        auto copy = std::make_unique<ZdbColumn>(*(*m_columns)[m_stored[i].column]);
        copy->SetPosition(params.Count());
        params.Insert(std::move(copy));
    }
    // Keys become updatable unless the data source generates them. Re-read columns are always
    // updatable.
    for (const Stored& s : m_stored) {
        ZdbColumn* c = (*m_columns)[s.column];
        if (s.key && !(c->GetFlags() & ZDB_COLUMN_AUTOINCREMENT))
            c->SetFlags(uint8_t(c->GetFlags() | ZDB_COLUMN_UPDATABLE));
    }
    for (uint16_t p : m_plain)
        (*m_columns)[p]->SetFlags(uint8_t((*m_columns)[p]->GetFlags() | ZDB_COLUMN_UPDATABLE));
    pPositionCursor->xParameterRow =
        std::make_shared<ZdbRow>(pPositionCursor->xParameterColumns, true);
    return pPositionCursor->Prepare(sql);
}

// record[i] receives the value of result column m_stored[i].column.
ZdbCursorSet::Record ZdbCursorSet::PutRow(const ZdbRow& row) const
{
    Record record(m_stored.size());
    for (size_t i = 0; i < m_stored.size(); ++i)
        row.GetValue(m_stored[i].column, record[i]);
    return record;
}

// Empty values are written as NULL. The modified mark is cleared so that restored values are not
// sent as changes by a later UpdateRow.
void ZdbCursorSet::GetRow(const Record& record, ZdbRow& row) const
{
    for (size_t i = 0; i < m_stored.size(); ++i) {
        ZdbVariable* v = row.BindVariable(m_stored[i].column);
        if (!v)
            continue;
        if (record[i].nType == ZBX_EMPTY)
            v->PutNull();
        else
            v->Put(record[i]);
        v->SetModified(false);
    }
}

// Reads driver rows forward, appending each record and its mode, until index target exists or the
// driver has no more rows. After the driver reports no more rows, m_allRead stops all further
// reads. For example, with 3 records and target 4, two more rows are read. The loop stops right
// after reading index target, so the driver's result row then holds that row.
bool ZdbCursorSet::ReadUpTo(long target)
{
    while (!m_allRead && RecordCount() <= target) {
        ZdbCursor::ZdbCursorMode mode = ZdbCursor::MODE_ON_ROW;
        if (!m_cursor.MoveImpl(ZDB_POS_NEXT, 1, mode)) {
            m_allRead = true;
            break;
        }
        m_records.push_back(PutRow(*m_cursor.ResultRow()));
        m_modes.push_back(mode);
    }
    return RecordCount() > target;
}

// Restores the stored values of record nCurrent into the result row, then re-reads the plain
// columns by key. The cursor is prepared again each time because NULL keys change the WHERE text
// and the number of parameters. Returns false when no row matches.
bool ZdbCursorSet::FetchPositioned()
{
    m_cursor.m_status.Clear();
    const Record& record = m_records[size_t(nCurrent)];
    ZdbRow& row = *m_cursor.ResultRow();
    GetRow(record, row);
    if (m_plain.empty())
        return true;
    if (!PrepareCursor(&record)) {
        m_cursor.m_status =
            pPositionCursor ? pPositionCursor->Status() : m_cursor.Connection().Status();
        return false;
    }
    ZdbRow& params = *pPositionCursor->xParameterRow;
    uint16_t p = 1;
    for (size_t i = 0; i < m_stored.size(); ++i)
        if (m_stored[i].key && record[i].nType != ZBX_NULL)
            params.BindVariable(p++)->Put(record[i]);
    QK_ASSERT(p == pPositionCursor->xParameterColumns->Count(), "ZdbCursorSet::FetchPositioned",
              "the re-read takes one parameter per non-NULL key of its record (3)");
    if (!pPositionCursor->Open()) {
        m_cursor.m_status = pPositionCursor->Status();
        return false;
    }
    const ZdbRowRef& found = pPositionCursor->CurrentRow();
    if (!found) {
        // The row is gone from the data source.
        return false;
    }
    for (size_t i = 0; i < m_plain.size(); ++i) {
        ZbxValues v;
        // Column i + 1 of the re-read is m_plain[i], because the SELECT lists them in that order.
        found->GetValue(uint16_t(i + 1), v);
        ZdbVariable* target = row.BindVariable(m_plain[i]);
        if (v.nType == ZBX_EMPTY)
            target->PutNull();
        else
            target->Put(v);
        target->SetModified(false);
    }
    return true;
}

// Turns the move into a record index and reads ahead only when the index has not been read yet.
// For example, ABSOLUTE 1 gives index 0, and LAST reads every row and gives count - 1. BOOKMARK
// always fails and leaves the position unchanged.
bool ZdbCursorSet::Fetch(ZdbCursorPosition pos, long n, ZdbCursor::ZdbCursorMode& mode)
{
    const long old = nCurrent;
    long target = nCurrent;
    bool forward = true;
    switch (pos) {
    case ZDB_POS_NEXT: target = nCurrent + 1; break;
    case ZDB_POS_PRIOR:
        target = nCurrent < 0 ? nCurrent : nCurrent - 1;
        forward = false;
        break;
    case ZDB_POS_FIRST:
        target = 0;
        forward = false;
        break;
    case ZDB_POS_LAST:
        ReadUpTo(LONG_MAX - 1);
        target = RecordCount() - 1;
        break;
    case ZDB_POS_RELATIVE:
        target = nCurrent + n;
        forward = n > 0;
        break;
    case ZDB_POS_ABSOLUTE:
        target = n - 1;
        forward = n > 0;
        break;
    case ZDB_POS_BOOKMARK: break;
    }
    // The driver's own "no row" status is the normal end of a read; a move
    // outside the rows answers status 12 itself.
    const long known = RecordCount();
    // A failed forward move stands after the last record and a failed backward move before the
    // first; a cursor already before the first record stays there. For example, at index 2 of 5,
    // RELATIVE -4 gives target -2, which fails and leaves index -1.
    bool ok = pos != ZDB_POS_BOOKMARK && target >= 0;
    if (ok && target >= known)
        ok = ReadUpTo(target);
    if (!ok) {
        m_cursor.m_status.eCode = ZDB_NO_DATA;
        if (pos == ZDB_POS_BOOKMARK || old == -1)
            nCurrent = old;
        else
            nCurrent = forward ? RecordCount() : -1;
        return false;
    }
    m_cursor.m_status.Clear();
    nCurrent = target;
    QK_ASSERT(nCurrent >= 0 && nCurrent < RecordCount(), "ZdbCursorSet::Fetch",
              "a row moved to is a record read (1)");
    // When target is at or beyond `known`, the row was just read and the result row already holds
    // it. Rows read earlier must be fetched again by their key.
    if (target >= known) {
        // Just read from the driver: the result row holds it already.
        mode = m_modes[size_t(target)];
        return true;
    }
    // A row that can no longer be found by its key shows as deleted.
    mode = FetchPositioned() ? m_modes[size_t(target)] : ZdbCursor::MODE_NO_ROW;
    return true;
}

// Collects column number and value for each modified variable of the result row, in column order.
// These pairs give both the SET/INSERT columns and their parameters.
std::vector<std::pair<uint16_t, ZbxValues>> ZdbCursorSet::ModifiedValues() const
{
    std::vector<std::pair<uint16_t, ZbxValues>> out;
    const ZdbRow& row = *m_cursor.ResultRow();
    for (uint16_t i = 1; i < row.Count(); ++i) {
        const ZdbVariable* v = row.Variable(i);
        if (v && v->IsModified()) {
            ZbxValues value;
            v->Get(value);
            out.emplace_back(i, value);
        }
    }
    return out;
}

// Returns only the non-NULL keys, in m_stored order, which is the order of the "= ?" marks that
// AppendWhere writes.
std::vector<std::pair<uint16_t, ZbxValues>> ZdbCursorSet::KeyValues(const Record& record) const
{
    std::vector<std::pair<uint16_t, ZbxValues>> out;
    for (size_t i = 0; i < m_stored.size(); ++i)
        if (m_stored[i].key && record[i].nType != ZBX_NULL)
            out.emplace_back(m_stored[i].column, record[i]);
    return out;
}

// Parameter columns are copied from the result columns named in params and bound in the order of
// params, which must match the order of the "?" marks in sql. touched is the affected row count
// when the driver knows it, otherwise -1. On failure the work cursor's status is copied to the
// owning cursor and nullptr is returned.
ZdbCursorSet::CursorPtr ZdbCursorSet::Run(const String& sql,
                                          const std::vector<std::pair<uint16_t, ZbxValues>>& params,
                                          long& touched)
{
    touched = -1;
    CursorPtr work(
        m_cursor.Connection().CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, WORK_CURSOR_OPTIONS));
    if (!work) {
        m_cursor.m_status = m_cursor.Connection().Status();
        return nullptr;
    }
    ZdbColumns& columns = *work->xParameterColumns;
    for (const auto& [column, value] : params) {
        auto copy = std::make_unique<ZdbColumn>(*(*m_columns)[column]);
        copy->SetPosition(columns.Count());
        columns.Insert(std::move(copy));
    }
    if (!work->Prepare(sql)) {
        m_cursor.m_status = work->Status();
        return nullptr;
    }
    work->xParameterRow = std::make_shared<ZdbRow>(work->xParameterColumns, true);
    for (size_t i = 0; i < params.size(); ++i)
        work->xParameterRow->BindVariable(uint16_t(i + 1))->Put(params[i].second);
    if (!work->Open()) {
        m_cursor.m_status = work->Status();
        return nullptr;
    }
    if (work->IsRowCountKnown())
        touched = work->GetRowCount();
    return work;
}

// An unknown count (-1) is accepted. Any other count than 1 puts an error status on the owning
// cursor, with the count written in place of "#".
bool ZdbCursorSet::CheckTouched(long touched)
{
    // A key that is not unique in the data source, or a row changed or
    // deleted by someone else, makes the statement touch another number of
    // rows than the one meant: never a silent success.
    if (touched < 0 || touched == 1)
        return true;
    String text = ZdbResId(ZDB_TEXT_KEY_TOUCHED_ROWS);
    text.SearchAndReplace("#", String::CreateFromInt64(touched));
    m_cursor.m_status.Set(ZDB_ERROR, "01001", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                          String());
    return false;
}

// Inserts only the modified columns; with none modified, or with no table, it returns false and
// sets no status. For example, with autoincrement id and a changed name, it runs `INSERT INTO "T"
// ("name") VALUES (?)` and then `SELECT MAX ("id") FROM "T"` on the same work cursor to fill the
// record's generated key. The new record goes to the end of the set and nCurrent does not move.
bool ZdbCursorSet::InsertRow()
{
    const auto modified = ModifiedValues();
    if (modified.empty() || aTable.empty())
        return false;
    String names, marks;
    for (size_t i = 0; i < modified.size(); ++i) {
        if (i > 0) {
            names += ",";
            marks += ",";
        }
        names += Quote(modified[i].first);
        marks += "?";
    }
    long touched = 0;
    CursorPtr work = Run("INSERT INTO " + aTable + " (" + names + ")" + " VALUES (" + marks + ")",
                         modified, touched);
    if (!work)
        return false;
    Record record = PutRow(*m_cursor.ResultRow());
    work->Close();

    String keys;
    std::vector<size_t> generated;
    for (size_t i = 0; i < m_stored.size(); ++i) {
        const ZdbColumn* c = (*m_columns)[m_stored[i].column];
        if (m_stored[i].key && (c->GetFlags() & ZDB_COLUMN_AUTOINCREMENT)) {
            if (!generated.empty())
                keys += ",";
            keys += "MAX (" + Quote(m_stored[i].column) + ")";
            generated.push_back(i);
        }
    }
    if (!generated.empty()) {
        if (!work->Open("SELECT " + keys + " FROM " + aTable) || !work->CurrentRow()) {
            m_cursor.m_status = work->Status();
            return false;
        }
        for (size_t g = 0; g < generated.size(); ++g)
            work->CurrentRow()->GetValue(uint16_t(g + 1), record[generated[g]]);
    }
    m_records.push_back(std::move(record));
    m_modes.push_back(ZdbCursor::MODE_ON_ROW);
    return true;
}

// The current position must be a record. Nothing modified means success without running a
// statement. Parameters are the modified values followed by the key values, matching SET then
// WHERE.
bool ZdbCursorSet::UpdateRow()
{
    if (nCurrent < 0 || nCurrent >= RecordCount())
        return false;
    Record& record = m_records[size_t(nCurrent)];
    const auto modified = ModifiedValues();
    if (modified.empty())
        return true;
    String sql = "UPDATE " + aTable + " SET ";
    for (size_t i = 0; i < modified.size(); ++i) {
        if (i > 0)
            sql += ",";
        sql += Quote(modified[i].first) + " = " + "?";
    }
    sql += " WHERE ";
    if (aTable.empty() || !AppendWhere(sql, record)) {
        // With no table or no key, the row cannot be addressed, so the cursor reports that the
        // driver is not capable.
        m_cursor.m_status.SetDriverNotCapableError();
        return false;
    }
    auto params = modified;
    for (auto& key : KeyValues(record))
        params.push_back(std::move(key));
    long touched = 0;
    if (!Run(sql, params, touched) || !CheckTouched(touched))
        return false;
    // A changed key must still find the row.
    for (size_t i = 0; i < m_stored.size(); ++i)
        for (const auto& [column, value] : modified)
            if (m_stored[i].key && m_stored[i].column == column)
                record[i] = value;
    return true;
}

// A row already flagged as deleted is only dropped from the set, without running any statement.
bool ZdbCursorSet::DeleteRow()
{
    if (nCurrent < 0 || nCurrent >= RecordCount())
        return false;
    // Stepping nCurrent back makes the next NEXT land on the row that followed. For example,
    // deleting index 3 leaves index 2, and NEXT then reaches the former index 4.
    auto drop = [this] {
        m_records.erase(m_records.begin() + nCurrent);
        m_modes.erase(m_modes.begin() + nCurrent);
        --nCurrent;
    };
    if (m_cursor.ResultRow() && m_cursor.ResultRow()->bDeleted) {
        drop();
        return true;
    }
    const Record& record = m_records[size_t(nCurrent)];
    String sql = "DELETE FROM " + aTable + " WHERE ";
    if (aTable.empty() || !AppendWhere(sql, record)) {
        m_cursor.m_status.SetDriverNotCapableError();
        return false;
    }
    long touched = 0;
    if (!Run(sql, KeyValues(record), touched) || !CheckTouched(touched))
        return false;
    drop();
    return true;
}

} // namespace qk
