// ZdbDBFTable: creating, altering, renaming, dropping and compressing.
//
// Alter and compress write the whole table anew under a temporary name in
// the same folder (through a second table object, with the same record
// encoding as every insert) and then put it in place with ZdbDBFSwap, so a
// failure or crash at any point leaves either the old table or the new one.
// Alter keeps every record under its number, deleted ones flagged deleted;
// compress keeps only the live records.
#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"
#include "dbengine/drivers/dbf/ZdbDBFSwap.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/ndx/ZdbNDXIndex.h"
#include "dbengine/drivers/ndx/ZdbNDXList.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/Date.h"
#include "platform/tools/FileStat.h"

#include "dbengine/base/ZdbCapabilities.h"
#include "dbengine/base/ZdbTextIds.h"
namespace qk {

namespace {

// Longest length a character column may have; CreateFile refuses any CHAR or VARCHAR column longer
// than this, or shorter than 1.
constexpr long LONGEST_C = 254;

// Whether values of `from` may feed a column of `to` that has another type.
bool MayFeed(ZdbDatabaseType to, ZdbDatabaseType from)
{
    // AlterImpl asks this only when an old column found by name has a different type. It answers
    // from the new column's type.
    switch (to) {
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR: return true;
    // A long text column takes only short text columns. Long binary and every other type are
    // refused.
    case ZDB_TYPE_LONGVARCHAR: return from == ZDB_TYPE_CHAR || from == ZDB_TYPE_VARCHAR;
    case ZDB_TYPE_DATE:
        // A date column takes binary, time and timestamp values, and any type numbered below CHAR
        // or above BIT.
        return from == ZDB_TYPE_BINARY || from == ZDB_TYPE_VARBINARY || from == ZDB_TYPE_TIME ||
               from == ZDB_TYPE_TIMESTAMP || from < ZDB_TYPE_CHAR || from > ZDB_TYPE_BIT;
    default:
        // Numeric, currency and bit columns take anything except text, long binary and date
        // values.
        if ((to >= ZDB_TYPE_DECIMAL && to <= ZDB_TYPE_DOUBLE) || to == ZDB_TYPE_CURRENCY ||
            to == ZDB_TYPE_BIT)
            return from != ZDB_TYPE_CHAR && from != ZDB_TYPE_VARCHAR &&
                   from != ZDB_TYPE_LONGVARCHAR && from != ZDB_TYPE_LONGVARBINARY &&
                   from != ZDB_TYPE_DATE;
        // Any other target type is fed only by a column of its own type.
        return false;
    }
}

// Removes the table file and both possible memo files. A missing file is not an error, since each
// Kill result is ignored.
void KillTableFiles(const DirEntry& table)
{
    table.Kill();
    table.WithExtension("dbt").Kill();
    table.WithExtension("fpt").Kill();
}

} // namespace

// Refuses to overwrite an existing table, writes the header, then makes the memo file if any
// column needs one. On failure it removes the table file again.
bool ZdbDBFTable::CreateImpl()
{
    const std::optional<DirEntry> entry = TableEntry();
    if (!entry)
        return false;
    const FileStat stat(*entry);
    // An existing regular file of size zero is taken over, because the open below truncates it. A
    // non-empty file, or a folder, is refused.
    if (stat.Exists() && (!stat.IsFile() || stat.GetSize() > 0)) {
        m_status.Set(ZDB_ERROR, "42001",
                     ZdbStatus::CreateErrorMessage(
                         ZdbStatus::FileText(ZDB_TEXT_FILE_EXISTS, ZDB_FILE_TABLE, entry->GetName())
                             .c_str()),
                     0, String());
        return false;
    }
    bool hasMemo = false;
    uint8_t version = ZdbDBFHeader::VERSION_PLAIN;
    // The stream is closed whether or not CreateFile succeeded, so the Kill below can remove the
    // file.
    const bool ok = CreateFile(*entry, hasMemo, version);
    FileClose();
    if (!ok) {
        entry->Kill();
        return false;
    }
    // The memo file is made only after the table file is complete. If it fails, the table file
    // goes too.
    if (hasMemo && !CreateMemoFile(*entry, version)) {
        entry->Kill();
        return false;
    }
    // RenameImpl and DropImpl use this remembered version to choose which memo file belongs to the
    // table.
    m_header.version = version;
    return true;
}

// Turns each column definition into a field descriptor and checks names and lengths. It then picks
// the version from the memo columns and writes the header to a truncated file.
bool ZdbDBFTable::CreateFile(const DirEntry& file, bool& hasMemo, uint8_t& version)
{
    hasMemo = false;
    ZdbDBFHeader header;
    const Date today = Date::Today();
    // The header keeps only a two-digit year; for example, 2031 is stored as 31.
    header.date = {uint8_t(today.GetYear() % 100), uint8_t(today.GetMonth()),
                   uint8_t(today.GetDay())};
    // A limit of 0 means the connection sets no name limit. The converted name is still checked
    // against the header's name area.
    const long nameLimit = m_connection.GetDatabaseLimits(ZDB_LIMIT_COLUMN_NAME);
    bool binary = m_foxProMemo;
    // Column 0 of the definition gets no field; fields start at column 1.
    for (uint16_t k = 1; k < xColumns->Count(); ++k) {
        const ZdbColumn& c = *xColumns->GetObject(k);
        ZdbDBFField f;
        f.name = ConvertFromUtf8(c.GetName(), m_connection.GetCharSet());
        // The name is checked twice. Its UTF-8 length is checked against the connection limit. Its
        // converted length must leave one byte of the NAME_SIZE area unused.
        if ((nameLimit && long(c.GetName().size()) > nameLimit) || f.name.empty() ||
            f.name.size() > ZdbDBFHeader::NAME_SIZE - 1) {
            SetColumnError(ZDB_TEXT_COLUMN_NAME_TOO_LONG, "01000", c.GetName());
            return false;
        }
        const long length = c.GetLength();
        switch (c.GetType()) {
        case ZDB_TYPE_CHAR:
        case ZDB_TYPE_VARCHAR:
            if (length > LONGEST_C || length < 1) {
                SetColumnError(ZDB_TEXT_TEXT_TOO_LONG, "01000", c.GetName());
                return false;
            }
            f.type = 'C';
            f.length = uint8_t(length);
            break;
        // Long binary needs the memo style that keeps binary data, so it sets binary. It then
        // shares the memo field layout.
        case ZDB_TYPE_LONGVARBINARY: binary = true; [[fallthrough]];
        case ZDB_TYPE_LONGVARCHAR:
            f.type = 'M';
            // A memo field holds the block number as ten digits, which is what EncodeValue writes.
            f.length = 10;
            hasMemo = true;
            break;
        // Currency is stored as a numeric field ten bytes wide with four decimals.
        case ZDB_TYPE_CURRENCY:
            f.type = 'N';
            f.length = 10;
            f.decimals = 4;
            break;
        case ZDB_TYPE_DATE:
            f.type = 'D';
            f.length = 8;
            break;
        case ZDB_TYPE_BIT:
            f.type = 'L';
            f.length = 1;
            break;
        default:
            // The length byte holds at most 255; a field needs one byte.
            if (c.GetType() < ZDB_TYPE_DECIMAL || c.GetType() > ZDB_TYPE_DOUBLE || length < 1 ||
                length > 255 || length < long(c.GetScale())) {
                SetColumnError(ZDB_TEXT_DBASE_TYPE, "01000", c.GetName());
                return false;
            }
            f.type = 'N';
            f.length = uint8_t(length);
            f.decimals = c.GetScale();
            break;
        }
        header.fields.push_back(std::move(f));
    }
    // Layout fails for the field list as a whole, so the error names the table rather than a
    // column.
    if (!header.Layout()) {
        SetColumnError(ZDB_TEXT_DBASE_TYPE, "01000", aName);
        return false;
    }
    // With no memo column the version is plain. Binary data, from a long binary column or
    // m_foxProMemo, gives the FoxPro version. Otherwise it is the text memo version.
    version = !hasMemo ? ZdbDBFHeader::VERSION_PLAIN
                       : (binary ? ZdbDBFHeader::VERSION_FOXPRO : ZdbDBFHeader::VERSION_MEMO);
    header.version = version;
    if (hasMemo) {
        const DirEntry memo = file.WithExtension(version == 0xF5 ? "fpt" : "dbt");
        // An existing memo file is refused with 42001 before the table file is opened, so it is
        // never overwritten.
        if (memo.Exists()) {
            m_status.Set(
                ZDB_ERROR, "42001",
                ZdbStatus::CreateErrorMessage(
                    ZdbStatus::FileText(ZDB_TEXT_FILE_EXISTS, ZDB_FILE_MEMO, memo.GetName())
                        .c_str()),
                0, String());
            return false;
        }
    }
    const std::string bytes = header.Write();
    // The table file is truncated, and others may not write it while it is open.
    if (!m_stream.Open(file.GetFull(), STREAM_READWRITE | STREAM_TRUNC | STREAM_SHARE_DENYWRITE))
        return TableStreamError();
    m_writable = true;
    m_stream.Write(bytes.data(), bytes.size());
    m_stream.Flush();
    if (m_stream.GetError())
        return TableStreamError();
    return true;
}

bool ZdbDBFTable::CreateMemoFile(const DirEntry& file, uint8_t version)
{
    // Version 0xF5 gets an fpt file in FoxPro style; any other version gets a dbt file in dBASE
    // III style.
    const DirEntry memo = file.WithExtension(version == 0xF5 ? "fpt" : "dbt");
    const std::string bytes =
        ZdbDBFMemo::NewFile(version == 0xF5 ? ZdbDBFMemo::STYLE_FOXPRO : ZdbDBFMemo::STYLE_DBASE3);
    QkFileStream out;
    if (out.Open(memo.GetFull(), STREAM_READWRITE | STREAM_TRUNC | STREAM_SHARE_DENYWRITE)) {
        out.Write(bytes.data(), bytes.size());
        out.Flush();
    }
    // The error is read even when Open failed, so a failed open and a failed write are reported
    // the same way.
    const ErrCode e = out.GetError();
    out.Close();
    if (e) {
        // A partly written memo file is removed. CreateImpl then removes the table file.
        memo.Kill();
        m_header.version = version;
        SetFileError(e, ZDB_FILE_MEMO);
        return false;
    }
    return true;
}

// Builds map, where map[j] is the old stored column that feeds new column j, or 0 for none.
// Rebuild then copies every record through that map.
bool ZdbDBFTable::AlterImpl()
{
    const ZdbColumns& old = *xStoredColumns;
    const uint16_t n = xColumns->Count();
    std::vector<uint16_t> map(n, 0);
    for (uint16_t j = 1; j < n; ++j) {
        // Each new column becomes a file column, so the rebuilt table can attach indexes to it.
        xColumns->ReplaceColumn(std::make_unique<ZdbFILEColumn>(*xColumns->GetObject(j)), j);
        const ZdbColumn& c = *xColumns->GetObject(j);
        uint16_t from = 0;
        // An old column at the same position that Compare accepts is kept in place. Otherwise the
        // old column with the new column's name is used, if its type is equal or MayFeed allows
        // it.
        if (j < old.Count() && old.GetObject(j)->Compare(c, 5)) {
            from = j;
        } else {
            const uint16_t named = old.ColumnNumber(c.GetName());
            if (named != ZdbColumns::NOT_FOUND && named > 0) {
                const ZdbDatabaseType t = old.GetObject(named)->GetType();
                if (t == c.GetType() || MayFeed(c.GetType(), t))
                    from = named;
            }
        }
        // For example, if new columns 2 and 4 both claim old column 3, map[2] falls back to 0 and
        // map[4] becomes 3.
        if (from) {
            // An old column feeds only the last new column that claims it.
            for (uint16_t i = 1; i < j; ++i)
                if (map[i] == from)
                    map[i] = 0;
        } else if (j < old.Count() && old.GetObject(j)->GetType() == c.GetType()) {
            // An unmatched new column takes the old column at its position, when the types are
            // equal.
            from = j;
        }
        map[j] = from;
    }
    // Deleted records are kept, so each record keeps its number.
    return Rebuild(map, /*keepDeleted=*/true);
}

bool ZdbDBFTable::Compress()
{
    // Progress is reported once before the copy starts. CopyRecords then reports every 1000
    // records.
    m_connection.Environment().aProgressLink.Call(this);
    m_status.eCode = ZDB_SUCCESS;
    // The identity map, column 0 included: every column feeds itself. Deleted records are dropped,
    // so live records are renumbered.
    std::vector<uint16_t> map(xColumns->Count());
    for (uint16_t j = 0; j < map.size(); ++j)
        map[j] = j;
    return Rebuild(map, /*keepDeleted=*/false);
}

// Copies records into a temporary table and rebuilds the indexes beside it. Commit then swaps both
// into place. Every failure before the swap removes the temporary files and leaves the table
// untouched.
bool ZdbDBFTable::Rebuild(const std::vector<uint16_t>& map, bool keepDeleted)
{
    const std::optional<DirEntry> entry = TableEntry();
    if (!entry)
        return false;
    // The temporary table: a fresh name in the same folder, same extension.
    const String ext = FileConnection().Extension();
    // The '*' in the pattern is where TempName puts its fresh part. The temporary file keeps the
    // table's folder and extension.
    const DirEntry pattern =
        entry->GetPath() + DirEntry(ext.empty() ? "qkdbf*" : ("qkdbf*." + ext).c_str());
    const DirEntry tempEntry = pattern.TempName();
    auto* temp = static_cast<ZdbDBFTable*>(DBFConnection().CreateTable());
    if (!temp) {
        m_status = DBFConnection().Status();
        return false;
    }
    // why is copied first, because it may be the temporary table's own status, which
    // temp->Delete() destroys.
    const auto fail = [&](const ZdbStatus& why) {
        const ZdbStatus keep = why;
        temp->Delete();
        Release();
        KillTableFiles(tempEntry);
        m_status = keep;
        return false;
    };
    // Made like Create, without its name length check: the temporary
    // name is ours and never seen by a host.
    temp->SetNames(tempEntry.GetBase(), String());
    // Update treats an open table specially: it turns the stored columns into file columns and
    // attaches indexes.
    temp->bOpen = true;
    // An old FoxPro memo file may hold binary values: keep its kind.
    temp->m_foxProMemo = m_header.version == ZdbDBFHeader::VERSION_FOXPRO;
    // The temporary table gets its own copy of the new definition. Rebuild reuses the columns
    // object of this table.
    temp->xColumns = std::make_shared<ZdbColumns>(*xColumns);
    if (!temp->Update())
        return fail(temp->Status());
    // With the deferred flush lock, InsertRow writes the record count only at SyncFiles, not after
    // every record. This table is only read.
    if (!temp->Lock(ZDB_LOCK_DEFERFLUSH) || !Lock(ZDB_LOCK_READONLY))
        return fail(temp->Status().IsOk() ? m_status : temp->Status());
    // A damaged table is not rebuilt from; the error is set and nothing is copied.
    if (!m_damage.empty()) {
        SetDamage(ZDB_ERROR); // the table is kept as it is
        return fail(m_status);
    }
    if (!CopyRecords(*temp, map, keepDeleted))
        return fail(m_status.IsOk() ? temp->Status() : m_status);
    // SyncFiles writes the pending record count and forces both files to disk before any index is
    // built.
    if (!temp->SyncFiles())
        return fail(temp->Status());
    temp->Release();
    // The indexes are rebuilt beside the temporary table and put in place
    // with it by the swap; an index that cannot be built fails the whole
    // change, so no index is ever lost or left stale.
    if (!BuildIndexesFor(*temp)) {
        const ZdbStatus why = m_status;
        KillTempIndexes(tempEntry);
        return fail(why.IsOk() ? temp->Status() : why);
    }
    Release();
    temp->Delete();
    // While the swap's intent file exists, the temporary files are left as they are. They are
    // removed only when it is absent.
    if (!ZdbDBFSwap::Commit(*entry, tempEntry)) {
        if (!ZdbDBFSwap::IntentFile(*entry).Exists()) {
            KillTableFiles(tempEntry);
            KillTempIndexes(tempEntry);
        }
        SetFileError(ERRCODE_IO_CANTWRITE, ZDB_FILE_TABLE);
        return false;
    }
    // Indexes over columns the change removed go with their columns.
    if (const std::optional<DirEntry> inf = ListEntry()) {
        // BuildIndexesFor skipped indexes whose first column is gone. Their files and list entries
        // are removed here.
        for (ZdbNDXIndex* index : m_indexes) {
            const std::optional<DirEntry> file = index->File();
            const String column = index->StoredColumns()->GetObject(1)->GetName();
            if (file && xColumns->ColumnNumber(column) == ZdbColumns::NOT_FOUND) {
                file->Kill();
                ZdbNDXList::Remove(*inf, *file);
            }
        }
    }
    return true;
}

// Removes, for each index, the file named temp base, "~", index name, ".ndx", in the temporary
// table's folder. A missing file is ignored.
void ZdbDBFTable::KillTempIndexes(const DirEntry& temp)
{
    for (ZdbNDXIndex* index : m_indexes)
        (temp.GetPath() + DirEntry((temp.GetBase() + "~" + index->GetName() + ".ndx").c_str()))
            .Kill();
}

// The generic Update copies plain columns from the definition. For an open table, this turns them
// back into file columns and reattaches the indexes.
bool ZdbDBFTable::Update()
{
    const bool ok = ZdbTable::Update();
    if (ok && bOpen) {
        // The stored columns were copied from the definition: make them
        // file columns again and attach the indexes to them.
        for (uint16_t k = 1; k < xStoredColumns->Count(); ++k)
            if (!dynamic_cast<ZdbFILEColumn*>(xStoredColumns->GetObject(k)))
                xStoredColumns->ReplaceColumn(
                    std::make_unique<ZdbFILEColumn>(*xStoredColumns->GetObject(k)), k);
        ReattachIndexes();
    }
    return ok;
}

// Reads each record of this table by number and fills the target row through map: a missing source
// gives null. It then inserts the row into target.
bool ZdbDBFTable::CopyRecords(ZdbDBFTable& target, const std::vector<uint16_t>& map,
                              bool keepDeleted)
{
    ZdbRow from(xStoredColumns, true);
    ZdbRow to(target.xStoredColumns, true);
    // The count is read once, so records added by the target do not extend the loop.
    const uint32_t count = m_header.recordCount;
    int progress = 0;
    for (uint32_t r = 1; r <= count; ++r) {
        if (++progress == 1000) {
            progress = 0;
            m_connection.Environment().aProgressLink.Call(this);
        }
        // Any record that cannot be sought or read stops the copy with this table's status.
        if (!SeekRow(ZDB_POS_ABSOLUTE, long(r)) || !FetchRow(from, *xStoredColumns, true))
            return false;
        if (from.bDeleted && !keepDeleted)
            continue;
        for (uint16_t j = 1; j < to.Count() && j < map.size(); ++j) {
            ZdbVariable* v = to.Variable(j);
            const ZdbVariable* source = map[j] ? from.Variable(map[j]) : nullptr;
            if (source)
                *v = *source; // marks the value modified
            else
                v->PutNull();
        }
        if (!target.InsertRow(to))
            return false;
        // Because every record is inserted in order, a deleted record lands at its old number. It
        // is flagged there right after insertion.
        if (from.bDeleted && !target.MarkDeleted(target.RecordCount()))
            return false;
    }
    return true;
}

bool ZdbDBFTable::SyncFiles()
{
    // After deferred inserts, the record count is written now, after all records (invariant 1 of
    // the writer).
    if (m_countPending)
        WriteRecordCount();
    m_stream.Flush();
    // Flushing hands the bytes to the file; Sync then forces them to disk. Either failing is a
    // table error.
    if (m_stream.GetError() || !m_stream.Sync())
        return TableStreamError();
    if (m_memo.IsOpen() && (!m_memo.Flush() || !m_memo.Sync())) {
        SetFileError(m_memo.TakeError(), ZDB_FILE_MEMO);
        return false;
    }
    return true;
}

bool ZdbDBFTable::RenameImpl(const String& newName)
{
    // The version decides which memo file belongs to the table.
    if (FileOpen(true))
        FileClose();
    // Whatever FileOpen set is cleared; only the outcome of the move counts.
    m_status.eCode = ZDB_SUCCESS;
    const std::optional<DirEntry> from = FileConnection().FileEntry(aName);
    const std::optional<DirEntry> to = FileConnection().FileEntry(newName);
    if (!from || !to) {
        SetFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_TABLE);
        return false;
    }
    // Any unfinished swap is completed or undone before the files move, so a stray intent file is
    // not left under the old name.
    ZdbDBFSwap::Recover(*from);
    // The error tells apart a taken destination from a missing source.
    if (!from->MoveTo(*to)) {
        SetFileError(to->Exists() ? ERRCODE_IO_ALREADYEXISTS : ERRCODE_IO_NOTEXISTS,
                     ZDB_FILE_TABLE);
        return false;
    }
    // The index list and the memo file follow the table file. Their results are ignored, since the
    // table has already moved.
    from->WithExtension("inf").MoveTo(to->WithExtension("inf"));
    if (m_header.version > 0x04) {
        const char* ext = m_header.version == ZdbDBFHeader::VERSION_FOXPRO ? "fpt" : "dbt";
        from->WithExtension(ext).MoveTo(to->WithExtension(ext));
    }
    return true;
}

bool ZdbDBFTable::DropImpl()
{
    if (FileOpen(true))
        FileClose();
    m_status.eCode = ZDB_SUCCESS;
    const std::optional<DirEntry> entry = TableEntry();
    if (!entry)
        return false;
    // If the table file cannot be removed, nothing else is touched and the table stays whole.
    if (!entry->Kill()) {
        SetFileError(entry->Exists() ? ERRCODE_IO_ACCESSDENIED : ERRCODE_IO_NOTEXISTS,
                     ZDB_FILE_TABLE);
        return false;
    }
    if (m_header.version > 0x04)
        entry->WithExtension(m_header.version == ZdbDBFHeader::VERSION_FOXPRO ? "fpt" : "dbt")
            .Kill();
    String index;
    // Only index files that exist are listed. Each is base.ndx in the table's folder.
    for (bool first = true; GetIndexName(index, first); first = false)
        (entry->GetPath() + DirEntry((index + ".ndx").c_str())).Kill();
    // The list file goes last, because GetIndexName reads it to find the index files.
    entry->WithExtension("inf").Kill();
    m_status.eCode = ZDB_SUCCESS;
    return true;
}

} // namespace qk
