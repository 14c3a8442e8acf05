// ZdbDatabaseImpl: loading, creating and opening database documents, their
// storage transactions and their catalog.
//
// Invariants:
//  1. Every read or write of the file happens inside a storage transaction:
//     xRoot exists exactly while m_transDepth > 0; nested BeginTrans calls
//     only count, and the outermost EndTrans commits or drops the changes.
//  2. A catalog storage (m_catalogs) is held only inside a transaction, and
//     is released before the transaction that opened it ends, so its key
//     directory is written before the root commits.
//  3. pConnection exists exactly while the document is open.
//
// The name lists mirror the catalog storages: a change updates a list only
// after its storage committed, so a failed change leaves lists and file as
// they were.
//
// Transactions (BeginTrans/EndTrans):
//
//   none --BeginTrans(write)--> write root (deny-all) --EndTrans(commit)--> none
//     |                             |  --EndTrans(no commit): Revert------> none
//     +---BeginTrans(read)---> read root (deny-none) --EndTrans-----------> none
//   a write root that is refused at once (lock violation) makes Open()
//   fall back to a read root; waiting requests retry for LOCK_WAIT_SECONDS.
#include "dbengine/core/ZdbDatabaseImpl.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/CommandParser.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbQuery.h"
#include "dbengine/core/ZdbTable.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/Assert.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/DirEntry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace qk {

namespace {

constexpr const char* CONNECTION_STREAM = "Connection";
constexpr const char* DOC_INFO_STREAM = "KolbiDocument";
constexpr const char* CONTENT_STREAM = "Content";
constexpr const char* FORMAT_STREAM = "Format";
// The document information line is this prefix followed by the title; ReadDocInfo keeps the second
// of exactly two ';' tokens, so "Version=0x0002;Sales" gives "Sales", while a title holding ';'
// yields more tokens and the file's base name is used instead.
constexpr const char* DOC_INFO_PREFIX = "Version=0x0002;";
// Joins table names in the connect string's TABLE option; UpdateTables splits them again.
constexpr char TABLE_LIST_SEPARATOR = '\v'; // character 11 between table names
constexpr auto LOCK_RETRY_PAUSE = std::chrono::milliseconds(100);

// Names of the root's four catalog sub-storages; a kind outside the four gives an empty name.
const char* CatalogName(DBObject kind)
{
    switch (kind) {
    case DBOBJECT_TABLE: return "Table";
    case DBOBJECT_QUERY: return "Query";
    case DBOBJECT_FORM: return "Form";
    case DBOBJECT_REPORT: return "Report";
    }
    return "";
}

ZdbFileType FileType(DBObject kind)
{
    switch (kind) {
    case DBOBJECT_TABLE: return ZDB_FILE_TABLE;
    case DBOBJECT_QUERY: return ZDB_FILE_QUERY;
    case DBOBJECT_FORM: return ZDB_FILE_FORM;
    case DBOBJECT_REPORT: return ZDB_FILE_REPORT;
    }
    return ZDB_FILE_DATABASE;
}

// Tables and queries are kept as sub-storages of their catalog, forms and reports as streams,
// which is why ReadList asks for different name lists.
bool IsKeyed(DBObject kind)
{
    return kind == DBOBJECT_TABLE || kind == DBOBJECT_QUERY;
}

bool FileExists(const String& file)
{
    return DirEntry(file).Exists(FSYS_KIND_FILE);
}

// Only ';' at the two ends is dropped and inner ones stay: ";DSN=a;;UID=b;" becomes
// "DSN=a;;UID=b".
String StripSeparators(String text)
{
    while (!text.empty() && text.front() == ';')
        text.erase(0, 1);
    while (!text.empty() && text.back() == ';')
        text.pop_back();
    return text;
}

} // namespace

ZdbDatabaseImpl::ZdbDatabaseImpl(ZdbDatabase* handle) : m_handle(handle) {}

ZdbDatabaseImpl::~ZdbDatabaseImpl()
{
    Close();
}

void ZdbDatabaseImpl::Delete() {}

// Adds the "zdb" extension and makes the path absolute, so Load, Open, Create and Rename given the
// same name reach the same file.
String ZdbDatabaseImpl::DocumentFileName(const String& name)
{
    DirEntry e(name);
    e.SetExtension("zdb");
    e.ToAbs();
    return e.GetFull();
}

// With begin false nothing runs. In this file every CallLinks(true) is matched by one EndLink on
// each return path of its caller.
void ZdbDatabaseImpl::CallLinks(bool begin)
{
    void* arg = m_handle ? static_cast<void*>(m_handle) : static_cast<void*>(this);
    if (begin) {
        xEnvironment->aBeginLink.Call(arg);
        xEnvironment->aProgressLink.Call(arg);
    }
}

void ZdbDatabaseImpl::EndLink()
{
    xEnvironment->aEndLink.Call(m_handle ? static_cast<void*>(m_handle) : static_cast<void*>(this));
}

ZdbDatabaseImpl::CatalogStorage& ZdbDatabaseImpl::Catalog(DBObject kind)
{
    // The kind is clamped into 0..3, so a value outside the enumeration uses the first or last
    // slot instead of indexing past the array.
    return m_catalogs[std::clamp(int(kind), 0, 3)];
}

