// ZdbFILECursor: statement execution, the scan that tests the WHERE clause
// row by row, the lazily grown SELECT result, COUNT(*), moves and row
// changes through the cursor.
//
// Invariants:
//  1. A SELECT result is m_resultKeys: the record numbers found so far in
//     result order; IsComplete() once every result row is in it.
//  2. m_currentIndex is the current row's index in m_resultKeys, -1 before
//     the first row.
//  3. m_preselectPos is the next element of m_preselection still to read.
//  4. After an INSERT, UPDATE or DELETE the row count is the number of rows
//     the statement touched (the emulation's check relies on it); COUNT(*)
//     has a row count of 1.
//
// The WHERE operands are bound to m_searchRow anew on every open, so an
// opened-again cursor tests its whole clause.
//
// Scan (scan = true) reads each record's number and deletion mark into
// m_markRow; the WHERE operands fetch their values into m_searchRow,
// unconverted, when the clause first reads them; a sorted SELECT reads the ORDER BY keys only
// for the rows the clause takes, as numbers and texts straight from the table (through m_keyRow
// when the table does not give them so); rows that are taken are
// fetched whole, converted, into m_tableRow (which shares its values with
// the result row).
#include "dbengine/drivers/file/ZdbFILECursor.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbCollator.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEConnection.h"
#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/drivers/file/ZdbFILETable.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "dbengine/drivers/file/predicate/ZdbSQLAnalyzer.h"
#include "platform/tools/Assert.h"

#include <cstdlib>
#include <limits>

namespace qk {

namespace {

// The record number is column 0 of the row with its sign dropped, so -17 and 17 both give record
// 17; a row without a column-0 variable gives 0.
uint32_t RecordOf(const ZdbRow& row)
{
    const ZdbVariable* v = row.Variable(0);
    return v ? static_cast<uint32_t>(std::llabs(static_cast<long long>(v->GetInt64()))) : 0;
}

// Maps a column type to the kind of sort key it gives: CHAR and VARCHAR sort as text, bookmarks,
// bits and every number type as numbers. Any other type gives ZDB_KEY_NONE, and GetOrderbyKeyValue
// then leaves that key at number 0 with no text, so it never separates two rows.
ZdbKeyType KeyTypeOf(ZdbDatabaseType t)
{
    switch (t) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR: return ZDB_KEY_TEXT;
    case ZDB_TYPE_BOOKMARK:
    case ZDB_TYPE_BIT: return ZDB_KEY_NUMBER;
    default: return ZdbTools::IsNumberType(t) ? ZDB_KEY_NUMBER : ZDB_KEY_NONE;
    }
}

} // namespace

// Calls the environment's progress link once every 1002 calls. The counter climbs from 0 to 1001,
// and the next call resets it and fires. Each loop keeps its own counter.
void ZdbFILECursor::Progress(int& counter)
{
    if (counter > 1000) {
        counter = 0;
        m_connection.Environment().aProgressLink.Call(this);
    } else {
        ++counter;
    }
}

// Clears a failed table status before a table operation, so that TakeTableStatus afterwards copies
// only what that operation reported and not an older failure.
bool ZdbFILECursor::TableOk()
{
    if (!m_table->Status().IsOk())
        m_table->Status().eCode = ZDB_SUCCESS;
    return true;
}

void ZdbFILECursor::TakeTableStatus()
{
    m_status = m_table->Status();
}

