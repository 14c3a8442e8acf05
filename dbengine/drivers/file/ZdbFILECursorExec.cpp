// ZdbFILECursor: statement execution, the scan that tests the WHERE clause
// row by row, the lazily grown SELECT result, COUNT(*), moves and row
// changes through the cursor.
//
// Invariants:
//  1. A SELECT result is pResultKeys: the record numbers found so far in
//     result order; IsComplete() once every result row is in it.
//  2. nCurrentIndex is the current row's index in pResultKeys, -1 before
//     the first row.
//  3. The WHERE operands are bound to xSearchRow anew on every open, so an
//     opened-again cursor tests its whole clause.
//  4. nPreselectPos is the next element of pPreselection still to read.
//  5. After an INSERT, UPDATE or DELETE the row count is the number of rows
//     the statement touched (the emulation's check relies on it); COUNT(*)
//     has a row count of 1.
//
// Scan (scan = true) fetches only the values the WHERE clause and the ORDER
// BY keys need into xSearchRow, unconverted; rows that are taken are
// fetched whole, converted, into xTableRow (which shares its values with
// the result row).
#include "dbengine/drivers/file/ZdbFILECursor.h"

#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/core/ZdbResId.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEConnection.h"
#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/drivers/file/ZdbFILETable.h"
#include "dbengine/drivers/file/ZdbKeySet.h"
#include "dbengine/sql/predicate/ZdbSQLAnalyzer.h"

#include <cstdlib>
#include <limits>

namespace qk {

namespace {

uint32_t RecordOf(const ZdbRow& row)
{
    const ZdbVariable* v = row.Variable(0);
    return v ? static_cast<uint32_t>(std::llabs(static_cast<long long>(v->GetInt64()))) : 0;
}

ZdbKeyType KeyTypeOf(ZdbDatabaseType t)
{
    switch (t) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR: return ZDB_KEY_TEXT;
    case ZDB_TYPE_BOOKMARK:
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT:
    case ZDB_TYPE_INTEGER:
    case ZDB_TYPE_REAL:
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE:
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP:
    case ZDB_TYPE_BIT: return ZDB_KEY_NUMBER;
    default: return ZDB_KEY_NONE;
    }
}

} // namespace

void ZdbFILECursor::Progress(int& counter)
{
    if (counter > 1000) {
        counter = 0;
        rConnection.Environment().aProgressLink.Call(this);
    } else {
        ++counter;
    }
}

bool ZdbFILECursor::TableOk()
{
    if (!pTable->Status().IsOk())
        pTable->Status().eCode = ZDB_SUCCESS;
    return true;
}

void ZdbFILECursor::TakeTableStatus()
{
    aStatus = pTable->Status();
}

bool ZdbFILECursor::OpenImpl()
{
    if (!bPrepared) {
        if (!Prepare())
            return false;
        bPrepared = false; // an implicit preparation lasts for one open
    }
    if (!pTable) {
        aStatus.SetSequenceError();
        return false;
    }
    if (!bOpen && !DescribeResult())
        return false;
    InitResultRow();
    CopyParameters();

    pResultKeys.reset();
    pPreselection.reset();
    nPreselectPos = 0;
    if (!xSearchRow) {
        xSearchRow = std::make_shared<ZdbRow>(xTableColumns, false);
        xSearchRow->BindVariable(0);
    }
    pPreselection = pAnalyzer->BindResultRow(xSearchRow);
    nCurrentIndex = -1;
    nCountedRows = -1;

    TableOk();
    bool locked;
    if (nOptions & ZDB_CURSOR_STRUCTURE) {
        locked = pTable->Lock(nOptions);
        if (locked && (pTable->LockMode() & ZDB_LOCK_READONLY) && bUpdatable) {
            bUpdatable = false;
            nOptions |= ZDB_CURSOR_READONLY;
        }
    } else {
        // Statements that change rows need a writable table.
        const bool changes = eKind == KIND_INSERT || eKind == KIND_UPDATE || eKind == KIND_DELETE;
        locked = pTable->Lock(changes ? 0 : ZDB_LOCK_READONLY);
    }
    if (!locked)
        TakeTableStatus();
    if (!StatusOk())
        return false;

    switch (eKind) {
    case KIND_SELECT: SelectOpen(); break;
    case KIND_COUNT:
    case KIND_UPDATE:
    case KIND_DELETE:
        if ((eKind == KIND_UPDATE || eKind == KIND_DELETE) && !xTableRow)
            xTableRow = std::make_shared<ZdbRow>(xTableColumns, true);
        nCountedRows = 0;
        ScanLoop(true);
        pPreselection.reset();
        // COUNT(*) has one result row; a change reports the rows it touched,
        // which the updatable-cursor emulation checks.
        SetRowCount(eKind == KIND_COUNT ? 1 : nCountedRows);
        break;
    case KIND_INSERT:
        nCountedRows = 0;
        TableOk();
        if (!pTable->InsertRow(*xAssignRow))
            TakeTableStatus();
        else
            nCountedRows = 1;
        SetRowCount(nCountedRows);
        break;
    default: break;
    }
    if (aStatus.eCode == ZDB_NO_DATA)
        aStatus.eCode = ZDB_SUCCESS;
    return StatusOk();
}