ZdbHashStringList& ZdbDatabaseImpl::NameList(DBObject kind)
{
    // Tables and any other value fall through to the table name list.
    switch (kind) {
    case DBOBJECT_QUERY: return aQueryNames;
    case DBOBJECT_FORM: return aFormNames;
    case DBOBJECT_REPORT: return aReportNames;
    default: return aTableNames;
    }
}

void ZdbDatabaseImpl::RegisterQuery(ZdbQuery* query)
{
    aQueries.push_back(query);
}

void ZdbDatabaseImpl::UnregisterQuery(ZdbQuery* query)
{
    aQueries.erase(std::remove(aQueries.begin(), aQueries.end(), query), aQueries.end());
}

void ZdbDatabaseImpl::DisposeConnection()
{
    if (pConnection) {
        pConnection->Delete();
        pConnection = nullptr;
    }
}

// ---- storage transactions ------------------------------------------------

bool ZdbDatabaseImpl::BeginTrans(bool write, bool wait)
{
    QK_ASSERT(bool(xRoot) == (m_transDepth > 0), "ZdbDatabaseImpl::BeginTrans",
              "a root is held exactly inside a transaction (1)");
    // A nested call only counts and reuses the root of the outermost call, in whatever mode that
    // call opened it.
    if (xRoot) {
        ++m_transDepth;
        return true;
    }
    m_status.Clear();
    const auto start = std::chrono::steady_clock::now();
    // Retries must not run the host's error link each time: it runs once,
    // for the failure that is finally reported.
    const Link errorLink = m_status.aErrorLink;
    m_status.aErrorLink.Clear();
    bool held = false;
    for (;;) {
        // A missing file ends the attempt at once with a not-exists error.
        if (!FileExists(aName)) {
            m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_DATABASE, aName);
            break;
        }
        // A write root is opened transacted, which EndTrans later commits or reverts; a read root
        // is opened without that flag.
        QkRef<ZdbStorage> root(new ZdbStorage(m_status, aName,
                                              write ? MODE_WRITE_TRANS : MODE_READ_TRANS,
                                              write ? STORAGE_TRANSACTED : 0));
        if (root->IsValid()) {
            xRoot = root;
            m_transDepth = 1;
            m_writeTrans = write;
            held = true;
            break;
        }
        // Only a lock violation gets the "database in use" text, with '#' replaced by the file
        // name; other failures keep the status the storage set.
        const bool locked = ErrClass(root->PlatformError()) == ERRCODE_IO_LOCKVIOLATION;
        if (locked) {
            String text = ZdbResId(ZDB_TEXT_DATABASE_IN_USE);
            text.SearchAndReplace("#", aName);
            m_status.Set(ZDB_ERROR, "01000", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                         String());
        }
        // Only a lock can go away by waiting; a write-protected file or a
        // broken document stays as it is.
        if (!locked || !wait || (write && access(aName.c_str(), W_OK) != 0))
            break;
        // Waiting stops once LOCK_WAIT_SECONDS have passed since the first attempt, pausing
        // LOCK_RETRY_PAUSE between attempts.
        if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(LOCK_WAIT_SECONDS))
            break;
        std::this_thread::sleep_for(LOCK_RETRY_PAUSE);
    }
    m_status.aErrorLink = errorLink;
    // Setting the status again with its own fields reports the final failure through the restored
    // error link.
    if (!held)
        m_status.Set(m_status.eCode, m_status.aSqlState, m_status.aMessage, m_status.nNativeError,
                     m_status.aContext);
    return held;
}

bool ZdbDatabaseImpl::EndTrans(bool commit)
{
    QK_ASSERT(bool(xRoot) == (m_transDepth > 0), "ZdbDatabaseImpl::EndTrans",
              "a root is held exactly inside a transaction (1)");
    if (!xRoot)
        return false;
    // Inner ends only count down; their commit flag is ignored and the outermost call alone
    // decides.
    if (m_transDepth > 1) {
        --m_transDepth;
        return true;
    }
    for (const CatalogStorage& c : m_catalogs)
        QK_ASSERT(c.refs == 0 && !c.storage, "ZdbDatabaseImpl::EndTrans",
                  "catalog storages are released before their transaction ends (2)");
    bool ok = true;
    // A commit request commits either kind of root; without it only a write root is reverted, and
    // a read root is just released.
    if (commit)
        ok = xRoot->Commit();
    else if (m_writeTrans)
        ok = xRoot->Revert();
    // The root is released and the counters reset even when Commit or Revert failed, so the next
    // BeginTrans opens the file anew.
    xRoot.Clear();
    m_transDepth = 0;
    m_writeTrans = false;
    return ok;
}

ZdbStorage* ZdbDatabaseImpl::OpenStorage(DBObject kind, bool readOnly)
{
    CatalogStorage& c = Catalog(kind);
    // Later opens share the storage and only count, whatever readOnly says; the mode is that of
    // the first open.
    if (c.refs > 0) {
        ++c.refs;
        return c.storage.get();
    }
    // The first open starts a transaction, a write one unless readOnly, waiting out locks; inside
    // a running transaction this only nests.
    if (!BeginTrans(!readOnly, true))
        return nullptr;
    c.storage = xRoot->OpenStorage(ZDB_FILE_DATABASE, CatalogName(kind),
                                   readOnly ? MODE_ELEMENT_READ : MODE_CREATE, 0);
    // A failed open ends the transaction it began, so the depth stays balanced.
    if (!c.storage) {
        EndTrans(false);
        return nullptr;
    }
    c.refs = 1;
    return c.storage.get();
}