// An implicit Prepare clears bPrepared again, so the next open prepares anew. Parameters are
// copied before the analyzer checks them. The result, kept rows and pre-selection are reset, and
// the WHERE operands are rebound on every open. The table is then locked for the statement's needs
// before the kind-specific work. A NO_DATA left by the end of a scan counts as success.
bool ZdbFILECursor::OpenImpl()
{
    if (!bPrepared) {
        if (!Prepare())
            return false;
        bPrepared = false; // an implicit preparation lasts for one open
    }
    if (!m_table) {
        m_status.SetSequenceError();
        return false;
    }
    if (!bOpen && !DescribeResult())
        return false;
    InitResultRow();
    CopyParameters();
    if (!m_analyzer->CheckParameters(m_status))
        return false;

    // Drops the previous open's result before anything is read, so a failure below leaves no stale
    // rows for a move to return.
    m_resultKeys.reset();
    m_keptRows.Reset();
    m_preselection.reset();
    m_preselectPos = 0;
    // Created once per cursor with only column 0 bound. The analyzer binds the WHERE operand
    // columns it needs, and FetchValue and FetchMark fill them record by record.
    if (!m_searchRow) {
        m_searchRow = std::make_shared<ZdbRow>(m_tableColumns, false);
        m_searchRow->BindVariable(0);
        m_markRow = std::make_shared<ZdbRow>(m_tableColumns, false);
        m_markRow->BindVariable(0);
    }
    // A non-null return is the set of candidate records the WHERE clause allows. Scans then seek
    // those records by bookmark instead of reading the whole table.
    m_preselection = m_analyzer->BindResultRow(m_searchRow);
    m_analyzer->SetFetcher(this);
    m_currentIndex = -1;
    m_countedRows = -1;

    TableOk();
    bool locked;
    // With ZDB_CURSOR_STRUCTURE the cursor's own options choose the lock. If the table could only
    // be locked read-only, the cursor is downgraded to a read-only, non-updatable cursor instead
    // of failing.
    if (nOptions & ZDB_CURSOR_STRUCTURE) {
        locked = m_table->Lock(nOptions);
        if (locked && (m_table->LockMode() & ZDB_LOCK_READONLY) && bUpdatable) {
            bUpdatable = false;
            nOptions |= ZDB_CURSOR_READONLY;
        }
    } else {
        // Statements that change rows need a writable table.
        const bool changes =
            m_kind == KIND_INSERT || m_kind == KIND_UPDATE || m_kind == KIND_DELETE;
        locked = m_table->Lock(changes ? 0 : ZDB_LOCK_READONLY);
    }
    if (!locked)
        TakeTableStatus();
    // A written table takes no value for a column it cannot write (a memo
    // column without its memo file): refused, never dropped.
    if (locked && (m_kind == KIND_INSERT || m_kind == KIND_UPDATE) &&
        !(m_table->LockMode() & ZDB_LOCK_READONLY))
        CheckAssignedColumns();
    if (!StatusOk())
        return false;

    switch (m_kind) {
    case KIND_SELECT: SelectOpen(); break;
    case KIND_COUNT:
    case KIND_UPDATE:
    case KIND_DELETE:
        if ((m_kind == KIND_UPDATE || m_kind == KIND_DELETE) && !m_tableRow)
            m_tableRow = std::make_shared<ZdbRow>(m_tableColumns, true);
        m_countedRows = 0;
        // The fast count needs every record to count: no pre-selection, an empty WHERE clause and
        // a table that can count its records itself. Anything else walks the rows through
        // ScanLoop, which counts each taken row.
        if (m_kind == KIND_COUNT && !m_preselection && m_analyzer->Empty() &&
            m_table->CountsRecords()) {
            // Every record counts: the table counts them without the rows.
            TableOk();
            long count = 0;
            if (!m_table->CountRecords(
                    count, [this] { m_connection.Environment().aProgressLink.Call(this); }))
                TakeTableStatus();
            m_countedRows = count;
        } else {
            ScanLoop(true);
        }
        // The pre-selection is used up by the scan; clearing it keeps MoveSelect from treating it
        // as still pending.
        m_preselection.reset();
        // COUNT(*) has one result row; a change reports the rows it touched,
        // which the updatable-cursor emulation checks.
        SetRowCount(m_kind == KIND_COUNT ? 1 : m_countedRows);
        break;
    case KIND_INSERT:
        m_countedRows = 0;
        TableOk();
        // INSERT ... VALUES writes the single assignment row built at preparation, with parameters
        // already copied into it. Its row count is 1 on success and 0 on failure.
        if (!m_table->InsertRow(*m_assignRow))
            TakeTableStatus();
        else
            m_countedRows = 1;
        SetRowCount(m_countedRows);
        break;
    default: break;
    }
    if (m_status.eCode == ZDB_NO_DATA)
        m_status.eCode = ZDB_SUCCESS;
    QK_ASSERT(!StatusOk() || m_kind == KIND_SELECT || IsRowCountKnown(), "ZdbFILECursor::OpenImpl",
              "a change or count reports its row count (4)");
    return StatusOk();
}

// Column 0 holds the record number (see RecordOf), so the check starts at column 1. Only values
// the statement set (IsModified) are checked. The first column without ZDB_COLUMN_UPDATABLE sets
// an S1000 error, with its name put in place of the "#" in the message text, and ends the check.
void ZdbFILECursor::CheckAssignedColumns()
{
    for (uint16_t k = 1; k < m_assignRow->Count() && k < m_tableColumns->Count(); ++k) {
        const ZdbVariable* v = m_assignRow->Variable(k);
        const ZdbColumn* column = m_tableColumns->GetObject(k);
        if (v && v->IsModified() && column && !(column->GetFlags() & ZDB_COLUMN_UPDATABLE)) {
            String text = ZdbResId(ZDB_TEXT_COLUMN_NOT_WRITABLE).ToString();
            text.SearchAndReplace("#", column->GetName());
            m_status.Set(ZDB_ERROR, "S1000", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                         String());
            return;
        }
    }
}

// Without an assignment row, n is 1 and the loop does nothing; the analyzer still gets the
// parameter row for the WHERE clause. An assigned value's m_user is its parameter number, and
// NO_PARAMETER marks a literal that stays as prepared.
void ZdbFILECursor::CopyParameters()
{
    if (!xParameterRow)
        return;
    const uint16_t n = m_assignRow ? m_assignRow->Count() : 1;
    for (uint16_t k = 1; k < n; ++k) {
        ZdbVariable* v = m_assignRow->Variable(k);
        if (!v || v->m_user == NO_PARAMETER)
            continue;
        QK_ASSERT(v->m_user >= 1 && v->m_user < long(xParameterRow->Count()),
                  "ZdbFILECursor::CopyParameters",
                  "an assigned value names an existing parameter (ZdbFILECursor.cpp, 2)");
        // Cleared first, so a parameter that is missing or of an unlisted type leaves the column
        // NULL rather than the previous open's value.
        v->PutNull();
        const ZdbVariable* p = xParameterRow->Variable(uint16_t(v->m_user));
        if (!p)
            continue;
        switch (p->GetType()) {
        case ZBX_INTEGER:
        case ZBX_LONG:
        case ZBX_SINGLE:
        case ZBX_DOUBLE:
        case ZBX_DATE:
        case ZBX_STRING:
        case ZBX_BOOL:
        case ZBX_INT64:
        case ZBX_OBJECT:
        case ZBX_OBJECTREF: v->Put(p->Data()); break;
        default: break;
        }
    }
    m_analyzer->BindParameterRow(xParameterRow);
}

