// ZdbQuery: stored queries of a database document.
//
// Invariants: an open query's name is in the document's query list and its
// fields hold what the file holds; every change runs in its own write
// transaction and takes effect in the fields only once committed, so a
// failed write leaves fields, catalog and file as they were.
#include "dbengine/core/ZdbQuery.h"

#include "dbengine/core/ZdbDatabaseImpl.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

namespace qk {

namespace {
constexpr const char* SQL_STREAM = "SQL";
}

ZdbQuery::ZdbQuery(ZdbDatabaseImpl& database) : m_database(database)
{
    // Registration lets the database track this object; Delete removes the registration before the
    // object frees itself.
    m_database.RegisterQuery(this);
}

ZdbQuery::~ZdbQuery() = default;

void ZdbQuery::Delete()
{
    m_database.UnregisterQuery(this);
    delete this;
}

bool ZdbQuery::Close()
{
    // Closing a query that is already closed does nothing, keeps the status and still returns
    // true.
    if (bOpen) {
        bOpen = false;
        m_status.Clear();
        aQueryName.clear();
        aStatement.clear();
    }
    return true;
}

bool ZdbQuery::Open(const String& name)
{
    // Opening an open query is a sequence error, and the name is taken only once that check
    // passes.
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    aQueryName = name;
    return Open();
}

bool ZdbQuery::Open()
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    // This read passes true when opening the query storage, where Store passes false, and releases
    // it below with false, so nothing is committed.
    ZdbStorage* queries = m_database.OpenStorage(DBOBJECT_QUERY, true);
    if (!queries) {
        m_status = m_database.Status();
        return false;
    }
    {
        // The inner block ends the sub-storage and stream references before the storage is
        // released below.
        QkRef<ZdbStorage> sub =
            queries->OpenStorage(ZDB_FILE_QUERY, aQueryName, ZdbDatabaseImpl::MODE_ELEMENT_READ, 0);
        QkRef<QkStorageStream> stream =
            sub ? sub->OpenStream(ZDB_FILE_QUERY, SQL_STREAM, ZdbDatabaseImpl::MODE_ELEMENT_READ)
                : QkRef<QkStorageStream>();
        // A missing sub-storage or stream leaves the query closed, with whatever status the
        // database then reports.
        if (stream) {
            uint8_t flag = 0;
            String statement;
            stream->SetCharSet(CHARSET_ANSI);
            *stream >> flag >> statement;
            // The fields and the open state change only when the read shows no file error, so a
            // failed read leaves the statement and flag as they were.
            if (!m_database.Status().IsFileError(*stream, ZDB_FILE_QUERY, aQueryName)) {
                nQueryFlag = flag;
                aStatement = statement;
                bOpen = true;
            }
        }
    }
    // The database status is copied on success too, so Status() always reflects the last storage
    // operation.
    m_status = m_database.Status();
    m_database.ReleaseStorage(DBOBJECT_QUERY, false);
    return bOpen;
}

bool ZdbQuery::Store(const String& name, const String& statement, uint8_t flag, bool create)
{
    ZdbStorage* queries = m_database.OpenStorage(DBOBJECT_QUERY, false);
    if (!queries) {
        m_status = m_database.Status();
        return false;
    }
    bool written = false;
    {
        // With create, STORAGE_FAILIFTHERE makes an existing query of that name fail instead of
        // being reused.
        QkRef<ZdbStorage> sub =
            queries->OpenStorage(ZDB_FILE_QUERY, name, ZdbDatabaseImpl::MODE_ELEMENT_RW,
                                 create ? STORAGE_FAILIFTHERE : 0);
        QkRef<QkStorageStream> stream =
            sub ? sub->OpenStream(ZDB_FILE_QUERY, SQL_STREAM,
                                  create ? ZdbDatabaseImpl::MODE_ELEMENT_RW
                                         : ZdbDatabaseImpl::MODE_ELEMENT_REWRITE)
                : QkRef<QkStorageStream>();
        if (stream) {
            stream->SetCharSet(CHARSET_ANSI);
            *stream << flag << statement;
            // Flushing before the check lets a write failure show up in the status that
            // IsFileError inspects.
            stream->Flush();
            written = !m_database.Status().IsFileError(*stream, ZDB_FILE_QUERY, name);
        }
    }
    // A database error raised outside the stream also withholds the commit.
    written = written && m_database.Status().IsOk();
    // The transaction is committed only when written is true, so a failed write leaves the file as
    // it was.
    const bool committed = m_database.ReleaseStorage(DBOBJECT_QUERY, written);
    m_status = m_database.Status();
    // A write that was not committed counts as a failure.
    return written && committed;
}

bool ZdbQuery::Create(const String& name, const String& statement, uint8_t flag)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    // Store fails when the name already exists, and then no field changes and the query stays
    // closed.
    if (!Store(name, statement, flag, true))
        return false;
    aStatement = statement;
    aQueryName = name;
    nQueryFlag = flag;
    // The name enters the document's query list only after the file write has been committed.
    m_database.Add(name, DBOBJECT_QUERY);
    bOpen = true;
    return true;
}

bool ZdbQuery::Alter(const String& statement, uint8_t flag)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    // The stored name is kept and only the statement and flag are rewritten; the fields follow
    // only on success.
    if (!Store(aQueryName, statement, flag, false))
        return false;
    aStatement = statement;
    nQueryFlag = flag;
    return true;
}

bool ZdbQuery::Rename(const String& newName)
{
    m_status.Clear();
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    if (newName == aQueryName)
        return true;
    // A change of case only is the same name: it is unique by itself.
    if (!newName.EqualsIgnoreCase(aQueryName) &&
        !m_database.IsUniqueName(DBOBJECT_QUERY, newName)) {
        // The clash is reported as an already-exists file error against the current name, and
        // nothing is renamed.
        m_status.IsFileError(ERRCODE_IO_ALREADYEXISTS, ZDB_FILE_QUERY, aQueryName);
        return false;
    }
    if (!m_database.RenameStorage(aQueryName, newName, DBOBJECT_QUERY)) {
        m_status = m_database.Status();
        return false;
    }
    aQueryName = newName;
    return true;
}

bool ZdbQuery::Drop()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    const bool ok = m_database.RemoveStorage(aQueryName, DBOBJECT_QUERY);
    m_status = m_database.Status();
    // Close runs only on success, so a failed drop leaves the query open with its fields intact.
    if (ok)
        Close();
    return ok;
}

bool ZdbQuery::Drop(const String& name)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    aQueryName = name;
    // Drop() needs an open query, so the name is set and the query marked open without reading it;
    // on success Close clears the name, and resetting bOpen afterwards covers the failure case.
    bOpen = true;
    const bool ok = Drop();
    bOpen = false;
    return ok;
}

} // namespace qk
