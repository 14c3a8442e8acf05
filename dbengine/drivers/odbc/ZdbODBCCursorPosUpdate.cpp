// ZdbODBCCursor: inserts, updates and deletes of the current row by
// position (SQLSetPos), with the result buffers as the row's data.
//
// Before a change every result column's length word says what to send:
// SQL_IGNORE for a value that was not changed, SQL_NULL_DATA for NULL, the
// value's length for one placed in its buffer, or SQL_LEN_DATA_AT_EXEC for
// one sent afterwards with SQLPutData (long columns, and any value longer
// than its buffer, which is never cut). ClearAfterUpdate restores the
// bindings and length words for the next fetch.
#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCValue.h"

#include <cstring>

namespace qk {

// Insert and update need the last PrepareForUpdate to have succeeded, because they send whatever
// the buffers and length words hold.
bool ZdbODBCCursor::InsertImpl()
{
    return m_prepared && ExecutePosUpdate(SQL_ADD);
}

bool ZdbODBCCursor::UpdateImpl()
{
    return m_prepared && ExecutePosUpdate(SQL_UPDATE);
}

// A delete sends no row data, so it does not depend on m_prepared.
bool ZdbODBCCursor::DeleteImpl()
{
    return ExecutePosUpdate(SQL_DELETE);
}

// Binary database types are bound as SQL_C_BINARY, everything else as SQL_C_CHAR, with a buffer
// length of 0. The buffer address serves only as the token that SQLParamData later returns, and
// SendBLOBData matches it against BufferOf(k). The length word is set after binding; for example,
// size 100 gives SQL_LEN_DATA_AT_EXEC(100) = -100 + (-100) = -200.
bool ZdbODBCCursor::BindAtExec(uint16_t k, Length size)
{
    Buffer& b = m_buffers[k];
    const ZdbDatabaseType type = (*xResultColumns)[k]->GetType();
    const SQLSMALLINT cType =
        type == ZDB_TYPE_BINARY || type == ZDB_TYPE_VARBINARY || type == ZDB_TYPE_LONGVARBINARY
            ? SQL_C_BINARY
            : SQL_C_CHAR;
    if (!SetStatus(ODBC().pSQLBindCol(m_statement, k, cType, BufferOf(k), 0, &m_lengths[k]),
                   m_statement, String()))
        return false;
    b.atExec = true;
    m_lengths[k] = SQL_LEN_DATA_AT_EXEC(size);
    return true;
}

bool ZdbODBCCursor::PrepareForUpdate()
{
    // Outside append and edit modes there is nothing to fill in, and that counts as prepared.
    m_prepared = true;
    if (eEditMode != MODE_APPEND && eEditMode != MODE_EDIT)
        return true;
    ZdbCursor::PrepareForUpdate();
    // The code is reset after the base call so that the error checks in the loop see only this
    // pass's errors.
    m_status.eCode = ZDB_SUCCESS;
    if (m_buffers.empty() || !xResultRow) {
        m_status.Set(ZDB_ERROR);
        m_prepared = false;
        return false;
    }
    const ZdbColumns& columns = *xResultColumns;
    // The loop includes index 0. A missing variable is treated like an unchanged one and gets
    // SQL_IGNORE.
    for (uint16_t k = 0; k < columns.Count(); ++k) {
        const ZdbVariable* value = xResultRow->Variable(k);
        Buffer& b = m_buffers[k];
        if (!value || !value->IsModified()) {
            m_lengths[k] = SQL_IGNORE;
            continue;
        }
        // An empty value is sent as NULL, the same as a null one.
        if (value->IsNull() || value->IsEmpty()) {
            m_lengths[k] = SQL_NULL_DATA;
            continue;
        }
        const ZdbDatabaseType type = columns[k]->GetType();
        if (type >= ZDB_TYPE_OTHER) {
            m_status.SetDriverNotCapableError();
            continue;
        }
        // Long columns always go at execution, announcing the byte count that SendBytes will
        // produce. A failed bind ends the loop.
        if (b.longData) {
            if (!BindAtExec(k, Length(SendBytes(type, *value).size())))
                break;
            continue;
        }
        if (!b.bound) {
            m_status.Set(ZDB_ERROR);
            break;
        }
        unsigned char* data = static_cast<unsigned char*>(BufferOf(k));
        // Clearing the error first means the check after the switch reports only conversion
        // failures from this value's getters.
        value->ResetError();
        switch (type) {
        case ZDB_TYPE_BIT:
            data[0] = value->GetBool() ? 1 : 0;
            m_lengths[k] = 1;
            break;
        case ZDB_TYPE_TINYINT:
        case ZDB_TYPE_SMALLINT: {
            // TINYINT is written as a two-byte integer too, so its length word is 2.
            const int16_t n = value->GetInteger();
            std::memcpy(data, &n, sizeof(n));
            m_lengths[k] = sizeof(n);
            break;
        }
        case ZDB_TYPE_BOOKMARK:
        case ZDB_TYPE_LONG:
        case ZDB_TYPE_INTEGER: {
            const int32_t n = value->GetLong();
            std::memcpy(data, &n, sizeof(n));
            m_lengths[k] = sizeof(n);
            break;
        }
        case ZDB_TYPE_REAL: {
            const float f = value->GetSingle();
            std::memcpy(data, &f, sizeof(f));
            m_lengths[k] = sizeof(f);
            break;
        }
        case ZDB_TYPE_FLOAT:
        case ZDB_TYPE_DOUBLE: {
            const double d = value->GetDouble();
            std::memcpy(data, &d, sizeof(d));
            m_lengths[k] = sizeof(d);
            break;
        }
        case ZDB_TYPE_DATE:
        case ZDB_TYPE_TIME:
        case ZDB_TYPE_TIMESTAMP: {
            // A value with no day number fails with SQLSTATE 22007. The break leaves the buffer
            // untouched, and the loop then stops at the status check.
            const auto day = odbc::DayNumberOf(type, *value);
            if (!day) {
                m_status.Set(
                    ZDB_ERROR, "22007",
                    ZdbStatus::CreateErrorMessage(ZdbResId(TEXT_NO_DATE).ToString().c_str()), 0,
                    String());
                break;
            }
            const TIMESTAMP_STRUCT ts = odbc::Timestamp(*day);
            std::memcpy(data, &ts, sizeof(ts));
            m_lengths[k] = sizeof(ts);
            break;
        }
        default: {
            // Texts, numbers as text and binary data: in the buffer when they
            // fit, else sent whole afterwards.
            const String bytes = SendBytes(type, *value);
            const bool text = b.cType == SQL_C_CHAR;
            // Text buffers keep one byte for the terminating zero. A 256-byte buffer holds 255
            // text bytes, and 256 bytes go at execution instead of being cut.
            const Length room = text ? b.size - 1 : b.size;
            if (Length(bytes.size()) > room) {
                BindAtExec(k, Length(bytes.size()));
                break;
            }
            std::memcpy(data, bytes.data(), bytes.size());
            if (text)
                data[bytes.size()] = 0;
            m_lengths[k] = Length(bytes.size());
            break;
        }
        }
        // A failed number conversion in any getter above is reported as SQLSTATE 22018.
        if (value->GetError() != ZBX_ERR_NONE) {
            value->ResetError();
            m_status.Set(ZDB_ERROR, "22018",
                         ZdbStatus::CreateErrorMessage(ZdbResId(TEXT_NO_NUMBER).ToString().c_str()),
                         0, String());
        }
        if (m_status.eCode == ZDB_ERROR)
            break;
    }
    // On failure the at-execution bindings and length words are restored at once, so the next
    // fetch is not affected.
    m_prepared = StatusOk();
    if (!m_prepared)
        ClearAfterUpdate();
    return m_prepared;
}

// SQLSetPos acts on row 1 of the rowset without changing locks. SQL_NEED_DATA means columns bound
// at execution are waiting; SendBLOBData sends them and sets the status.
bool ZdbODBCCursor::ExecutePosUpdate(uint16_t operation)
{
    if (!m_statement) {
        m_status.SetSequenceError();
        return false;
    }
    const SQLRETURN rc =
        Retry([&] { return ODBC().pSQLSetPos(m_statement, 1, operation, SQL_LOCK_NO_CHANGE); });
    if (rc == SQL_NEED_DATA)
        SendBLOBData();
    else
        SetStatus(rc, m_statement, String());
    const SQLUSMALLINT expected = operation == SQL_UPDATE   ? SQL_ROW_UPDATED
                                  : operation == SQL_DELETE ? SQL_ROW_DELETED
                                                            : SQL_ROW_ADDED;
    // A warning alone is not enough: with SQL_SUCCESS_WITH_INFO, m_rowStatus[0] must show the
    // expected added, updated or deleted state, or the change counts as failed.
    if (rc == SQL_SUCCESS_WITH_INFO && m_rowStatus[0] != expected)
        m_status.Set(ZDB_ERROR);
    // A delete changed no bindings or length words, so there is nothing to restore.
    if (operation != SQL_DELETE)
        ClearAfterUpdate();
    return StatusOk();
}

// Each SQLParamData answer of SQL_NEED_DATA carries the token of the next waiting column. The
// column is found by its buffer address, its value is sent whole in one SQLPutData, and
// SQLParamData is asked again until it stops needing data. Any error cancels the statement.
bool ZdbODBCCursor::SendBLOBData()
{
    SQLPOINTER token = nullptr;
    SQLRETURN rc = Retry([&] { return ODBC().pSQLParamData(m_statement, &token); });
    SetStatus(rc, m_statement, String());
    if (m_status.eCode == ZDB_ERROR) {
        Retry([&] { return ODBC().pSQLCancel(m_statement); });
        return false;
    }
    const ZdbColumns& columns = *xResultColumns;
    while (rc == SQL_NEED_DATA) {
        uint16_t k = uint16_t(columns.Count() - 1);
        // The search runs from the last column down to 1. An unmatched token ends at 0, so nothing
        // is put and SQLParamData is asked again.
        while (k >= 1 && (m_buffers.empty() || BufferOf(k) != token))
            --k;
        if (k >= 1) {
            const ZdbVariable* value = xResultRow ? xResultRow->Variable(k) : nullptr;
            String bytes;
            if (value && !value->IsNull() && !value->IsEmpty())
                bytes = SendBytes(columns[k]->GetType(), *value);
            // EMPTY gives SQLPutData a non-null pointer when a value has no bytes to send.
            static char EMPTY[1] = {0};
            m_status.eCode = ZDB_STILL_EXECUTING;
            const SQLRETURN prc = Retry([&] {
                return ODBC().pSQLPutData(m_statement, bytes.empty() ? EMPTY : bytes.data(),
                                          SQLLEN(bytes.size()));
            });
            SetStatus(prc, m_statement, String());
            if (m_status.eCode == ZDB_ERROR) {
                Retry([&] { return ODBC().pSQLCancel(m_statement); });
                return false;
            }
        }
        rc = Retry([&] { return ODBC().pSQLParamData(m_statement, &token); });
        // Intermediate SQL_NEED_DATA codes skip SetStatus; only the final answer sets the status.
        if (rc != SQL_NEED_DATA)
            SetStatus(rc, m_statement, String());
    }
    return StatusOk();
}

// The status is saved and restored, so rebinding cannot hide the result of the update. Columns
// bound at execution return to their own buffer through BindOne, or are unbound with a null
// pointer when they had none. Unchanged values get their column length back in their length word.
// The loop starts at FirstColumn, so column 0 is skipped without bookmarks.
void ZdbODBCCursor::ClearAfterUpdate()
{
    if (m_buffers.empty())
        return;
    const ZdbColumns& columns = *xResultColumns;
    const ZdbStatus kept = m_status;
    for (uint16_t k = FirstColumn(); k < columns.Count(); ++k) {
        Buffer& b = m_buffers[k];
        if (b.atExec) {
            b.atExec = false;
            if (b.bound)
                BindOne(k);
            else
                ODBC().pSQLBindCol(m_statement, k, SQL_C_CHAR, nullptr, 0, &m_lengths[k]);
        }
        const ZdbVariable* value = xResultRow ? xResultRow->Variable(k) : nullptr;
        if (!value || !value->IsModified())
            m_lengths[k] = columns[k]->GetLength();
    }
    m_status = kept;
}

} // namespace qk