// Without ORDER BY the result starts as an empty, incomplete key set that MoveSelect grows as rows
// are asked for. With ORDER BY the whole table is scanned once into a sort index, and the sorted
// key set is complete at open.
void ZdbFILECursor::SelectOpen()
{
    if (m_keyColumns[0] == NO_KEY) {
        m_resultKeys = std::make_unique<ZdbKeySet>();
        return;
    }
    // One key over an indexed column and no WHERE clause: the index is the
    // order. An index holds the live records only, so with deleted records
    // shown the rows are sorted.
    if (m_keyColumns[1] == NO_KEY && m_analyzer->Empty() && !m_showDeleted) {
        const auto* column =
            dynamic_cast<const ZdbFILEColumn*>(m_tableColumns->GetObject(m_keyColumns[0]));
        // The column need not be a file column or have an index. Any failure to build an iterator
        // or read the index falls back to the sort below, with the status cleared and the partial
        // result dropped.
        ZdbFILEIndex* index = column ? column->GetIndex() : nullptr;
        std::unique_ptr<ZdbFILEIndexIterator> it =
            index ? index->CreateIterator(nullptr, nullptr) : nullptr;
        if (it && it->m_status.IsOk() && OrderFromIndex(*it)) {
            SetRowCount(long(m_resultKeys->Count()));
            return;
        }
        m_resultKeys.reset();
        m_status.eCode = ZDB_SUCCESS;
    }
    // Each ORDER BY column is bound in m_keyRow, so the fallback path of AddOrderbyKeys reads
    // exactly the key columns. The array stops at the first NO_KEY.
    std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS> types{};
    if (!m_keyRow) {
        m_keyRow = std::make_shared<ZdbRow>(m_tableColumns, false);
        m_keyRow->BindVariable(0);
    }
    for (size_t i = 0; i < ZDB_MAX_SORT_KEYS && m_keyColumns[i] != NO_KEY; ++i) {
        types[i] = KeyTypeOf(m_tableColumns->GetObject(m_keyColumns[i])->GetType());
        m_keyRow->BindVariable(m_keyColumns[i]);
    }
    // MaxRowCount is -1 here, so the capacity is ZDB_SORT_CAPACITY. An override returning, say,
    // 500 caps the sort at 500 entries, and a larger or non-positive value keeps the default.
    const long max = MaxRowCount();
    const uint32_t capacity =
        max >= 1 && max <= long(ZDB_SORT_CAPACITY) ? uint32_t(max) : ZDB_SORT_CAPACITY;
    auto& connection = static_cast<ZdbFILEConnection&>(m_connection);
    // The connection lends a spare sort index and kept-row storage, so repeated sorted opens reuse
    // their memory. The sort index is handed back on both the error and the success path.
    m_sortIndex = connection.TakeSpareSortIndex();
    if (m_sortIndex)
        m_sortIndex->Restart(types, m_keyDirections, capacity, m_connection.GetCharSet());
    else
        m_sortIndex = std::make_unique<ZdbFILESortIndex>(types, m_keyDirections, capacity,
                                                         m_connection.GetCharSet());
    connection.TakeSpareRows(m_keptRows);
    m_directKeys = true;
    ScanLoop(false);
    m_preselection.reset();
    // On a sort error m_resultKeys stays null, so MoveImpl answers every move with NO_DATA.
    if (m_status.eCode == ZDB_ERROR) {
        connection.PutSpareSortIndex(std::move(m_sortIndex));
        return;
    }
    m_resultKeys = m_sortIndex->CreateKeySet();
    m_keptRows.Finish(&m_sortIndex->SortedEntries());
    connection.PutSpareSortIndex(std::move(m_sortIndex));
    SetRowCount(long(m_resultKeys->Count()));
}