bool ZdbDatabaseImpl::ReleaseStorage(DBObject kind, bool commit)
{
    CatalogStorage& c = Catalog(kind);
    // Releasing a kind that is not open answers false and changes nothing.
    if (c.refs == 0)
        return false;
    if (--c.refs > 0)
        return true;
    // The storage is cleared before the transaction ends, as EndTrans asserts; only the commit
    // flag of the last release counts.
    c.storage.Clear();
    return EndTrans(commit);
}

QkRef<ZdbStorage> ZdbDatabaseImpl::OpenStorage(ZdbStorage& parent, const String& name,
                                               uint16_t mode, uint16_t storageMode)
{
    // The parent is matched by address against the open catalogs; a sub-storage of a catalog gets
    // that catalog's file type, any other parent the database type.
    ZdbFileType type = ZDB_FILE_DATABASE;
    for (int k = 0; k < 4; ++k)
        if (m_catalogs[k].storage.get() == &parent)
            type = FileType(DBObject(k));
    return parent.OpenStorage(type, name, mode, storageMode);
}

QkRef<QkStorageStream> ZdbDatabaseImpl::OpenStream(ZdbStorage& storage, const String& name,
                                                   uint16_t mode)
{
    // "Dir" is the storage's key directory; a host stream of that name
    // would overwrite it.
    if (name.EqualsIgnoreCase("Dir")) {
        m_status.IsFileError(ERRCODE_IO_CANTCREATE, ZDB_FILE_DATABASE, name);
        return QkRef<QkStorageStream>();
    }
    return storage.OpenStream(ZDB_FILE_DATABASE, name, mode);
}

QkRef<QkStorageStream> ZdbDatabaseImpl::OpenContent(ZdbStorage& storage, uint16_t mode)
{
    return OpenStream(storage, CONTENT_STREAM, mode);
}

bool ZdbDatabaseImpl::RenameStorage(const String& oldName, const String& newName, DBObject kind)
{
    ZdbStorage* st = OpenStorage(kind, false);
    if (!st)
        return false;
    // The last argument is true for tables and queries, whose entries are sub-storages.
    if (!st->Rename(FileType(kind), oldName, newName, IsKeyed(kind))) {
        ReleaseStorage(kind, false);
        return false;
    }
    if (!ReleaseStorage(kind, true))
        return false;
    NameList(kind).Remove(oldName);
    NameList(kind).Append(newName);
    return true;
}

bool ZdbDatabaseImpl::RemoveStorage(const String& name, DBObject kind)
{
    ZdbStorage* st = OpenStorage(kind, false);
    if (!st)
        return false;
    if (!st->Remove(FileType(kind), name, IsKeyed(kind))) {
        ReleaseStorage(kind, false);
        return false;
    }
    if (!ReleaseStorage(kind, true))
        return false;
    NameList(kind).Remove(name);
    return true;
}

bool ZdbDatabaseImpl::ReadList(DBObject kind)
{
    // Opened read-only; inside a running transaction, such as the one Open holds, this nests and
    // the release below does not end it.
    ZdbStorage* st = OpenStorage(kind, true);
    if (!st)
        return false;
    if (IsKeyed(kind))
        st->GetStorageNameList(NameList(kind));
    else
        st->GetStreamNameList(NameList(kind));
    // Nothing was written, so the release never commits.
    ReleaseStorage(kind, false);
    return true;
}

// ---- streams of the root ----------------------------------------------------

bool ZdbDatabaseImpl::Read(QkStream& stream, String& text)
{
    m_status.Clear();
    // Streams of the root are read and written in the ANSI character set.
    stream.SetCharSet(CHARSET_ANSI);
    stream >> text;
    return !m_status.IsFileError(stream, ZDB_FILE_DATABASE, aName);
}

bool ZdbDatabaseImpl::Write(QkStream& stream, const String& text)
{
    m_status.Clear();
    stream.SetCharSet(CHARSET_ANSI);
    stream << text;
    // Flushing before the check makes buffered write errors show in the status.
    stream.Flush();
    return !m_status.IsFileError(stream, ZDB_FILE_DATABASE, aName);
}

bool ZdbDatabaseImpl::ReadDocInfo(QkStream* stream)
{
    // Always answers true: a missing stream or a line not made of two ';' tokens gives the file's
    // base name as title.
    m_status.Clear();
    String line;
    if (stream && stream->ReadLine(line)) {
        line = ConvertToUtf8(line, CHARSET_ANSI);
        if (line.GetTokenCount(';') == 2) {
            aTitle = line.GetToken(1, ';');
            return true;
        }
    }
    aTitle = DirEntry(aName).GetBase();
    return true;
}

bool ZdbDatabaseImpl::WriteDocInfo(QkStream& stream)
{
    m_status.Clear();
    // The title is converted from UTF-8 to ANSI, the reverse of what ReadDocInfo does.
    stream.WriteLine(ConvertFromUtf8(String(DOC_INFO_PREFIX) + aTitle, CHARSET_ANSI));
    stream.Flush();
    return !m_status.IsFileError(stream, ZDB_FILE_DATABASE, aName);
}

String ZdbDatabaseImpl::StoredConnectStr(const String& text) const
{
    // A password never goes into the file: the password link asks for it
    // when the document is opened.
    const CommandParser parser(text, ';', '=', true);
    // A string without PWD is stored unchanged; otherwise it is composed without that option and
    // stray ';' at its ends are dropped.
    if (!parser.Exists("PWD"))
        return text;
    String out;
    parser.Compose(out, "PWD");
    return StripSeparators(out);
}

