// ZdbCursorSet: the key set of an emulated cursor.
//
// Invariants:
//  1. aRecords holds the rows read so far in result order, each with the
//     values of the aStored columns; the driver cursor stands on the last
//     row read. nCurrent is -1 before the first record and RecordCount()
//     after the last.
//  2. With a key (IsUpdatable), aStored holds the key columns and the
//     result columns outside the base table; aPlain the base table's other
//     columns, which are always re-read. Without one, aStored holds every
//     result column and aPlain is empty.
//  3. Work cursors live for one statement; pPositionCursor is re-prepared
//     for each re-read, so its IS NULL tests fit the record read.
#include "dbengine/core/ZdbCursorSet.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"

#include <climits>

namespace qk {

namespace {

// Cursor options of the work cursors: read-only without emulation for the
// re-read, no emulation and structure only for the changing statements.
constexpr uint16_t POSITION_CURSOR_OPTIONS = ZDB_CURSOR_READONLY | ZDB_CURSOR_NOEMULATION;
constexpr uint16_t WORK_CURSOR_OPTIONS = ZDB_CURSOR_NOEMULATION | ZDB_CURSOR_STRUCTURE;
constexpr uint16_t TEXT_WRONG_ROW_COUNT = 10060;

String Unquoted(String text, char quote)
{
    if (quote)
        text.erase(std::remove(text.begin(), text.end(), quote), text.end());
    return text;
}

} // namespace

ZdbCursorSet::ZdbCursorSet(ZdbCursor& cursor) : rCursor(cursor), xColumns(cursor.xResultColumns)
{
    bool keyed = false;
    const ZdbSqlParseNode* tree = rCursor.ParseTree();
    std::unique_ptr<ZdbSqlParseNode> own;
    if (!tree) {
        if (ZdbSqlParser* parser = rCursor.Connection().SqlParser())
            own = parser->ParseTree(rCursor.Statement(), false);
        tree = own.get();
    }
    keyed = tree && Analyse(*tree);
    if (!keyed)
        FallBack();
}

ZdbCursorSet::~ZdbCursorSet() = default;

void ZdbCursorSet::FallBack()
{
    aStored.clear();
    aPlain.clear();
    aTable.clear();
    for (uint16_t i = 1; i < xColumns->Count(); ++i)
        aStored.push_back({i, false});
    pPositionCursor.reset();
}

bool ZdbCursorSet::Analyse(const ZdbSqlParseNode& statement)
{
    using Node = ZdbSqlParseNode;
    ZdbConnection& conn = rCursor.Connection();
    if (!statement.IsRule(Node::select_statement))
        return false;
    const Node* from = statement.FindRule(Node::from_clause);
    const Node* refs = from ? from->FindRule(Node::table_ref_commalist) : nullptr;
    if (!refs || refs->Count() == 0)
        return false;
    if (refs->Count() > 1) {
        rCursor.bUpdatable = false;
        return false;
    }
    const Node* first = refs->GetChild(0);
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
    for (uint16_t i = 1; i < tableColumns.Count(); ++i) {
        if (!tableColumns[i]->IsKey())
            continue;
        hasKey = true;
        if (xColumns->ColumnNumber(tableColumns[i]->GetName()) == ZdbColumns::NOT_FOUND)
            return false;
    }
    if (!hasKey)
        return false;

    std::vector<uint8_t> marks(xColumns->Count(), 0);
    auto markAll = [&] {
        for (uint16_t i = 1; i < xColumns->Count(); ++i) {
            const ZdbColumn* t = tableColumns[i];
            marks[i] = t && t->IsKey() ? ZDB_COLUMN_KEY : ZDB_COLUMN_PLAIN;
        }
    };
    const Node* selection = statement.GetChild(2);
    if (selection && selection->IsPunctuation("*")) {
        markAll();
    } else if (selection && selection->IsRule(Node::scalar_exp_commalist)) {
        for (size_t e = 0; e < selection->Count(); ++e) {
            const Node* entry = selection->GetChild(e);
            if (!entry->IsRule(Node::column_ref) || (entry->Count() != 1 && entry->Count() != 3))
                return false;
            if (entry->Count() == 3) {
                // A qualifier names the range variable, or the table when
                // the statement gives none.
                const String qualifier = entry->GetChild(0)->GetText();
                const String& expected = range.empty() ? name : range;
                if (!qualifier.EqualsIgnoreCase(expected))
                    continue;
            }
            const String column = entry->GetChild(entry->Count() - 1)->GetText();
            if (column == "*") {
                markAll();
                continue;
            }
            const uint16_t n = xColumns->ColumnNumber(column);
            if (n == ZdbColumns::NOT_FOUND)
                continue;
            const uint16_t t = tableColumns.ColumnNumber(column);
            marks[n] = t != ZdbColumns::NOT_FOUND && tableColumns[t]->IsKey() ? ZDB_COLUMN_KEY
                                                                              : ZDB_COLUMN_PLAIN;
        }
    } else {
        return false;
    }

    aStored.clear();
    aPlain.clear();
    for (uint16_t i = 1; i < xColumns->Count(); ++i) {
        ZdbColumn* c = (*xColumns)[i];
        c->SetFlags(uint8_t(c->GetFlags() | marks[i]));
        if (marks[i] == ZDB_COLUMN_PLAIN)
            aPlain.push_back(i);
        else
            aStored.push_back({i, marks[i] == ZDB_COLUMN_KEY});
    }
    aTable = conn.QuoteTableName(name);
    return PrepareCursor(nullptr);
}

bool ZdbCursorSet::IsUpdatable() const
{
    if (pPositionCursor)
        return true;
    for (const Stored& s : aStored)
        if (s.bKey)
            return true;
    return false;
}

String ZdbCursorSet::Quote(uint16_t column) const
{
    return rCursor.Connection().IdentifierQuotation((*xColumns)[column]->GetName());
}

bool ZdbCursorSet::AppendWhere(String& sql, const Record& record) const
{
    bool any = false;
    for (size_t i = 0; i < aStored.size(); ++i) {
        if (!aStored[i].bKey)
            continue;
        if (any)
            sql += " AND ";
        sql += Quote(aStored[i].nColumn);
        sql += record[i].nType == ZBX_NULL ? " IS NULL" : " = ?";
        any = true;
    }
    return any;
}

bool ZdbCursorSet::PrepareCursor(const Record* record)
{
    if (aPlain.empty())
        return true;
    String sql = "SELECT ";
    for (size_t i = 0; i < aPlain.size(); ++i) {
        if (i > 0)
            sql += ",";
        sql += Quote(aPlain[i]);
    }
    sql += " FROM " + aTable + " WHERE ";
    Record none(aStored.size());
    AppendWhere(sql, record ? *record : none);

    if (pPositionCursor) {
        pPositionCursor->Close();
    } else {
        pPositionCursor.reset(
            rCursor.Connection().CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, POSITION_CURSOR_OPTIONS));
        if (!pPositionCursor)
            return false;
    }
    ZdbColumns& params = *pPositionCursor->xParameterColumns;
    for (size_t i = 0; i < aStored.size(); ++i) {
        if (!aStored[i].bKey || (record && (*record)[i].nType == ZBX_NULL))
            continue;
        auto copy = std::make_unique<ZdbColumn>(*(*xColumns)[aStored[i].nColumn]);
        copy->SetPosition(params.Count());
        params.Insert(std::move(copy));
    }
    for (const Stored& s : aStored) {
        ZdbColumn* c = (*xColumns)[s.nColumn];
        if (s.bKey && !(c->GetFlags() & ZDB_COLUMN_AUTOINCREMENT))
            c->SetFlags(uint8_t(c->GetFlags() | ZDB_COLUMN_UPDATABLE));
    }
    for (uint16_t p : aPlain)
        (*xColumns)[p]->SetFlags(uint8_t((*xColumns)[p]->GetFlags() | ZDB_COLUMN_UPDATABLE));
    pPositionCursor->xParameterRow =
        std::make_shared<ZdbRow>(pPositionCursor->xParameterColumns, true);
    return pPositionCursor->Prepare(sql);
}