// Builds the complete result in one pass over the index, with no sort. Example: keys A(r3), A(r7),
// B(r2) give runs starting at 0 and 2. Ascending gives 3, 7, 2. Descending walks the runs
// backwards: r2 first, then 3 and 7, giving 2, 3, 7, followed by the NULL records.
bool ZdbFILECursor::OrderFromIndex(ZdbFILEIndexIterator& it)
{
    // The result is the sort's: NULL first (last descending), equal keys in
    // record order both ways. The index keeps equal keys in record order;
    // descending reverses the runs of equal keys, not the records in them.
    // A key that may stand for NULL is checked on the record.
    const uint16_t column = m_keyColumns[0];
    // A direction of 0 means descending; any other value means ascending.
    const bool ascending = m_keyDirections[0] != 0;
    m_searchRow->BindVariable(column);
    std::vector<uint32_t> records;
    std::vector<uint32_t> nulls;
    std::vector<size_t> runs; // where each run of equal keys starts in `records`
    // Whether a non-NULL record has already been kept for the current key. After NULL records are
    // skipped, the first kept record of that key still opens a new run.
    bool keptThisKey = false;
    for (uint32_t r = it.First(); r != ZDB_NO_RECORD; r = it.Next()) {
        const bool same = it.SameKeyAsBefore();
        if (!same)
            keptThisKey = false;
        // Only keys the index says may stand for NULL are checked by reading the record. A NULL or
        // empty value moves the record to the NULL list, outside the runs.
        if (it.KeyMayBeNull()) {
            TableOk();
            if (!m_table->SeekRow(ZDB_POS_BOOKMARK, long(r)) ||
                !m_table->FetchValue(*m_searchRow, column, *m_tableColumns, false))
                return false;
            const ZdbVariable* v = m_searchRow->Variable(column);
            if (!v || v->IsNull() || v->IsEmpty()) {
                nulls.push_back(r);
                continue;
            }
        }
        if (!same || !keptThisKey)
            runs.push_back(records.size());
        keptThisKey = true;
        records.push_back(r);
    }
    if (!it.m_status.IsOk())
        return false;
    m_resultKeys = std::make_unique<ZdbKeySet>();
    m_resultKeys->Reserve(records.size() + nulls.size());
    if (ascending) {
        for (uint32_t r : nulls)
            m_resultKeys->Append(r);
        for (uint32_t r : records)
            m_resultKeys->Append(r);
    } else {
        for (size_t i = runs.size(); i-- > 0;) {
            const size_t end = i + 1 < runs.size() ? runs[i + 1] : records.size();
            for (size_t k = runs[i]; k < end; ++k)
                m_resultKeys->Append(records[k]);
        }
        for (uint32_t r : nulls)
            m_resultKeys->Append(r);
    }
    // The index gave every live record, so the result is complete at once. KeepListedRows then
    // saves the rows' bytes for the moves.
    m_resultKeys->SetComplete(true);
    KeepListedRows();
    return true;
}

// Builds a bitmap indexed by record number, then reads the table sequentially and keeps the bytes
// of each listed record. If a mark cannot be read, all kept bytes are discarded and ExecuteRow
// falls back to seeking each row. The pass also stops once the kept-row storage is no longer
// keeping.
void ZdbFILECursor::KeepListedRows()
{
    // Reading the rows in index order would cost a read of the file for
    // almost every row; one pass over the file keeps their bytes instead,
    // as a sorted SELECT does.
    std::vector<bool> listed;
    for (size_t i = 0; i < m_resultKeys->Count(); ++i) {
        const uint32_t r = m_resultKeys->At(i);
        if (r >= listed.size())
            listed.resize(size_t(r) + 1);
        listed[r] = true;
    }
    TableOk();
    bool on = !listed.empty() && m_table->SeekRow(ZDB_POS_FIRST, 0);
    while (on && m_keptRows.IsKeeping()) {
        if (!m_table->FetchMark(*m_markRow, *m_tableColumns)) {
            m_keptRows.Reset(); // the rows are read by bookmark
            break;
        }
        const uint32_t r = RecordOf(*m_markRow);
        if (r < listed.size() && listed[r])
            m_keptRows.Keep(r, m_table->RecordBytes());
        on = m_table->SeekRow(ZDB_POS_NEXT, 1);
    }
    TableOk();
    m_keptRows.Finish();
}

// Runs until the status stops being OK: NO_DATA at the table's end or when the pre-selection runs
// out, or an error such as a full sort. An empty pre-selection ends the loop before anything is
// read.
void ZdbFILECursor::ScanLoop(bool counting)
{
    int progress = 0;
    m_preselectPos = 0;
    if (m_preselection && m_preselection->Empty())
        m_status.eCode = ZDB_NO_DATA;
    while (StatusOk()) {
        Progress(progress);
        QK_ASSERT(!m_preselection || m_preselectPos < m_preselection->Count(),
                  "ZdbFILECursor::ScanLoop", "the pre-selection is read in bounds (3)");
        if (m_preselection)
            ExecuteRow(ZDB_POS_BOOKMARK, long(m_preselection->At(m_preselectPos)), true);
        else
            ExecuteRow(ZDB_POS_NEXT, 1, true);
        if (counting && StatusOk())
            ++m_countedRows;
        // ExecuteRow itself steps over rejected candidates. This advance only moves past the
        // candidate that was just taken.
        if (m_preselection && StatusOk() && ++m_preselectPos >= m_preselection->Count())
            m_status.eCode = ZDB_NO_DATA;
    }
}

// Reads a WHERE operand's column into m_searchRow at most once per fetcher generation. A column
// whose stamp equals Generation() was already read. A failed read sets m_fetchFailed, which
// ExecuteRow turns into the table's status.
void ZdbFILECursor::FetchColumn(uint16_t column)
{
    // Operands of one column (age >= 30 AND age < 40) decode it once a record.
    if (column >= m_columnFetched.size())
        m_columnFetched.resize(size_t(column) + 1, 0);
    if (m_columnFetched[column] == Generation())
        return;
    m_columnFetched[column] = Generation();
    // After a failure the record is given up: nothing more is read.
    if (!m_fetchFailed && !m_table->FetchValue(*m_searchRow, column, *m_tableColumns, false))
        m_fetchFailed = true;
}