// ---- loading and opening ----------------------------------------------------

bool ZdbDatabaseImpl::TakeDocumentName(bool busy, const String& name)
{
    // busy is the caller's state: Load passes bLoaded and Open passes bOpen, so each refuses with
    // a sequence error when already done.
    if (busy) {
        m_status.SetSequenceError();
        return false;
    }
    if (name.empty()) {
        m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_DATABASE, name);
        return false;
    }
    m_status.Clear();
    // aName changes only after the checks, so a refused call keeps the previous file.
    aName = DocumentFileName(name);
    return true;
}

bool ZdbDatabaseImpl::Load(const String& name)
{
    if (!TakeDocumentName(bLoaded, name))
        return false;
    // Reading happens inside a read transaction that waits out locks; the transaction ends even
    // when LoadImpl failed, and the answer is bLoaded, which LoadImpl sets only on success.
    if (!BeginTrans(false, true))
        return false;
    LoadImpl();
    if (!EndTrans(false))
        return false;
    return bLoaded;
}

bool ZdbDatabaseImpl::LoadImpl()
{
    m_status.Clear();
    // Loading an open document is refused; Open() calls this only while bOpen is still false.
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    if (!aFile.IsOpen())
        aFile.Open(aName, STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE);

    // Missing streams are no error: such a document has an empty connect
    // string and the file's base name as its title.
    QkStorage& root = *xRoot->Storage();
    aConnectStr.clear();
    if (root.IsStream(CONNECTION_STREAM)) {
        auto stream = xRoot->OpenStream(ZDB_FILE_DATABASE, CONNECTION_STREAM, MODE_READ_TRANS);
        if (!stream || !Read(*stream, aConnectStr))
            return false;
    }
    bLoaded = true;
    // With a TBL_FILTER marker in the stored string, this rebuilds the TABLE option from the table
    // catalog, restoring what AlterConnection removed.
    AdjustConnectStr(true);
    bLoaded = false;

    QkRef<QkStorageStream> info;
    if (root.IsStream(DOC_INFO_STREAM))
        info = xRoot->OpenStream(ZDB_FILE_DATABASE, DOC_INFO_STREAM, MODE_READ_TRANS);
    ReadDocInfo(info.get());

    // A "Format" stream that is missing or unreadable leaves the default
    // formatter; Load keeps the formatter's settings unless the whole form
    // was sound.
    if (root.IsStream(FORMAT_STREAM)) {
        if (auto format = xRoot->OpenStream(ZDB_FILE_DATABASE, FORMAT_STREAM, MODE_READ_TRANS))
            aFormatter.Load(*format);
    }
    // A status left by the optional information and format streams is cleared, since neither makes
    // the load fail.
    m_status.Clear();
    bLoaded = true;
    return true;
}

bool ZdbDatabaseImpl::Open(const String& name)
{
    if (!TakeDocumentName(bOpen, name))
        return false;
    return Open();
}

bool ZdbDatabaseImpl::Open()
{
    m_status.Clear();
    // Opening an open document succeeds and changes nothing.
    if (bOpen)
        return true;
    CallLinks(true);
    // A write root is tried without waiting; if it is refused, a read root is requested with
    // waiting, and the document then opens read-only.
    const bool writable = BeginTrans(true, false);
    if (!writable && !BeginTrans(false, true)) {
        EndLink();
        return false;
    }
    // A document not yet loaded is loaded inside the same transaction.
    if (!bLoaded && !LoadImpl()) {
        EndTrans(false);
        EndLink();
        return false;
    }
    pConnection = xEnvironment->CreateConnection(aConnectStr, this);
    if (pConnection) {
        if (!pConnection->Open()) {
            // The connection's status is copied before the connection is deleted.
            m_status = pConnection->Status();
            DisposeConnection();
        }
    } else if (xEnvironment->aStatus.IsOk()) {
        // No driver for the connect string's TYP: an open that fails must
        // say so in the status.
        m_status.Set(
            ZDB_ERROR, "01000",
            ZdbStatus::CreateErrorMessage(ZdbResId(ZDB_TEXT_NOT_CONNECTED).ToString().c_str()), 0,
            aConnectStr);
    } else {
        m_status = xEnvironment->aStatus;
    }
    // bOpen is set before the lists are read, so UpdateTables below sees an open document and does
    // not call Open again.
    bOpen = pConnection != nullptr;
    if (bOpen) {
        bReadOnly = !writable;
        ReadList(DBOBJECT_QUERY);
        ReadList(DBOBJECT_FORM);
        ReadList(DBOBJECT_REPORT);
        // Table synchronisation needs the write root; it nests in this transaction and adds what
        // the data source lists unless a table filter is set.
        if (writable && UpdateTables(nullptr)) {
            // For a root reporting Version() 0, query, form and report catalogs that are missing
            // are created.
            if (xRoot->Version() == 0) {
                for (DBObject kind : {DBOBJECT_QUERY, DBOBJECT_FORM, DBOBJECT_REPORT})
                    if (!xRoot->Storage()->IsContained(CatalogName(kind)))
                        xRoot->OpenStorage(ZDB_FILE_DATABASE, CatalogName(kind), MODE_NEW_ELEMENT,
                                           STORAGE_FAILIFTHERE);
            }
            EndTrans(true);
        } else {
            // When read-only or after a failed synchronisation, the table list comes from the
            // catalog and the transaction ends without commit, reverting a write root.
            ReadList(DBOBJECT_TABLE);
            EndTrans(false);
        }
        // Failures while reading the lists do not fail the open.
        m_status.Clear();
    } else {
        // Without a connection the status chosen above is kept and the transaction ends
        // uncommitted.
        EndTrans(false);
    }
    EndLink();
    QK_ASSERT(bool(pConnection) == bOpen, "ZdbDatabaseImpl::Open",
              "the connection exists exactly while the document is open (3)");
    return bOpen;
}