void ZdbFILECursor::CopyParameters()
{
    if (!xParameterRow)
        return;
    const uint16_t n = xAssignRow ? xAssignRow->Count() : 1;
    for (uint16_t k = 1; k < n; ++k) {
        ZdbVariable* v = xAssignRow->Variable(k);
        if (!v || v->m_user == NO_PARAMETER)
            continue;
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
    pAnalyzer->BindParameterRow(xParameterRow);
}

void ZdbFILECursor::SelectOpen()
{
    if (aKeyColumns[0] == NO_KEY) {
        pResultKeys = std::make_unique<ZdbKeySet>();
        return;
    }
    // One key over an indexed column and no WHERE clause: the index is the
    // order.
    if (aKeyColumns[1] == NO_KEY && pAnalyzer->Empty()) {
        const auto* column =
            dynamic_cast<const ZdbFILEColumn*>(xTableColumns->GetObject(aKeyColumns[0]));
        ZdbFILEIndex* index = column ? column->GetIndex() : nullptr;
        std::unique_ptr<ZdbFILEIndexIterator> it =
            index ? index->CreateIterator(nullptr, nullptr) : nullptr;
        if (it && it->aStatus.IsOk()) {
            pResultKeys = std::make_unique<ZdbKeySet>();
            for (uint32_t r = it->First(); r != ZDB_NO_RECORD; r = it->Next())
                pResultKeys->Append(r);
            if (aKeyDirections[0] == 0)
                pResultKeys->Reverse();
            pResultKeys->SetComplete(true);
            SetRowCount(long(pResultKeys->Count()));
            return;
        }
    }
    std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS> types{};
    for (size_t i = 0; i < ZDB_MAX_SORT_KEYS && aKeyColumns[i] != NO_KEY; ++i) {
        types[i] = KeyTypeOf(xTableColumns->GetObject(aKeyColumns[i])->GetType());
        xSearchRow->BindVariable(aKeyColumns[i]);
    }
    const long max = MaxRowCount();
    const uint32_t capacity =
        max >= 1 && max <= long(ZDB_SORT_CAPACITY) ? uint32_t(max) : ZDB_SORT_CAPACITY;
    pSortIndex = std::make_unique<ZdbFILESortIndex>(types, aKeyDirections, capacity,
                                                    rConnection.GetCharSet());
    ScanLoop(false);
    pPreselection.reset();
    if (aStatus.eCode == ZDB_ERROR) {
        pSortIndex.reset();
        return;
    }
    pResultKeys = pSortIndex->CreateKeySet();
    pSortIndex.reset();
    SetRowCount(long(pResultKeys->Count()));
}

void ZdbFILECursor::ScanLoop(bool counting)
{
    int progress = 0;
    nPreselectPos = 0;
    if (pPreselection && pPreselection->Empty())
        aStatus.eCode = ZDB_NO_DATA;
    while (StatusOk()) {
        Progress(progress);
        if (pPreselection)
            ExecuteRow(ZDB_POS_BOOKMARK, long(pPreselection->At(nPreselectPos)), true);
        else
            ExecuteRow(ZDB_POS_NEXT, 1, true);
        if (counting && StatusOk())
            ++nCountedRows;
        if (pPreselection && StatusOk() && ++nPreselectPos >= pPreselection->Count())
            aStatus.eCode = ZDB_NO_DATA;
    }
}

std::unique_ptr<ZdbFILEKeyValue> ZdbFILECursor::GetOrderbyKeyValue(const ZdbRow& row) const
{
    auto entry = std::make_unique<ZdbFILEKeyValue>();
    entry->nRecord = RecordOf(row);
    for (size_t i = 0; i < ZDB_MAX_SORT_KEYS && aKeyColumns[i] != NO_KEY; ++i) {
        ZdbFILEKeyValue::Key key;
        const ZdbVariable* v = row.Variable(aKeyColumns[i]);
        const bool missing = !v || v->IsNull() || v->IsEmpty();
        switch (KeyTypeOf(row.Columns()->GetObject(aKeyColumns[i])->GetType())) {
        case ZDB_KEY_TEXT:
            if (!missing)
                key.aText = v->GetString();
            break;
        case ZDB_KEY_NUMBER:
            key.fNumber = missing ? std::numeric_limits<double>::lowest() : v->GetDouble();
            break;
        default: break;
        }
        entry->aKeys.push_back(std::move(key));
    }
    return entry;
}

void ZdbFILECursor::ExecuteRow(ZdbCursorPosition position, long n, bool scan)
{
    aStatus.eCode = ZDB_SUCCESS;
    int progress = 0;
    for (;;) {
        Progress(progress);
        TableOk();
        if (!pTable->SeekRow(position, n)) {
            TakeTableStatus();
            return;
        }
        bool taken;
        if (!scan) {
            if (!pTable->FetchRow(*xTableRow, *xTableColumns, true)) {
                TakeTableStatus();
                return;
            }
            if (bShowDeleted)
                xTableRow->bDeleted = false;
            taken = true;
        } else {
            if (!pTable->FetchRow(*xSearchRow, *xTableColumns, false)) {
                TakeTableStatus();
                return;
            }
            taken = (bShowDeleted || !xSearchRow->bDeleted) && pAnalyzer->Evaluate();
        }
        if (taken)
            break;
        if (pPreselection) {
            if (++nPreselectPos >= pPreselection->Count()) {
                aStatus.eCode = ZDB_NO_DATA;
                return;
            }
            position = ZDB_POS_BOOKMARK;
            n = long(pPreselection->At(nPreselectPos));
            continue;
        }
        if (!pResultKeys) {
            switch (position) {
            case ZDB_POS_PRIOR:
            case ZDB_POS_LAST: position = ZDB_POS_PRIOR; break;
            case ZDB_POS_RELATIVE: position = n >= 0 ? ZDB_POS_NEXT : ZDB_POS_PRIOR; break;
            case ZDB_POS_BOOKMARK: aStatus.eCode = ZDB_NO_DATA; return;
            default: position = ZDB_POS_NEXT; break;
            }
        } else {
            position = ZDB_POS_NEXT;
        }
        n = 1;
    }

    switch (eKind) {
    case KIND_SELECT:
        if (!scan)
            break;
        if (!pSortIndex) {
            if (pResultKeys)
                pResultKeys->Append(RecordOf(*xSearchRow));
        } else {
            std::unique_ptr<ZdbFILEKeyValue> entry = GetOrderbyKeyValue(*xSearchRow);
            if (!pSortIndex->AddKeyValue(entry)) {
                aStatus.Set(ZDB_ERROR, "S1C00",
                            ZdbStatus::CreateErrorMessage(ZdbResId(10025).ToString().c_str()), 0,
                            String());
            }
        }
        break;
    case KIND_DELETE:
    case KIND_UPDATE:
        if (scan && !pTable->FetchRow(*xTableRow, *xTableColumns, true)) {
            TakeTableStatus();
            return;
        }
        TableOk();
        if (eKind == KIND_DELETE) {
            if (!pTable->DeleteRow())
                TakeTableStatus();
        } else {
            pTable->UpdateRow(*xAssignRow, xTableRow.get());
            TakeTableStatus();
        }
        break;
    default: break;
    }
}

bool ZdbFILECursor::MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode)
{
    aStatus.eCode = ZDB_SUCCESS;
    if (eKind == KIND_SELECT && pResultKeys && pTable)
        MoveSelect(pos, n);
    else if (eKind == KIND_COUNT)
        MoveCount(pos, n);
    else
        aStatus.eCode = ZDB_NO_DATA;
    mode = (!bShowDeleted && StatusOk() && xTableRow && xTableRow->bDeleted) ? MODE_NO_ROW
                                                                             : MODE_ON_ROW;
    return StatusOk();
}