// Caches each column's number with the generation it was read at. A false return does not set
// m_fetchFailed, so AddOrderbyKeys can take false to mean that the table does not give this key as
// a number.
bool ZdbFILECursor::FetchNumber(uint16_t column, double& value, bool& isNull)
{
    // Two tests of one column (age >= 30 AND age < 40) read its number once.
    if (column < m_numberFetched.size() && m_numberFetched[column].generation == Generation()) {
        value = m_numberFetched[column].value;
        isNull = m_numberFetched[column].isNull;
        return true;
    }
    if (m_fetchFailed || !m_table->FetchNumber(column, *m_tableColumns, value, isNull))
        return false;
    if (column >= m_numberFetched.size())
        m_numberFetched.resize(size_t(column) + 1);
    m_numberFetched[column] = FetchedNumber{Generation(), value, isNull};
    return true;
}

// Not cached; the view is valid only as long as the table keeps it.
bool ZdbFILECursor::FetchText(uint16_t column, std::string_view& text, bool& isNull)
{
    return !m_fetchFailed && m_table->FetchText(column, *m_tableColumns, text, isNull);
}

// Builds the record number and one key per ORDER BY column. Text keys are ASCII keys when the sort
// index accepts them for that key and the text converts; otherwise they are collated for the
// connection's character set. A missing number becomes the lowest double, so NULLs sort first in
// ascending order.
void ZdbFILECursor::GetOrderbyKeyValue(const ZdbRow& row, ZdbFILEKeyValue& entry) const
{
    entry.record = RecordOf(row);
    size_t used = 0;
    while (used < ZDB_MAX_SORT_KEYS && m_keyColumns[used] != NO_KEY)
        ++used;
    entry.keys.resize(used);
    for (size_t i = 0; i < used; ++i) {
        ZdbFILEKeyValue::Key& key = entry.keys[i];
        key.number = 0;
        const ZdbVariable* v = row.Variable(m_keyColumns[i]);
        const bool missing = !v || v->IsNull() || v->IsEmpty();
        switch (KeyTypeOf(row.Columns()->GetObject(m_keyColumns[i])->GetType())) {
        case ZDB_KEY_TEXT: {
            String converted;
            std::string_view view;
            // String values are viewed in place; other types are converted first. A missing value
            // stays an empty view.
            if (!missing && v->GetType() == ZBX_STRING) {
                view = v->Data().aString;
            } else if (!missing) {
                converted = v->GetString();
                view = converted;
            }
            key.ascii = m_sortIndex && m_sortIndex->TakesAsciiKeys(i) &&
                        ZdbCollator::AsciiSortKey(view, key.text);
            if (!key.ascii)
                ZdbCollator::SortKey(view, m_connection.GetCharSet(), key.text);
            break;
        }
        case ZDB_KEY_NUMBER:
            key.text.clear();
            key.number = missing ? std::numeric_limits<double>::lowest() : v->GetDouble();
            break;
        default: key.text.clear(); break;
        }
    }
}

// First tries to read each key straight from the current record as a number or text, with no row
// built. On the first key the table cannot give this way, the entry is cancelled and m_directKeys
// is cleared for the rest of the statement. The key row is then fetched and converted through
// GetOrderbyKeyValue. FULL means the sort index has reached its capacity.
ZdbFILECursor::KeysAdded ZdbFILECursor::AddOrderbyKeys(uint32_t record)
{
    if (m_directKeys) {
        if (!m_sortIndex->StartEntry(record))
            return KeysAdded::FULL;
        bool direct = true;
        for (size_t i = 0; direct && i < m_sortIndex->KeyCount(); ++i) {
            const uint16_t column = m_keyColumns[i];
            bool isNull = false;
            if (m_sortIndex->KeyType(i) == ZDB_KEY_NUMBER) {
                double value = 0;
                direct = FetchNumber(column, value, isNull); // as the WHERE read it
                if (direct)
                    m_sortIndex->AddNumber(isNull ? std::numeric_limits<double>::lowest() : value);
            } else {
                std::string_view text;
                direct = FetchText(column, text, isNull);
                if (direct)
                    m_sortIndex->AddText(isNull ? std::string_view() : text);
            }
        }
        if (direct) {
            m_sortIndex->FinishEntry();
            return KeysAdded::ADDED;
        }
        // The table does not give these keys so: the rows give them, for
        // the rest of the statement.
        m_sortIndex->CancelEntry();
        m_directKeys = false;
    }
    if (!m_table->FetchRow(*m_keyRow, *m_tableColumns, false))
        return KeysAdded::FAILED;
    if (!m_orderEntry)
        m_orderEntry = std::make_unique<ZdbFILEKeyValue>();
    GetOrderbyKeyValue(*m_keyRow, *m_orderEntry);
    return m_sortIndex->AddKeyValue(*m_orderEntry) ? KeysAdded::ADDED : KeysAdded::FULL;
}