ZdbCursorSet::Record ZdbCursorSet::PutRow(const ZdbRow& row) const
{
    Record record(aStored.size());
    for (size_t i = 0; i < aStored.size(); ++i)
        row.GetValue(aStored[i].nColumn, record[i]);
    return record;
}

void ZdbCursorSet::GetRow(const Record& record, ZdbRow& row) const
{
    for (size_t i = 0; i < aStored.size(); ++i) {
        ZdbVariable* v = row.BindVariable(aStored[i].nColumn);
        if (!v)
            continue;
        if (record[i].nType == ZBX_EMPTY)
            v->PutNull();
        else
            v->Put(record[i]);
        v->SetModified(false);
    }
}

bool ZdbCursorSet::ReadUpTo(long target)
{
    while (!bAllRead && RecordCount() <= target) {
        ZdbCursor::ZdbCursorMode mode = ZdbCursor::MODE_ON_ROW;
        if (!rCursor.MoveImpl(ZDB_POS_NEXT, 1, mode)) {
            bAllRead = true;
            break;
        }
        aRecords.push_back(PutRow(*rCursor.ResultRow()));
        aModes.push_back(mode);
    }
    return RecordCount() > target;
}

bool ZdbCursorSet::FetchPositioned()
{
    rCursor.aStatus.eCode = ZDB_SUCCESS;
    const Record& record = aRecords[size_t(nCurrent)];
    ZdbRow& row = *rCursor.ResultRow();
    GetRow(record, row);
    if (aPlain.empty())
        return true;
    if (!PrepareCursor(&record)) {
        rCursor.aStatus =
            pPositionCursor ? pPositionCursor->Status() : rCursor.Connection().Status();
        return false;
    }
    ZdbRow& params = *pPositionCursor->xParameterRow;
    uint16_t p = 1;
    for (size_t i = 0; i < aStored.size(); ++i)
        if (aStored[i].bKey && record[i].nType != ZBX_NULL)
            params.BindVariable(p++)->Put(record[i]);
    if (!pPositionCursor->Open()) {
        rCursor.aStatus = pPositionCursor->Status();
        return false;
    }
    const ZdbRowRef& found = pPositionCursor->CurrentRow();
    if (!found) {
        // The row is gone from the data source.
        return false;
    }
    for (size_t i = 0; i < aPlain.size(); ++i) {
        ZbxValues v;
        found->GetValue(uint16_t(i + 1), v);
        ZdbVariable* target = row.BindVariable(aPlain[i]);
        if (v.nType == ZBX_EMPTY)
            target->PutNull();
        else
            target->Put(v);
        target->SetModified(false);
    }
    return true;
}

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
    bool ok = pos != ZDB_POS_BOOKMARK && target >= 0;
    if (ok && target >= known)
        ok = ReadUpTo(target);
    if (!ok) {
        rCursor.aStatus.eCode = ZDB_NO_DATA;
        if (pos == ZDB_POS_BOOKMARK || old == -1)
            nCurrent = old;
        else
            nCurrent = forward ? RecordCount() : -1;
        return false;
    }
    rCursor.aStatus.eCode = ZDB_SUCCESS;
    nCurrent = target;
    if (target >= known) {
        // Just read from the driver: the result row holds it already.
        mode = aModes[size_t(target)];
        return true;
    }
    // A row that can no longer be found by its key shows as deleted.
    mode = FetchPositioned() ? aModes[size_t(target)] : ZdbCursor::MODE_NO_ROW;
    return true;
}