bool ZdbDatabaseImpl::Close()
{
    m_status.Clear();
    // The loop ends only when the list is empty, so each query's Delete must take it off the list
    // through UnregisterQuery.
    while (!aQueries.empty())
        aQueries.back()->Delete();
    aTableNames.Clear();
    aQueryNames.Clear();
    aFormNames.Clear();
    aReportNames.Clear();
    DisposeConnection();
    aFile.Close();
    // Catalogs and the root are dropped without Commit or Revert, and the depth reset, whatever
    // transaction was running.
    for (CatalogStorage& c : m_catalogs) {
        c.storage.Clear();
        c.refs = 0;
    }
    xRoot.Clear();
    m_transDepth = 0;
    // bLoaded stays set, so a later Open() reuses the loaded connect string and title without
    // reading them again.
    bOpen = false;
    QK_ASSERT(!pConnection, "ZdbDatabaseImpl::Close",
              "the connection exists exactly while the document is open (3)");
    return true;
}

bool ZdbDatabaseImpl::Create(const String& name, const String& title, const String& connect)
{
    if (bOpen) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    CallLinks(true);
    const String file = DocumentFileName(name);
    // Only a file this call made is deleted on failure.
    const bool existed = FileExists(file);
    const String previousName = aName;
    aName = file;
    xRoot = QkRef<ZdbStorage>(
        new ZdbStorage(m_status, file, MODE_CREATE, STORAGE_TRANSACTED | STORAGE_FAILIFTHERE));
    // The write transaction is set up by hand at depth 1, so AlterConnection's BeginTrans nests in
    // it instead of opening the file again.
    m_transDepth = 1;
    m_writeTrans = true;
    bool ok = xRoot->IsValid();
    for (DBObject kind : {DBOBJECT_TABLE, DBOBJECT_QUERY, DBOBJECT_FORM, DBOBJECT_REPORT}) {
        if (ok)
            ok = static_cast<bool>(xRoot->OpenStorage(ZDB_FILE_DATABASE, CatalogName(kind),
                                                      MODE_NEW_ELEMENT, STORAGE_FAILIFTHERE));
    }
    // An empty Connection stream is created first; AlterConnection then rewrites it.
    if (ok)
        ok = static_cast<bool>(
            xRoot->OpenStream(ZDB_FILE_DATABASE, CONNECTION_STREAM, MODE_ELEMENT_RW));
    if (ok) {
        // bLoaded is raised only for this call, since BeginChange refuses an unloaded document.
        bLoaded = true;
        ok = AlterConnection(connect);
        bLoaded = false;
    }
    if (ok) {
        auto info = xRoot->OpenStream(ZDB_FILE_DATABASE, DOC_INFO_STREAM, MODE_ELEMENT_RW);
        const String oldTitle = aTitle;
        // WriteDocInfo writes the member, so the title is set first and restored if the write
        // fails.
        aTitle = title;
        ok = info && WriteDocInfo(*info);
        if (!ok)
            aTitle = oldTitle;
    }
    // This commit ends the outermost transaction; AlterConnection's own EndTrans only counted
    // down.
    if (ok)
        ok = EndTrans(true);
    if (!ok) {
        // On failure the root is released without commit and the counters reset by hand; a file
        // that existed before is never deleted.
        xRoot.Clear();
        m_transDepth = 0;
        m_writeTrans = false;
        if (!existed)
            DirEntry(file).Kill();
        // aName goes back to the previous document, so the object still names it.
        aName = previousName;
        EndLink();
        return false;
    }
    aConnectStr = connect;
    bLoaded = true;
    EndLink();
    return true;
}

// ---- changes of the document ------------------------------------------------

bool ZdbDatabaseImpl::BeginChange()
{
    if (!bLoaded) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.Clear();
    // Changes wait out locks on the write root.
    return BeginTrans(true, true);
}

bool ZdbDatabaseImpl::AlterConnection(const String& connect)
{
    if (!BeginChange())
        return false;
    const CommandParser parser(connect, ';', '=', true);
    String stored;
    // Example: "DSN=a;TABLE=t1\vt2" makes the catalog hold exactly t1 and t2, and the file gets
    // the string without TABLE plus ";TBL_FILTER"; a later load rebuilds the TABLE option from the
    // catalog.
    if (parser.Exists("TABLE")) {
        const String tables = parser.OptionString("TABLE");
        if (!UpdateTables(&tables)) {
            EndTrans(false);
            return false;
        }
        parser.Compose(stored, "TABLE");
        stored = StripSeparators(stored) + ";TBL_FILTER";
        bTableFilter = true;
    } else {
        // Dropping the filter keeps the tables' storages: the next
        // synchronisation adds what the data source lists.
        bTableFilter = false;
        stored = connect;
    }
    {
        auto stream = xRoot->OpenStream(ZDB_FILE_DATABASE, CONNECTION_STREAM, MODE_ELEMENT_REWRITE);
        // The password is left out only of what is written; aConnectStr keeps the string as given.
        if (!stream || !Write(*stream, StoredConnectStr(stored))) {
            // The stream is released before the transaction ends.
            stream.Clear();
            EndTrans(false);
            return false;
        }
    }
    aConnectStr = connect;
    return EndTrans(true);
}