void ZdbFILECursor::MoveSelect(ZdbCursorPosition pos, long n)
{
    const long saved = nCurrentIndex;
    const long count = long(pResultKeys->Count());
    switch (pos) {
    case ZDB_POS_NEXT: ++nCurrentIndex; break;
    case ZDB_POS_PRIOR:
        if (nCurrentIndex >= 0)
            --nCurrentIndex;
        break;
    case ZDB_POS_FIRST: nCurrentIndex = 0; break;
    case ZDB_POS_LAST: nCurrentIndex = count - 1; break;
    case ZDB_POS_RELATIVE: nCurrentIndex += n; break;
    case ZDB_POS_ABSOLUTE: nCurrentIndex = n - 1; break;
    case ZDB_POS_BOOKMARK: break;
    }

    if (pos == ZDB_POS_BOOKMARK) {
        if (n >= 0 && n <= long(0xFFFFFFFEu) &&
            pResultKeys->Find(uint32_t(n)) != ZdbKeySet::NOT_FOUND)
            ExecuteRow(ZDB_POS_BOOKMARK, n, false);
        else
            aStatus.eCode = ZDB_NO_DATA;
    } else if (nCurrentIndex < 0) {
        aStatus.eCode = ZDB_NO_DATA;
    } else if (nCurrentIndex < long(pResultKeys->Count())) {
        ExecuteRow(ZDB_POS_BOOKMARK, long(pResultKeys->At(size_t(nCurrentIndex))), false);
    } else if (pResultKeys->IsComplete()) {
        aStatus.eCode = ZDB_NO_DATA;
    } else {
        // Resume the scan after the last record found.
        if (!pResultKeys->Empty()) {
            TableOk();
            if (!pTable->SeekRow(ZDB_POS_BOOKMARK,
                                 long(pResultKeys->At(pResultKeys->Count() - 1))) &&
                pTable->Status().eCode == ZDB_ERROR)
                TakeTableStatus();
        }
        while (StatusOk() && nCurrentIndex >= long(pResultKeys->Count())) {
            if (!pPreselection) {
                ExecuteRow(ZDB_POS_NEXT, 1, true);
            } else if (nPreselectPos < pPreselection->Count()) {
                ExecuteRow(ZDB_POS_BOOKMARK, long(pPreselection->At(nPreselectPos)), true);
                if (StatusOk())
                    ++nPreselectPos;
            } else {
                aStatus.eCode = ZDB_NO_DATA;
            }
        }
        if (aStatus.eCode == ZDB_NO_DATA) {
            pResultKeys->SetComplete(true);
            pPreselection.reset();
        } else if (StatusOk() && !pTable->FetchRow(*xTableRow, *xTableColumns, true)) {
            TakeTableStatus();
        }
    }
    if (aStatus.eCode == ZDB_NO_DATA)
        CorrectIndexAfterNoData(pos, n, saved);
}