std::vector<std::pair<uint16_t, ZbxValues>> ZdbCursorSet::ModifiedValues() const
{
    std::vector<std::pair<uint16_t, ZbxValues>> out;
    const ZdbRow& row = *rCursor.ResultRow();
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

std::vector<std::pair<uint16_t, ZbxValues>> ZdbCursorSet::KeyValues(const Record& record) const
{
    std::vector<std::pair<uint16_t, ZbxValues>> out;
    for (size_t i = 0; i < aStored.size(); ++i)
        if (aStored[i].bKey && record[i].nType != ZBX_NULL)
            out.emplace_back(aStored[i].nColumn, record[i]);
    return out;
}

ZdbCursorSet::CursorPtr ZdbCursorSet::Run(const String& sql,
                                          const std::vector<std::pair<uint16_t, ZbxValues>>& params,
                                          long& touched)
{
    touched = -1;
    CursorPtr work(
        rCursor.Connection().CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, WORK_CURSOR_OPTIONS));
    if (!work) {
        rCursor.aStatus = rCursor.Connection().Status();
        return nullptr;
    }
    ZdbColumns& columns = *work->xParameterColumns;
    for (const auto& [column, value] : params) {
        auto copy = std::make_unique<ZdbColumn>(*(*xColumns)[column]);
        copy->SetPosition(columns.Count());
        columns.Insert(std::move(copy));
    }
    if (!work->Prepare(sql)) {
        rCursor.aStatus = work->Status();
        return nullptr;
    }
    work->xParameterRow = std::make_shared<ZdbRow>(work->xParameterColumns, true);
    for (size_t i = 0; i < params.size(); ++i)
        work->xParameterRow->BindVariable(uint16_t(i + 1))->Put(params[i].second);
    if (!work->Open()) {
        rCursor.aStatus = work->Status();
        return nullptr;
    }
    if (work->IsRowCountKnown())
        touched = work->GetRowCount();
    return work;
}