void ZdbDatabaseImpl::AdjustConnectStr(bool read)
{
    // With read false the call matters only while a table filter is set; with read true the filter
    // flag is first taken from the connect string.
    if (!read && !bTableFilter)
        return;
    if (read)
        bTableFilter = CommandParser(aConnectStr, ';', '=', true).Exists("TBL_FILTER");
    if (!bTableFilter)
        return;
    ReadList(DBOBJECT_TABLE);
    String composed;
    CommandParser(aConnectStr, ';', '=', true).Compose(composed, "TBL_FILTER");
    String tables;
    for (size_t i = 0; i < aTableNames.Count(); ++i) {
        if (i > 0)
            tables += TABLE_LIST_SEPARATOR;
        tables += aTableNames.At(i).GetString();
    }
    // Example: "DSN=a;TBL_FILTER" with catalog tables t1 and t2 becomes "DSN=a;TABLE=t1\vt2".
    aConnectStr = StripSeparators(composed) + ";TABLE=" + tables;
}

bool ZdbDatabaseImpl::AlterTitle(const String& title)
{
    if (!BeginChange())
        return false;
    const String oldTitle = aTitle;
    bool ok;
    {
        auto stream = xRoot->OpenStream(ZDB_FILE_DATABASE, DOC_INFO_STREAM, MODE_ELEMENT_REWRITE);
        // WriteDocInfo writes the member, so it takes the new title before writing, and the old
        // one comes back on any failure.
        aTitle = title;
        ok = stream && WriteDocInfo(*stream);
    }
    // A failed commit has already ended the outermost transaction; only a failed write still needs
    // it ended.
    if (ok && EndTrans(true))
        return true;
    if (!ok)
        EndTrans(false);
    aTitle = oldTitle;
    return false;
}

bool ZdbDatabaseImpl::AlterFormatter()
{
    if (!BeginChange())
        return false;
    bool ok = false;
    {
        auto stream = xRoot->OpenStream(ZDB_FILE_DATABASE, FORMAT_STREAM, MODE_ELEMENT_REWRITE);
        if (stream) {
            ok = aFormatter.Save(*stream);
            // Flushing before the check makes buffered errors show; a failed save or flush ends
            // the transaction uncommitted.
            stream->Flush();
            ok = ok && !m_status.IsFileError(*stream, ZDB_FILE_DATABASE, FORMAT_STREAM);
        }
    }
    if (ok)
        return EndTrans(true);
    EndTrans(false);
    return false;
}

bool ZdbDatabaseImpl::Rename(const String& newName)
{
    if (!bLoaded) {
        m_status.SetSequenceError();
        return false;
    }
    CallLinks(true);
    m_status.Clear();
    // The document's own read handle is closed so the file can be moved, and it is reopened
    // however the move ends.
    aFile.Close();
    const String target = DocumentFileName(newName);
    // The move never replaces an existing file.
    if (FileExists(target) || !DirEntry(aName).MoveTo(DirEntry(target))) {
        // An existing target gives already-exists; otherwise errno from the failed move is mapped.
        m_status.IsFileError(FileExists(target) ? ERRCODE_IO_ALREADYEXISTS
                                                : ErrCodeFromErrno(errno),
                             ZDB_FILE_DATABASE, aName);
        aFile.Open(aName, STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE);
        EndLink();
        return false;
    }
    // Only the file moves; no storage transaction takes part.
    aName = target;
    aFile.Open(aName, STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE);
    EndLink();
    return true;
}

bool ZdbDatabaseImpl::Drop()
{
    return Drop(String());
}

bool ZdbDatabaseImpl::Drop(const String& name)
{
    CallLinks(true);
    m_status.Clear();
    aFile.Close();
    // An empty name drops the current document's file.
    const String file = name.empty() ? aName : DocumentFileName(name);
    // A file that is already gone (ENOENT) counts as dropped.
    if (unlink(file.c_str()) != 0 && errno != ENOENT) {
        const ErrCode e = ErrCodeFromErrno(errno, true);
        // Access and write-protection errors get a file error naming the file; any other failure
        // gets a bare error.
        if (e == ERRCODE_IO_ACCESSDENIED || e == ERRCODE_IO_WRITEPROTECTED)
            m_status.IsFileError(e, ZDB_FILE_DATABASE, file);
        else
            m_status.Set(ZDB_ERROR);
    }
    EndLink();
    return m_status.IsOk();
}

// ---- catalog ----------------------------------------------------------------

bool ZdbDatabaseImpl::ListedByConnection(const String& name)
{
    // Compares case-insensitively against every table the connection lists; without a connection
    // nothing is listed.
    if (!pConnection)
        return false;
    String table, remarks;
    for (bool more = pConnection->GetTableName(table, remarks, true, ZDB_TABLES); more;
         more = pConnection->GetTableName(table, remarks, false, ZDB_TABLES)) {
        if (table.EqualsIgnoreCase(name))
            return true;
    }
    return false;
}