void ZdbFILECursor::CorrectIndexAfterNoData(ZdbCursorPosition pos, long n, long saved)
{
    if (saved == -1) {
        nCurrentIndex = -1;
        return;
    }
    switch (pos) {
    case ZDB_POS_NEXT:
    case ZDB_POS_LAST:
    case ZDB_POS_RELATIVE:
    case ZDB_POS_ABSOLUTE:
        if (n >= 1)
            nCurrentIndex = pResultKeys ? long(pResultKeys->Count()) : -1;
        else if (n < 0)
            nCurrentIndex = -1;
        break;
    case ZDB_POS_PRIOR:
    case ZDB_POS_FIRST: nCurrentIndex = -1; break;
    case ZDB_POS_BOOKMARK: nCurrentIndex = saved; break;
    }
}

void ZdbFILECursor::MoveCount(ZdbCursorPosition pos, long n)
{
    const long saved = nCurrentIndex;
    switch (pos) {
    case ZDB_POS_NEXT: ++nCurrentIndex; break;
    case ZDB_POS_PRIOR: --nCurrentIndex; break;
    case ZDB_POS_FIRST:
    case ZDB_POS_LAST: nCurrentIndex = 0; break;
    case ZDB_POS_RELATIVE: nCurrentIndex += n; break;
    case ZDB_POS_ABSOLUTE:
    case ZDB_POS_BOOKMARK: nCurrentIndex = n - 1; break;
    }
    if (nCurrentIndex == 0 && xResultRow && xResultRow->Count() == 2) {
        if (ZdbVariable* v = xResultRow->BindVariable(1))
            v->PutLong(static_cast<int32_t>(nCountedRows));
        if (ZdbVariable* v = xResultRow->BindVariable(0))
            v->PutLong(1);
        aStatus.eCode = ZDB_SUCCESS;
        return;
    }
    aStatus.eCode = ZDB_NO_DATA;
    CorrectIndexAfterNoData(pos, n, saved);
}

