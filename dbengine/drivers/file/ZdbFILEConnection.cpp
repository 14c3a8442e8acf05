// ZdbFILEConnection: the folder of a file data source.
//
// The DSN passes through the host's path variables; a relative one is taken
// beside the connection's database document, else in the current directory.
//
// The host's settings sit in an atomic slot, so that connections made on
// other threads see settings installed before they were made.
//
// Invariants: m_directory is absolute once the listing exists; FileEntry only
// ever answers paths directly inside m_directory, so no table name taken from
// SQL text reaches a file elsewhere.
#include "dbengine/drivers/file/ZdbFILEConnection.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbDatabaseImpl.h"
#include "dbengine/drivers/file/ZdbFILECursor.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/tools/FileStat.h"

#include <atomic>

namespace qk {

namespace {

std::atomic<const ZfxIniManager*> gAppIniManager{nullptr};

String SubstituteDsn(String dsn)
{
    if (const ZfxIniManager* mgr = gAppIniManager.load())
        mgr->SubstPathVars(dsn);
    return dsn;
}

void SetConnectError(ZdbStatus& status, uint16_t text)
{
    status.Set(ZDB_ERROR, "01000", ZdbStatus::CreateErrorMessage(ZdbResId(text).ToString().c_str()),
               0, String());
}

bool HasWildcard(const String& s)
{
    return s.find_first_of("*?") != String::npos;
}

// A relative DSN of a document's connection names a place beside the
// document. It is resolved before the file system is asked what it names,
// so the answer does not depend on the process's current directory.
String ResolveDsn(const String& dsn, const ZdbDatabaseImpl* database)
{
    if (dsn.empty() || !database || database->Name().empty() || DirEntry(dsn).IsAbs())
        return dsn;
    return (DirEntry(database->Name()).GetPath() + DirEntry(dsn)).GetFull();
}

} // namespace

ZdbFILEConnection::ZdbFILEConnection(const String& connect, const char* defaultExtension,
                                     const ZdbDatabaseImpl* database)
    : ZdbConnection(connect, database)
{
    if (!StatusOk())
        return; // the base refused the character set
    m_noFileNameLimit = m_parser.OptionBool("NOFILENAMELIMIT");
    const String dsn = ResolveDsn(SubstituteDsn(m_parser.OptionString("DSN")), database);
    const DirEntry entry(dsn);
    String pattern;
    if (HasWildcard(dsn)) {
        m_directory = entry.GetPath().GetFull();
        m_extension = entry.GetExtension();
        pattern = entry.GetName();
    } else {
        const FileStat stat(entry);
        if (!dsn.empty() && stat.IsDir()) {
            m_directory = entry.GetFull();
            m_extension =
                m_parser.Exists("EXT") ? m_parser.OptionString("EXT") : String(defaultExtension);
        } else if (!dsn.empty() && stat.Exists()) {
            m_directory = entry.GetPath().GetFull();
            m_extension = entry.GetExtension();
        } else {
            SetConnectError(m_status, ZDB_TEXT_NOT_CONNECTED);
            return;
        }
        if (!m_extension.empty())
            pattern = "*." + m_extension;
    }
    if (HasWildcard(m_extension)) {
        SetConnectError(m_status, ZDB_TEXT_SOURCE_IS_PATTERN);
        return;
    }
    BuildListing(pattern);
}

ZdbFILEConnection::~ZdbFILEConnection() = default;

std::unique_ptr<ZdbFILESortIndex> ZdbFILEConnection::TakeSpareSortIndex()
{
    const std::lock_guard<std::mutex> lock(m_spareMutex);
    return std::move(m_spareSortIndex);
}

void ZdbFILEConnection::PutSpareSortIndex(std::unique_ptr<ZdbFILESortIndex> index)
{
    const std::lock_guard<std::mutex> lock(m_spareMutex);
    m_spareSortIndex = std::move(index);
}

void ZdbFILEConnection::TakeSpareRows(ZdbFILEKeptRows& rows)
{
    const std::lock_guard<std::mutex> lock(m_spareMutex);
    if (m_spareRows.Capacity() > rows.Capacity())
        rows.Swap(m_spareRows);
    rows.Reset();
}

void ZdbFILEConnection::PutSpareRows(ZdbFILEKeptRows& rows)
{
    const std::lock_guard<std::mutex> lock(m_spareMutex);
    if (rows.Capacity() > m_spareRows.Capacity())
        rows.Swap(m_spareRows);
    m_spareRows.Reset();
}

void ZdbFILEConnection::BuildListing(const String& pattern)
{
    // A folder still relative here belongs to no document: it is taken
    // relative to the current directory.
    DirEntry dir(m_directory);
    if (!dir.ToAbs())
        return;
    m_directory = dir.GetFull();
    m_listing = std::make_unique<Dir>(dir, pattern.empty() ? WildCard() : WildCard(pattern),
                                      FSYS_KIND_FILE, FSYS_SORT_NAME);
}

String ZdbFILEConnection::ServerNames(ZdbStatus&)
{
    return String("*");
}

void ZdbFILEConnection::SetAppIniManager(const ZfxIniManager* mgr)
{
    gAppIniManager.store(mgr);
}

const ZfxIniManager* ZdbFILEConnection::AppIniManager()
{
    return gAppIniManager.load();
}

std::optional<DirEntry> ZdbFILEConnection::FileEntry(const String& name) const
{
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(String("/\\\0", 3)) != String::npos)
        return std::nullopt;
    DirEntry entry = DirEntry(m_directory) + DirEntry(name);
    if (!m_extension.empty())
        entry.SetExtension(m_extension);
    // A name such as "..txt" stays inside; what matters is that the entry's
    // folder is ours.
    if (!(entry.GetPath() == DirEntry(m_directory)))
        return std::nullopt;
    return entry;
}