bool ZdbDatabaseImpl::UpdateTables(const String* tables)
{
    if (!bLoaded) {
        m_status.SetSequenceError();
        return false;
    }
    CallLinks(true);
    m_status.Clear();
    // Without a host list the data source must be asked, so the document is opened here when
    // needed.
    if (!tables && !bOpen && !Open()) {
        EndLink();
        return false;
    }
    ZdbStorage* st = OpenStorage(DBOBJECT_TABLE, false);
    if (!st) {
        EndLink();
        return false;
    }
    // The current catalog names are read first, so both passes below compare against what is
    // stored.
    st->GetStorageNameList(aTableNames);

    std::vector<String> wanted;
    bool adding = true;
    if (tables) {
        // The list stops at its first empty token: "a\v\vb" yields only a.
        for (size_t i = 0; i < tables->GetTokenCount(TABLE_LIST_SEPARATOR); ++i) {
            const String t = tables->GetToken(i, TABLE_LIST_SEPARATOR);
            if (t.empty())
                break;
            wanted.push_back(t);
        }
    } else if (pConnection) {
        String table, remarks;
        for (bool more = pConnection->GetTableName(table, remarks, true, ZDB_TABLES); more;
             more = pConnection->GetTableName(table, remarks, false, ZDB_TABLES))
            wanted.push_back(table);
        // Names the data source lists are added only when no table filter is set.
        adding = !bTableFilter;
    }
    auto isWanted = [&wanted](const String& name) {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&name](const String& w) { return w.EqualsIgnoreCase(name); });
    };

    // Only a host's own table list removes tables from the catalog. A data
    // source that fails to list a table (a wrong or unreachable directory)
    // never takes the table's storage, with the host's content, with it.
    bool ok = true;
    // An empty host list removes nothing.
    if (tables && !wanted.empty()) {
        for (size_t i = aTableNames.Count(); ok && i-- > 0;) {
            const String name = aTableNames.At(i).GetString();
            if (!isWanted(name))
                ok = st->Remove(ZDB_FILE_TABLE, name, true);
        }
    }
    if (ok && adding) {
        for (size_t i = wanted.size(); ok && i-- > 0;) {
            if (!aTableNames.Find(wanted[i]))
                ok = static_cast<bool>(
                    st->OpenStorage(ZDB_FILE_TABLE, wanted[i], MODE_ELEMENT_RW, 0));
        }
    }
    // The list is refreshed from storage after the changes; on failure the catalog is released
    // without commit and the list read again.
    st->GetStorageNameList(aTableNames);
    EndLink();
    if (!ok) {
        ReleaseStorage(DBOBJECT_TABLE, false);
        ReadList(DBOBJECT_TABLE);
        return false;
    }
    return ReleaseStorage(DBOBJECT_TABLE, true);
}

void ZdbDatabaseImpl::UpdateTableStorage(const String& table)
{
    CatalogStorage& c = Catalog(DBOBJECT_TABLE);
    // Works only while the table catalog is open, that is inside a catalog transaction.
    if (!c.storage)
        return;
    ZdbTable* t = OpenTable(table);
    if (!t)
        return;
    if (QkRef<ZdbStorage> sub = c.storage->OpenStorage(ZDB_FILE_TABLE, table, MODE_ELEMENT_RW, 0)) {
        std::vector<String> names;
        sub->GetStorageNameList(names);
        // Sub-storages of the table's storage whose names are no longer columns of the table are
        // removed.
        for (const String& n : names)
            if (t->Columns()->ColumnNumber(n) == ZdbColumns::NOT_FOUND)
                sub->Remove(ZDB_FILE_TABLE, n, true);
    }
    t->Delete();
}

bool ZdbDatabaseImpl::HasObject(DBObject kind, const String& name) const
{
    switch (kind) {
    // Tables are looked up by the full name the connection makes; queries, forms and reports by
    // the name as given.
    case DBOBJECT_TABLE: return aTableNames.Find(GetFullTableName(name)) != nullptr;
    case DBOBJECT_QUERY: return aQueryNames.Find(name) != nullptr;
    case DBOBJECT_FORM: return aFormNames.Find(name) != nullptr;
    case DBOBJECT_REPORT: return aReportNames.Find(name) != nullptr;
    }
    return false;
}

bool ZdbDatabaseImpl::IsUniqueName(DBObject kind, const String& name)
{
    switch (kind) {
    case DBOBJECT_TABLE:
    case DBOBJECT_QUERY:
        // Tables and queries share one name space; with a table filter on an open document, a
        // table the data source lists but the catalog lacks also takes the name.
        if (HasObject(DBOBJECT_TABLE, name) || HasObject(DBOBJECT_QUERY, name))
            return false;
        return !(bTableFilter && bOpen && ListedByConnection(GetFullTableName(name)));
    case DBOBJECT_FORM:
    // Forms and reports each have their own name space.
    case DBOBJECT_REPORT: return !HasObject(kind, name);
    }
    return true;
}