bool ZdbFILECursor::DetermineRowCountImpl(long& count)
{
    if (nCountedRows >= 0) {
        count = eKind == KIND_COUNT ? 1 : nCountedRows;
        return true;
    }
    if (pResultKeys && pResultKeys->IsComplete()) {
        count = long(pResultKeys->Count());
        return true;
    }
    return false;
}

bool ZdbFILECursor::InsertImpl()
{
    TableOk();
    if (!pTable->InsertRow(*xResultRow)) {
        TakeTableStatus();
    } else if (pResultKeys && pResultKeys->IsComplete()) {
        pResultKeys->Append(RecordOf(*xResultRow));
    }
    return StatusOk();
}

bool ZdbFILECursor::UpdateImpl()
{
    TableOk();
    if (!pTable->UpdateRow(*xResultRow, xSavedRow.get()))
        TakeTableStatus();
    return StatusOk();
}

bool ZdbFILECursor::DeleteImpl()
{
    TableOk();
    if (!pTable->DeleteRow()) {
        TakeTableStatus();
    } else if (pResultKeys) {
        pResultKeys->RemoveAt(pResultKeys->Find(RecordOf(*xResultRow)));
    }
    --nCurrentIndex;
    return StatusOk();
}

bool ZdbFILECursor::PrepareForUpdate()
{
    if (!bUpdatable)
        return false;
    return ZdbCursor::PrepareForUpdate();
}

bool ZdbFILECursor::SetUpdatableImpl(bool on)
{
    if (!pTable) {
        aStatus.SetSequenceError();
        return false;
    }
    const bool readOnly = (pTable->LockMode() & ZDB_LOCK_READONLY) != 0;
    if (on && readOnly) {
        if (!pTable->Lock(0))
            TakeTableStatus();
    } else if (!on && !readOnly) {
        if (!pTable->Lock(ZDB_LOCK_READONLY))
            TakeTableStatus();
    }
    if (StatusOk() && on && (pTable->LockMode() & ZDB_LOCK_READONLY))
        aStatus.SetError(ERRCODE_IO_ACCESSDENIED, DBOBJECT_TABLE, pTable->GetName());
    return StatusOk();
}

} // namespace qk