bool ZdbFILEConnection::OpenImpl()
{
    return m_listing && DirEntry(m_directory).Exists(FSYS_KIND_DIR);
}

bool ZdbFILEConnection::CloseImpl()
{
    return true;
}

bool ZdbFILEConnection::SetAutoCommit(bool)
{
    return true;
}

bool ZdbFILEConnection::CommitImpl()
{
    m_status.Set(ZDB_ERROR);
    return false;
}

bool ZdbFILEConnection::RollbackImpl()
{
    m_status.Set(ZDB_ERROR);
    return false;
}

bool ZdbFILEConnection::GetTableName(String& name, String&, bool first, ZdbTableType type)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    if (!m_listing)
        return false;
    if (first) {
        m_listing->Update();
        m_listPosition = 0;
    }
    m_status.eCode = ZDB_SUCCESS;
    if (type == ZDB_VIEWS)
        return false;
    while (m_listPosition < m_listing->Count()) {
        const DirEntry& e = (*m_listing)[m_listPosition++];
        if (!m_extension.empty()) {
            name = e.GetBase();
            return true;
        }
        if (e.GetExtension().empty()) {
            name = e.GetName();
            return true;
        }
    }
    return false;
}

ZdbCursor* ZdbFILEConnection::CreateCursor(ZdbCursorObject object, ZdbCursorType type,
                                           uint16_t options)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    return new ZdbFILECursor(*this, object, type, options);
}

bool ZdbFILEConnection::CreateDatabaseImpl(const String& name, const String&)
{
    if (name.empty() || !DirEntry(name).MakeDir())
        m_status.Set(ZDB_ERROR);
    return StatusOk();
}

bool ZdbFILEConnection::DropDatabaseImpl(const String& name)
{
    if (name.empty())
        return true;
    const DirEntry dir(name);
    Dir listing(dir, WildCard(), FSYS_KIND_ALL, FSYS_SORT_NAME);
    for (size_t i = listing.Count(); i-- > 0;)
        listing[i].Kill();
    dir.Kill();
    return true;
}

bool ZdbFILEConnection::UseDatabaseImpl(const String& name)
{
    return DirEntry(name).SetCWD();
}

} // namespace qk
