// ZdbFILETable: the table base of the file drivers.
//
// Invariants: the file is open only while a cursor holds a lock (and
// briefly while the table is described); the lock mode is 1 (read-only)
// whenever no lock is held.
#include "dbengine/drivers/file/ZdbFILETable.h"

#include "dbengine/drivers/file/ZdbFILEConnection.h"

namespace qk {

ZdbFILETable::ZdbFILETable(ZdbFILEConnection& connection) : ZdbTable(connection) {}

ZdbFILETable::~ZdbFILETable() = default;

// The cast holds because the constructor takes only a ZdbFILEConnection.
ZdbFILEConnection& ZdbFILETable::FileConnection() const
{
    return static_cast<ZdbFILEConnection&>(m_connection);
}

bool ZdbFILETable::Cancel()
{
    // Cancel on a table that isn't open is a sequence error; otherwise it succeeds and does
    // nothing else.
    if (!bOpen)
        m_status.SetSequenceError();
    return bOpen;
}

bool ZdbFILETable::Lock(uint16_t mode)
{
    // A read-only lock never keeps the deferred-flush flag; the mode is only recorded here.
    if (mode & ZDB_LOCK_READONLY)
        mode &= uint16_t(~ZDB_LOCK_DEFERFLUSH);
    m_lockMode = mode;
    return true;
}

void ZdbFILETable::Release()
{
    // Closing the file and going back to read-only keeps the rule that no lock means mode 1 and a
    // closed file.
    FileClose();
    m_lockMode = ZDB_LOCK_READONLY;
}

bool ZdbFILETable::InsertRow(ZdbRow&)
{
    // This base table writes nothing, so each write reports driver-not-capable.
    m_status.SetDriverNotCapableError();
    return false;
}

bool ZdbFILETable::UpdateRow(const ZdbRow&, ZdbRow*)
{
    m_status.SetDriverNotCapableError();
    return false;
}

bool ZdbFILETable::DeleteRow()
{
    m_status.SetDriverNotCapableError();
    return false;
}

void ZdbFILETable::ExtDescribeColumns() {}

bool ZdbFILETable::FetchValue(ZdbRow& row, uint16_t, const ZdbColumns& columns, bool convert)
{
    // The whole row is fetched, whatever column is asked for.
    return FetchRow(row, columns, convert);
}

bool ZdbFILETable::FetchNumber(uint16_t, const ZdbColumns&, double&, bool&)
{
    return false;
}

bool ZdbFILETable::RestoreRecord(uint32_t, std::string_view)
{
    return false;
}

bool ZdbFILETable::FetchText(uint16_t, const ZdbColumns&, std::string_view&, bool&)
{
    return false;
}

bool ZdbFILETable::CountRecords(long& count, const std::function<void()>&)
{
    // The count is set to 0 even on failure.
    count = 0;
    m_status.SetDriverNotCapableError();
    return false;
}

bool ZdbFILETable::OpenImpl()
{
    // The working columns are copied from the stored ones only when the file opened and was
    // described; the file is closed either way.
    if (FileOpen(true) && DescribeColumns())
        xColumns = std::make_shared<ZdbColumns>(*xStoredColumns);
    FileClose();
    return StatusOk();
}

void ZdbFILETable::CloseImpl()
{
    FileClose();
    m_lockMode = ZDB_LOCK_READONLY;
}

void ZdbFILETable::SetNames(const String& name, const String&)
{
    aName = name;
}

bool ZdbFILETable::RenameImpl(const String& newName)
{
    const std::optional<DirEntry> from = FileConnection().FileEntry(aName);
    const std::optional<DirEntry> to = FileConnection().FileEntry(newName);
    // The rename fails with ZDB_ERROR if either name has no file entry or the move fails.
    if (!from || !to || !from->MoveTo(*to)) {
        m_status.Set(ZDB_ERROR);
        return false;
    }
    return true;
}

} // namespace qk