bool ZdbCursorSet::CheckTouched(long touched)
{
    // A key that is not unique in the data source, or a row changed or
    // deleted by someone else, makes the statement touch another number of
    // rows than the one meant: never a silent success.
    if (touched < 0 || touched == 1)
        return true;
    String text = ZdbResId(TEXT_WRONG_ROW_COUNT);
    text.SearchAndReplace("#", String::CreateFromInt64(touched));
    rCursor.aStatus.Set(ZDB_ERROR, "01001", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                        String());
    return false;
}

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
    Record record = PutRow(*rCursor.ResultRow());
    work->Close();

    String keys;
    std::vector<size_t> generated;
    for (size_t i = 0; i < aStored.size(); ++i) {
        const ZdbColumn* c = (*xColumns)[aStored[i].nColumn];
        if (aStored[i].bKey && (c->GetFlags() & ZDB_COLUMN_AUTOINCREMENT)) {
            if (!generated.empty())
                keys += ",";
            keys += "MAX (" + Quote(aStored[i].nColumn) + ")";
            generated.push_back(i);
        }
    }
    if (!generated.empty()) {
        if (!work->Open("SELECT " + keys + " FROM " + aTable) || !work->CurrentRow()) {
            rCursor.aStatus = work->Status();
            return false;
        }
        for (size_t g = 0; g < generated.size(); ++g)
            work->CurrentRow()->GetValue(uint16_t(g + 1), record[generated[g]]);
    }
    aRecords.push_back(std::move(record));
    aModes.push_back(ZdbCursor::MODE_ON_ROW);
    return true;
}

bool ZdbCursorSet::UpdateRow()
{
    if (nCurrent < 0 || nCurrent >= RecordCount())
        return false;
    Record& record = aRecords[size_t(nCurrent)];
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
        rCursor.aStatus.SetDriverNotCapableError();
        return false;
    }
    auto params = modified;
    for (auto& key : KeyValues(record))
        params.push_back(std::move(key));
    long touched = 0;
    if (!Run(sql, params, touched) || !CheckTouched(touched))
        return false;
    // A changed key must still find the row.
    for (size_t i = 0; i < aStored.size(); ++i)
        for (const auto& [column, value] : modified)
            if (aStored[i].bKey && aStored[i].nColumn == column)
                record[i] = value;
    return true;
}

bool ZdbCursorSet::DeleteRow()
{
    if (nCurrent < 0 || nCurrent >= RecordCount())
        return false;
    auto drop = [this] {
        aRecords.erase(aRecords.begin() + nCurrent);
        aModes.erase(aModes.begin() + nCurrent);
        --nCurrent;
    };
    if (rCursor.ResultRow() && rCursor.ResultRow()->bDeleted) {
        drop();
        return true;
    }
    const Record& record = aRecords[size_t(nCurrent)];
    String sql = "DELETE FROM " + aTable + " WHERE ";
    if (aTable.empty() || !AppendWhere(sql, record)) {
        rCursor.aStatus.SetDriverNotCapableError();
        return false;
    }
    long touched = 0;
    if (!Run(sql, KeyValues(record), touched) || !CheckTouched(touched))
        return false;
    drop();
    return true;
}

} // namespace qk