// Moves to a record and either takes it whole (scan false) or tests it against the WHERE clause
// (scan true). It repeats with the next candidate until one is taken or the table or pre-selection
// runs out. The taken row is then acted on by statement kind. resultIndex helps the kept-row
// lookup find the record.
void ZdbFILECursor::ExecuteRow(ZdbCursorPosition position, long n, bool scan, long resultIndex)
{
    m_status.eCode = ZDB_SUCCESS;
    int progress = 0;
    for (;;) {
        Progress(progress);
        TableOk();
        // A sorted result's rows come back from their kept bytes.
        std::string_view kept;
        // Kept bytes are used only for a bookmark move that fetches whole rows. Scans always read
        // the file.
        const bool restored = position == ZDB_POS_BOOKMARK && !scan && n >= 0 &&
                              m_keptRows.Find(uint32_t(n), kept, resultIndex) &&
                              m_table->RestoreRecord(uint32_t(n), kept);
        if (!restored && !m_table->SeekRow(position, n)) {
            TakeTableStatus();
            return;
        }
        bool taken;
        if (!scan) {
            if (!m_table->FetchRow(*m_tableRow, *m_tableColumns, true)) {
                TakeTableStatus();
                return;
            }
            // With deleted records shown, the row's deletion flag is cleared so MoveImpl reports
            // it as a row.
            if (m_showDeleted)
                m_tableRow->bDeleted = false;
            taken = true;
        } else {
            // A table that marks deletions has its mark read before evaluating, so deleted records
            // are skipped without testing the WHERE clause (unless they are shown). For other
            // tables the mark is read only for taken rows, because the record number in column 0
            // is needed afterwards.
            const bool marked = m_table->MarksDeleted();
            if (marked && !m_table->FetchMark(*m_markRow, *m_tableColumns)) {
                TakeTableStatus();
                return;
            }
            NextRow();
            m_fetchFailed = false;
            taken = (m_showDeleted || !marked || !m_markRow->bDeleted) && m_analyzer->Evaluate();
            if (m_fetchFailed) {
                TakeTableStatus();
                return;
            }
            if (taken && !marked && !m_table->FetchMark(*m_markRow, *m_tableColumns)) {
                TakeTableStatus();
                return;
            }
        }
        if (taken)
            break;
        if (m_preselection) {
            if (++m_preselectPos >= m_preselection->Count()) {
                m_status.eCode = ZDB_NO_DATA;
                return;
            }
            position = ZDB_POS_BOOKMARK;
            n = long(m_preselection->At(m_preselectPos));
            continue;
        }
        // Keeps the search moving in the move's own direction: a backward move looks further back,
        // and a relative move follows the sign of n. A bookmark names one record, so a rejected
        // one is NO_DATA. A growing or sorted result always scans forward.
        if (!m_resultKeys) {
            switch (position) {
            case ZDB_POS_PRIOR:
            case ZDB_POS_LAST: position = ZDB_POS_PRIOR; break;
            case ZDB_POS_RELATIVE: position = n >= 0 ? ZDB_POS_NEXT : ZDB_POS_PRIOR; break;
            case ZDB_POS_BOOKMARK: m_status.eCode = ZDB_NO_DATA; return;
            default: position = ZDB_POS_NEXT; break;
            }
        } else {
            position = ZDB_POS_NEXT;
        }
        n = 1;
    }

    switch (m_kind) {
    case KIND_SELECT:
        if (!scan)
            break;
        // An unsorted result grows by appending each taken record in scan order. A sorted SELECT
        // adds the record's keys and keeps its bytes for the later moves.
        if (!m_sortIndex) {
            if (m_resultKeys) {
                const uint32_t record = RecordOf(*m_markRow);
                QK_ASSERT(!m_resultKeys->IsComplete() &&
                              (m_preselection || m_resultKeys->Empty() ||
                               record > m_resultKeys->At(m_resultKeys->Count() - 1)),
                          "ZdbFILECursor::ExecuteRow",
                          "a result grows only while incomplete, a scan's in record order (1)");
                m_resultKeys->Append(record);
            }
        } else {
            const uint32_t record = RecordOf(*m_markRow);
            switch (AddOrderbyKeys(record)) {
            case KeysAdded::ADDED: m_keptRows.Keep(record, m_table->RecordBytes()); break;
            // Ends the scan with an S1C00 error through ScanLoop's status check.
            case KeysAdded::FULL:
                m_status.Set(ZDB_ERROR, "S1C00",
                             ZdbStatus::CreateErrorMessage(
                                 ZdbResId(ZDB_TEXT_TOO_MANY_TO_SORT).ToString().c_str()),
                             0, String());
                break;
            case KeysAdded::FAILED: TakeTableStatus(); return;
            }
        }
        break;
    case KIND_DELETE:
    case KIND_UPDATE:
        // A scanned record holds only its mark and WHERE operands, so the whole converted row is
        // fetched before the change. UpdateRow receives it as the row's old values.
        if (scan && !m_table->FetchRow(*m_tableRow, *m_tableColumns, true)) {
            TakeTableStatus();
            return;
        }
        TableOk();
        if (m_kind == KIND_DELETE) {
            if (!m_table->DeleteRow())
                TakeTableStatus();
        } else {
            m_table->UpdateRow(*m_assignRow, m_tableRow.get());
            // The status is copied whether or not UpdateRow succeeded. TableOk cleared it just
            // before, so only the update's own report reaches the cursor.
            TakeTableStatus();
        }
        break;
    default: break;
    }
}