String ZdbDatabaseImpl::GetUniqueName(DBObject kind, const String& base)
{
    // A closed document answers the base unchanged.
    if (!bOpen)
        return base;
    // Only table names are limited, by the connection's limit clamped at 0; 0 means no limit.
    const size_t limit =
        kind == DBOBJECT_TABLE && pConnection
            ? size_t(std::max(0L, pConnection->GetDatabaseLimits(ZDB_LIMIT_TABLE_NAME)))
            : 0;
    String stem = base;
    long n = 1;
    // Each round either finds a free name or lengthens the counter or
    // shortens the stem, so the search ends; a limit too small for any
    // candidate ends it with that candidate.
    for (;;) {
        String candidate = stem + String::CreateFromInt64(n);
        // Example with limit 4 and base "Tab": "Tab1" to "Tab9" are tried, "Tab10" is too long, so
        // the stem becomes "Ta" and "Ta1" is tried next.
        while (limit && candidate.size() > limit && !stem.empty()) {
            stem.pop_back();
            n = 1;
            candidate = stem + "1";
        }
        if (limit && candidate.size() > limit)
            return candidate;
        bool taken = false;
        switch (kind) {
        case DBOBJECT_TABLE:
        case DBOBJECT_QUERY:
            taken = HasObject(DBOBJECT_TABLE, candidate) || HasObject(DBOBJECT_QUERY, candidate) ||
                    (bTableFilter && ListedByConnection(candidate));
            break;
        case DBOBJECT_FORM:
        case DBOBJECT_REPORT: taken = HasObject(kind, candidate); break;
        }
        if (!taken)
            return candidate;
        ++n;
    }
}

bool ZdbDatabaseImpl::Actualize(DBObject kind)
{
    // Read-only documents and the other kinds only re-read the list from the catalog.
    if (kind == DBOBJECT_TABLE && !bReadOnly)
        return UpdateTables(nullptr);
    return ReadList(kind);
}

void ZdbDatabaseImpl::Add(const String& name, DBObject kind)
{
    if (kind == DBOBJECT_TABLE) {
        aTableNames.Append(name);
        // With a table filter the connect string's TABLE option is rebuilt from the catalog.
        AdjustConnectStr(false);
    } else if (kind == DBOBJECT_QUERY) {
        aQueryNames.Append(name);
    }
}

void ZdbDatabaseImpl::Drop(const String& name, DBObject kind)
{
    // Forms and reports are not removed here.
    if (kind == DBOBJECT_TABLE || kind == DBOBJECT_QUERY)
        NameList(kind).Remove(name);
}

// ---- cursors, tables and queries --------------------------------------------

ZdbCursor* ZdbDatabaseImpl::CreateCursor(ZdbCursorObject object, ZdbCursorType type,
                                         uint16_t options)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    return pConnection->CreateCursor(object, type, options);
}

ZdbCursor* ZdbDatabaseImpl::OpenCursor(const String& name, ZdbCursorType type, uint16_t options)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    m_status.Clear();
    ZdbCursor* cursor = nullptr;
    bool opened = false;
    // Tables are looked up before queries, so a table hides a query of the same name.
    if (HasObject(DBOBJECT_TABLE, name)) {
        cursor = pConnection->CreateCursor(ZDB_CURSOR_ON_TABLE, type, options);
        opened = cursor && cursor->Open(name);
    } else if (HasObject(DBOBJECT_QUERY, name)) {
        ZdbQuery* query = OpenQuery(name);
        if (!query)
            return nullptr;
        // The query is opened only to fetch its statement and is deleted right after.
        cursor = pConnection->CreateCursor(ZDB_CURSOR_ON_STATEMENT, type, options);
        opened = cursor && cursor->Open(query->Statement());
        query->Delete();
    } else {
        m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, name);
        return nullptr;
    }
    // When no cursor was made, the connection's status explains it; a cursor that failed to open
    // gives its own status and is deleted.
    if (!cursor) {
        m_status = pConnection->Status();
        return nullptr;
    }
    if (!opened) {
        m_status = cursor->Status();
        cursor->Delete();
        return nullptr;
    }
    return cursor;
}

ZdbTable* ZdbDatabaseImpl::CreateTable()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    ZdbTable* table = pConnection->CreateTable();
    // The connection's status is copied even on success.
    m_status = pConnection->Status();
    if (table)
        table->SetDatabase(this);
    return table;
}

ZdbTable* ZdbDatabaseImpl::OpenTable(const String& name)
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    if (!HasObject(DBOBJECT_TABLE, name)) {
        m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, name);
        return nullptr;
    }
    m_status.Clear();
    ZdbTable* table = CreateTable();
    if (!table)
        return nullptr;
    // A table that fails to open gives its status and is deleted.
    if (!table->Open(name, String())) {
        m_status = table->Status();
        table->Delete();
        return nullptr;
    }
    return table;
}

String ZdbDatabaseImpl::GetFullTableName(const String& name) const
{
    // Without a connection the name is answered as given.
    return pConnection ? ZdbTable::GetFullName(*pConnection, name, String()) : name;
}

ZdbQuery* ZdbDatabaseImpl::CreateQuery()
{
    if (!bOpen) {
        m_status.SetSequenceError();
        return nullptr;
    }
    m_status.Clear();
    // Close deletes every query still in aQueries.
    return new ZdbQuery(*this);
}

ZdbQuery* ZdbDatabaseImpl::OpenQuery(const String& name)
{
    ZdbQuery* query = CreateQuery();
    if (!query)
        return nullptr;
    // A query that fails to open gives its status and is deleted.
    if (!query->Open(name)) {
        m_status = query->Status();
        query->Delete();
        return nullptr;
    }
    return query;
}

} // namespace qk