// Only a SELECT with a result and COUNT(*) have rows to move through; every other case is NO_DATA.
// A deleted current row that is not shown is reported as MODE_NO_ROW.
bool ZdbFILECursor::MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode)
{
    m_status.eCode = ZDB_SUCCESS;
    if (m_kind == KIND_SELECT && m_resultKeys && m_table)
        MoveSelect(pos, n);
    else if (m_kind == KIND_COUNT)
        MoveCount(pos, n);
    else
        m_status.eCode = ZDB_NO_DATA;
    mode = (!m_showDeleted && StatusOk() && m_tableRow && m_tableRow->bDeleted) ? MODE_NO_ROW
                                                                                : MODE_ON_ROW;
    return StatusOk();
}

// The index is moved first and then resolved. A row already in the result is fetched by its record
// number. A move past the found rows resumes the scan until enough rows are found. Example: at
// index 2, RELATIVE -5 gives -3, which is NO_DATA, and CorrectIndexAfterNoData then sets -1.
void ZdbFILECursor::MoveSelect(ZdbCursorPosition pos, long n)
{
    const long saved = m_currentIndex;
    const long count = long(m_resultKeys->Count());
    switch (pos) {
    case ZDB_POS_NEXT: ++m_currentIndex; break;
    case ZDB_POS_PRIOR:
        if (m_currentIndex >= 0)
            --m_currentIndex;
        break;
    case ZDB_POS_FIRST: m_currentIndex = 0; break;
    case ZDB_POS_LAST: m_currentIndex = count - 1; break;
    case ZDB_POS_RELATIVE: m_currentIndex += n; break;
    case ZDB_POS_ABSOLUTE: m_currentIndex = n - 1; break;
    case ZDB_POS_BOOKMARK: break;
    }

    if (pos == ZDB_POS_BOOKMARK) {
        // A bookmark must fit a record number below 0xFFFFFFFF and be in the result; the index is
        // left as it was.
        if (n >= 0 && n <= long(0xFFFFFFFEu) &&
            m_resultKeys->Find(uint32_t(n)) != ZdbKeySet::NOT_FOUND)
            ExecuteRow(ZDB_POS_BOOKMARK, n, false);
        else
            m_status.eCode = ZDB_NO_DATA;
    } else if (m_currentIndex < 0) {
        m_status.eCode = ZDB_NO_DATA;
    } else if (m_currentIndex < long(m_resultKeys->Count())) {
        ExecuteRow(ZDB_POS_BOOKMARK, long(m_resultKeys->At(size_t(m_currentIndex))), false,
                   m_currentIndex);
    } else if (m_resultKeys->IsComplete()) {
        m_status.eCode = ZDB_NO_DATA;
    } else {
        // Resume the scan after the last record found.
        if (!m_resultKeys->Empty()) {
            TableOk();
            if (!m_table->SeekRow(ZDB_POS_BOOKMARK,
                                  long(m_resultKeys->At(m_resultKeys->Count() - 1))) &&
                m_table->Status().eCode == ZDB_ERROR)
                TakeTableStatus();
        }
        // Example: ABSOLUTE 10 with 3 rows found sets the index to 9 and scans until the result
        // holds 10 records. Reaching the end instead marks the result complete.
        while (StatusOk() && m_currentIndex >= long(m_resultKeys->Count())) {
            if (!m_preselection) {
                ExecuteRow(ZDB_POS_NEXT, 1, true);
            } else if (m_preselectPos < m_preselection->Count()) {
                ExecuteRow(ZDB_POS_BOOKMARK, long(m_preselection->At(m_preselectPos)), true);
                if (StatusOk())
                    ++m_preselectPos;
            } else {
                m_status.eCode = ZDB_NO_DATA;
            }
        }
        if (m_status.eCode == ZDB_NO_DATA) {
            m_resultKeys->SetComplete(true);
            m_preselection.reset();
        } else if (StatusOk() && !m_table->FetchRow(*m_tableRow, *m_tableColumns, true)) {
            TakeTableStatus();
        }
    }
    if (m_status.eCode == ZDB_NO_DATA)
        CorrectIndexAfterNoData(pos, n, saved);
    QK_ASSERT(!StatusOk() || pos == ZDB_POS_BOOKMARK ||
                  (m_currentIndex >= 0 && m_currentIndex < long(m_resultKeys->Count())),
              "ZdbFILECursor::MoveSelect", "the current row is one of the result keys (2)");
}

// Places the index after NO_DATA. A cursor before the first row stays there. A forward move with n
// >= 1 lands after the last found row, and n < 0 before the first. PRIOR and FIRST go before the
// first row, and a bookmark move keeps the old index. For NEXT, LAST, RELATIVE and ABSOLUTE with n
// == 0 the moved index is kept.
void ZdbFILECursor::CorrectIndexAfterNoData(ZdbCursorPosition pos, long n, long saved)
{
    if (saved == -1) {
        m_currentIndex = -1;
        return;
    }
    switch (pos) {
    case ZDB_POS_NEXT:
    case ZDB_POS_LAST:
    case ZDB_POS_RELATIVE:
    case ZDB_POS_ABSOLUTE:
        if (n >= 1)
            m_currentIndex = m_resultKeys ? long(m_resultKeys->Count()) : -1;
        else if (n < 0)
            m_currentIndex = -1;
        break;
    case ZDB_POS_PRIOR:
    case ZDB_POS_FIRST: m_currentIndex = -1; break;
    case ZDB_POS_BOOKMARK: m_currentIndex = saved; break;
    }
}

// COUNT(*) has a single row at index 0. FIRST and LAST go there, and ABSOLUTE or BOOKMARK need n
// == 1. The result row must have exactly two columns: column 1 gets the count, truncated to 32
// bits, and column 0 the row's bookmark 1.
void ZdbFILECursor::MoveCount(ZdbCursorPosition pos, long n)
{
    const long saved = m_currentIndex;
    switch (pos) {
    case ZDB_POS_NEXT: ++m_currentIndex; break;
    case ZDB_POS_PRIOR: --m_currentIndex; break;
    case ZDB_POS_FIRST:
    case ZDB_POS_LAST: m_currentIndex = 0; break;
    case ZDB_POS_RELATIVE: m_currentIndex += n; break;
    case ZDB_POS_ABSOLUTE:
    case ZDB_POS_BOOKMARK: m_currentIndex = n - 1; break;
    }
    if (m_currentIndex == 0 && xResultRow && xResultRow->Count() == 2) {
        if (ZdbVariable* v = xResultRow->BindVariable(1))
            v->PutLong(static_cast<int32_t>(m_countedRows));
        if (ZdbVariable* v = xResultRow->BindVariable(0))
            v->PutLong(1);
        m_status.eCode = ZDB_SUCCESS;
        return;
    }
    m_status.eCode = ZDB_NO_DATA;
    CorrectIndexAfterNoData(pos, n, saved);
}

// A change or count knows its count from open, with COUNT(*) always one row. A SELECT knows its
// count only once its result is complete; otherwise the count is unknown and false is returned.
bool ZdbFILECursor::DetermineRowCountImpl(long& count)
{
    if (m_countedRows >= 0) {
        count = m_kind == KIND_COUNT ? 1 : m_countedRows;
        return true;
    }
    if (m_resultKeys && m_resultKeys->IsComplete()) {
        count = long(m_resultKeys->Count());
        return true;
    }
    return false;
}

// Kept bytes are dropped because they could no longer match the file. A complete result takes the
// new record at its end. An incomplete result is left for the scan to reach.
bool ZdbFILECursor::InsertImpl()
{
    m_keptRows.Drop(); // changed rows are read from the file again
    TableOk();
    if (!m_table->InsertRow(*xResultRow)) {
        TakeTableStatus();
    } else if (m_resultKeys && m_resultKeys->IsComplete()) {
        m_resultKeys->Append(RecordOf(*xResultRow));
    }
    return StatusOk();
}

bool ZdbFILECursor::UpdateImpl()
{
    m_keptRows.Drop();
    TableOk();
    // xSavedRow gives the row's values before the change.
    if (!m_table->UpdateRow(*xResultRow, xSavedRow.get()))
        TakeTableStatus();
    return StatusOk();
}

bool ZdbFILECursor::DeleteImpl()
{
    m_keptRows.Drop();
    TableOk();
    // A failed delete always returns an error status, even if the table left its status OK.
    if (!m_table->DeleteRow()) {
        TakeTableStatus();
        if (StatusOk())
            m_status.Set(ZDB_ERROR);
        return false;
    }
    // The row is gone from the result: the next forward move reaches the
    // row that followed it. A failed delete leaves the position alone.
    if (m_resultKeys)
        m_resultKeys->RemoveAt(m_resultKeys->Find(RecordOf(*xResultRow)));
    // Steps back so that the next forward move lands on the row that followed the deleted one.
    --m_currentIndex;
    return StatusOk();
}

// A cursor that was made read-only at open, for example by a read-only lock, refuses positioned
// changes before the base class prepares them.
bool ZdbFILECursor::PrepareForUpdate()
{
    if (!bUpdatable)
        return false;
    return ZdbCursor::PrepareForUpdate();
}

// Relocks the table writable or read-only to match the request. If the lock is still read-only
// after asking for write access, the request fails with access denied.
bool ZdbFILECursor::SetUpdatableImpl(bool on)
{
    if (!m_table) {
        m_status.SetSequenceError();
        return false;
    }
    const bool readOnly = (m_table->LockMode() & ZDB_LOCK_READONLY) != 0;
    if (on && readOnly) {
        if (!m_table->Lock(0))
            TakeTableStatus();
    } else if (!on && !readOnly) {
        if (!m_table->Lock(ZDB_LOCK_READONLY))
            TakeTableStatus();
    }
    if (StatusOk() && on && (m_table->LockMode() & ZDB_LOCK_READONLY))
        m_status.SetError(ERRCODE_IO_ACCESSDENIED, DBOBJECT_TABLE, m_table->GetName());
    return StatusOk();
}

} // namespace qk
