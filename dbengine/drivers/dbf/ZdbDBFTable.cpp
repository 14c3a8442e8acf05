// ZdbDBFTable: opening, describing, locking, moving and decoding.
//
// Invariants:
//  1. While the table file is open, m_header holds its header and fields,
//     checked by ZdbDBFHeader: every field lies inside the record.
//  2. m_record, when allocated, holds record length + 1 bytes; a decoded
//     record is the one SeekRow read last.
//  3. m_current is 0 after every Lock; 1..count while on a record; count + 1
//     after the last; -1 after a failed move backward.
//  4. The memo file is open only when its header was read; otherwise memo
//     columns read as NULL and are not updatable.
//  5. m_damage is set exactly while the open table file is shorter than its
//     header says; the file is then open read-only (m_writable false).
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"
#include "dbengine/drivers/dbf/ZdbDBFSwap.h"
#include "dbengine/drivers/dbf/ZdbDBFValue.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/drivers/file/ZdbRegularFile.h"
#include "dbengine/drivers/ndx/ZdbNDXIndex.h"
#include "platform/tools/Assert.h"
#include "platform/tools/CharSet.h"
#include "platform/values/ZbxMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace qk {

namespace {

// "The table # is damaged: its header counts # records, the file holds #."

// Write buffer of a table and its memo file under a deferred-flush lock.
constexpr size_t DEFERRED_BUFFER = size_t(256) << 10;

// Chooses a stream buffer size from the file size in four steps: over 1,000,000 bytes gives 32768,
// over 100,000 gives 16384, over 10,000 gives 4096, anything smaller 1024; a 50,000-byte table
// gets 4096.
size_t BufferFor(uint64_t size)
{
    if (size > 1000000)
        return 32768;
    if (size > 100000)
        return 16384;
    if (size > 10000)
        return 4096;
    return 1024;
}

// Maps a field's type letter to a column type; 'F' and 'N' both become decimal, and any other
// letter becomes ZDB_TYPE_OTHER, which FetchValue skips so such columns are never decoded.
ZdbDatabaseType TypeOf(char type)
{
    switch (type) {
    case 'C': return ZDB_TYPE_VARCHAR;
    case 'D': return ZDB_TYPE_DATE;
    case 'F':
    case 'N': return ZDB_TYPE_DECIMAL;
    case 'L': return ZDB_TYPE_BIT;
    case 'M': return ZDB_TYPE_LONGVARCHAR;
    default: return ZDB_TYPE_OTHER;
    }
}

} // namespace

ZdbDBFTable::ZdbDBFTable(ZdbDBFConnection& connection) : ZdbFILETable(connection)
{
    m_status.aSource = "Zdb DBF Driver";
}

// FileClose runs first so pending writes and the header count are flushed and the indexes unlocked
// while they are still attached.
ZdbDBFTable::~ZdbDBFTable()
{
    FileClose();
    DetachIndexes();
}

ZdbDBFConnection& ZdbDBFTable::DBFConnection() const
{
    return static_cast<ZdbDBFConnection&>(m_connection);
}

// The table's own file entry with the extension swapped: ".fpt" for the FoxPro version, ".dbt" for
// every other version; empty when the connection yields no entry for the name.
std::optional<DirEntry> ZdbDBFTable::MemoEntry(uint8_t version) const
{
    std::optional<DirEntry> entry = FileConnection().FileEntry(aName);
    if (entry)
        entry->SetExtension(version == ZdbDBFHeader::VERSION_FOXPRO ? "fpt" : "dbt");
    return entry;
}

// A zero error word is reported as a general I/O error; when IsFileError returns false the status
// is set to a bare ZDB_ERROR.
void ZdbDBFTable::SetFileError(ErrCode e, ZdbFileType type)
{
    const std::optional<DirEntry> entry =
        type == ZDB_FILE_MEMO ? MemoEntry(m_header.version) : FileConnection().FileEntry(aName);
    const String name = entry ? entry->GetName() : aName;
    if (!m_status.IsFileError(e ? e : ERRCODE_IO_GENERAL, type, name))
        m_status.Set(ZDB_ERROR);
}

// The message names the memo or table file, falling back to the bare table name when no entry can
// be formed.
void ZdbDBFTable::SetDamaged(ZdbFileType type)
{
    const std::optional<DirEntry> entry =
        type == ZDB_FILE_MEMO ? MemoEntry(m_header.version) : FileConnection().FileEntry(aName);
    const String name = entry ? entry->GetName() : aName;
    m_status.Set(ZDB_ERROR, "01000",
                 ZdbStatus::CreateErrorMessage(
                     ZdbStatus::FileText(ZDB_TEXT_FILE_FORMAT, type, name).c_str()),
                 0, String());
}

// The resource text's "#" placeholder receives the column name before the status is set.
void ZdbDBFTable::SetColumnError(uint16_t text, const char* state, const String& column)
{
    String message = ZdbResId(text);
    message.SearchAndReplace("#", column);
    m_status.Set(ZDB_ERROR, state, ZdbStatus::CreateErrorMessage(message.c_str()), 0, String());
}

// The stream error is reset after it is read so later stream calls on this table do not see it;
// always false so callers can return the call directly.
bool ZdbDBFTable::TableStreamError()
{
    const ErrCode e = m_stream.GetError();
    m_stream.ResetError();
    SetFileError(e, ZDB_FILE_TABLE);
    return false;
}

String ZdbDBFTable::Text(std::string_view bytes, bool convert) const
{
    if (!convert)
        return String(bytes);
    return ConvertToUtf8(bytes, m_connection.GetCharSet());
}

// Every open goes through here, so an interrupted swap of this table is finished before its files
// are read or replaced.
std::optional<DirEntry> ZdbDBFTable::TableEntry()
{
    std::optional<DirEntry> entry = FileConnection().FileEntry(aName);
    if (!entry)
        SetFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_TABLE);
    else
        ZdbDBFSwap::Recover(*entry); // before anything reads or replaces
    return entry;
}

bool ZdbDBFTable::FileOpen(bool readOnly)
{
    // Closing first lets Lock reopen the table in the other access mode from a clean state.
    FileClose();
    m_status.eCode = ZDB_SUCCESS;
    const std::optional<DirEntry> entry = TableEntry();
    if (!entry)
        return false;
    // The stream opens nothing but a regular file (a FIFO without a writer
    // does not block it); a refusal is told apart afterwards.
    const uint16_t mode = QkFileStream::STREAM_REGULAR_ONLY |
                          (readOnly ? STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE
                                    : STREAM_READWRITE | STREAM_NOCREATE | STREAM_SHARE_DENYWRITE);
    // With STREAM_NOCREATE a missing table fails here rather than being created.
    if (!m_stream.Open(entry->GetFull(), mode)) {
        // A path that is not a regular file gets its own status; only for a regular file is the
        // stream's error reported.
        if (!ZdbRegularFile::Allowed(entry->GetFull()))
            ZdbRegularFile::SetStatus(m_status, ZDB_FILE_TABLE, entry->GetName());
        else
            SetFileError(m_stream.GetError(), ZDB_FILE_TABLE);
        m_stream.Close();
        return false;
    }
    m_writable = !readOnly;
    // A small buffer suffices for reading the header; Lock sets the buffer for record access
    // later.
    m_stream.SetBufferSize(1024);
    // CheckExtent fails only on a stream error; a short file still returns true with m_damage set.
    if (!ReadHeader() || !CheckExtent()) {
        FileClose();
        return false;
    }
    // Reopening read-only keeps invariant 5: a damaged file is never held writable.
    if (!m_damage.empty() && m_writable) {
        // Nothing is written over damage: the file is read as it is.
        m_stream.Close();
        m_writable = false;
        if (!m_stream.Open(entry->GetFull(), STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE |
                                                 QkFileStream::STREAM_REGULAR_ONLY)) {
            SetFileError(m_stream.GetError(), ZDB_FILE_TABLE);
            FileClose();
            return false;
        }
        m_stream.SetBufferSize(1024);
    }
    // Every memo failure ends as a warning rather than an error, so the table still opens without
    // its memo file and memo columns read as NULL.
    if (m_header.HasMemoFile()) {
        const std::optional<DirEntry> memo = MemoEntry(m_header.version);
        if (memo && !ZdbRegularFile::Allowed(memo->GetFull())) {
            // Kept as the warning: it says more than "does not exist".
            ZdbRegularFile::SetStatus(m_status, ZDB_FILE_MEMO, memo->GetName());
            m_status.eCode = ZDB_SUCCESS_WITH_INFO;
        } else if (!memo || !m_memo.Open(memo->GetFull(), !m_writable)) {
            SetFileError(m_memo.TakeError(), ZDB_FILE_MEMO);
        } else {
            ReadMemoHeader();
        }
        // An open or header failure left ZDB_ERROR; it is replaced by the "missing" warning after
        // the memo file is closed, so invariant 4 holds.
        if (m_status.eCode == ZDB_ERROR) {
            m_memo.Close();
            const String name = memo ? memo->GetName() : aName;
            m_status.Set(
                ZDB_SUCCESS_WITH_INFO, "01000",
                ZdbStatus::CreateErrorMessage(
                    ZdbStatus::FileText(ZDB_TEXT_FILE_MISSING, ZDB_FILE_MEMO, name).c_str()),
                0, String());
        }
    }
    // Set after the memo handling so the damage text replaces any memo warning.
    if (!m_damage.empty())
        SetDamage(ZDB_SUCCESS_WITH_INFO); // before a memo warning: the graver one
    // Indexes are locked only for a writable open; a failure there closes the table again.
    if (m_status.eCode != ZDB_ERROR && m_writable && !LockIndexes(false))
        m_status.eCode = ZDB_ERROR;
    if (m_status.eCode == ZDB_ERROR)
        FileClose();
    return StatusOk();
}

// Order matters: the memo file is flushed before the table, and a deferred record count is written
// before the final flush. Buffers and the block are released, so the next open allocates for the
// new header.
void ZdbDBFTable::FileClose()
{
    UnLockIndexes();
    if (m_memo.IsOpen()) {
        if (m_writable)
            m_memo.Flush();
        m_memo.Close();
    }
    if (m_stream.IsOpen()) {
        if (m_writable && m_countPending)
            WriteRecordCount();
        if (m_writable)
            m_stream.Flush();
        m_stream.Close();
    }
    m_countPending = false;
    m_writable = false;
    m_damage.clear();
    m_record.clear();
    m_record.shrink_to_fit();
    DropBlock();
    m_block.clear();
    m_block.shrink_to_fit();
}

bool ZdbDBFTable::ReadHeader()
{
    // The fixed part is read first; it yields the header length that bounds the field descriptors
    // read next.
    uint8_t fixed[ZdbDBFHeader::HEADER_SIZE];
    m_stream.Seek(0);
    const size_t got = m_stream.Read(fixed, sizeof fixed);
    if (m_stream.GetError())
        return TableStreamError();
    // A short read or a header ZdbDBFHeader rejects is reported as a damaged table file, not as an
    // I/O error.
    if (got != sizeof fixed || !m_header.ReadFixed(fixed)) {
        SetDamaged(ZDB_FILE_TABLE);
        return false;
    }
    // The header length (at most 65535) bounds the descriptors read.
    std::vector<uint8_t> descriptors(m_header.DescriptorCount() * ZdbDBFHeader::DESCRIPTOR_SIZE);
    const size_t n = m_stream.Read(descriptors.data(), descriptors.size());
    if (m_stream.GetError())
        return TableStreamError();
    if (n != descriptors.size() || !m_header.ReadFields(descriptors)) {
        SetDamaged(ZDB_FILE_TABLE);
        return false;
    }
    return StatusOk();
}

bool ZdbDBFTable::CheckExtent()
{
    // Cleared first so a file that is now long enough loses an earlier damage text.
    m_damage.clear();
    const uint64_t size = m_stream.GetSize();
    if (m_stream.GetError())
        return TableStreamError();
    // Bytes after the last record (an end mark, or a record whose insert a
    // crash cut before its count was written) are no damage.
    const uint64_t end = m_header.RecordPosition(uint64_t(m_header.recordCount) + 1);
    if (size >= end)
        return true;
    // Counts whole records present. Header length 322, record length 100, file size 822: held =
    // (822 - 322) / 100 = 5; a file no longer than its header holds 0.
    const uint64_t held =
        size <= m_header.headerLength ? 0 : (size - m_header.headerLength) / m_header.recordLength;
    const std::optional<DirEntry> entry = FileConnection().FileEntry(aName);
    // The numbers go in before the name, which may hold a "#" itself.
    m_damage = ZdbResId(ZDB_TEXT_TABLE_DAMAGED).ToString();
    m_damage.SearchAndReplace("#", String::CreateFromInt64(int64_t(m_header.recordCount)));
    m_damage.SearchAndReplace("#", String::CreateFromInt64(int64_t(held)));
    m_damage.SearchAndReplace("%%t", ZdbStatus::TypeToString(ZDB_FILE_TABLE));
    m_damage.SearchAndReplace("%%d", entry ? entry->GetName() : aName);
    return true;
}

// Always false so Lock can return it when refusing a write.
bool ZdbDBFTable::SetDamage(ZdbStatusCode code)
{
    m_status.Set(code, "01000", ZdbStatus::CreateErrorMessage(m_damage.c_str()), 0, String());
    return false;
}

bool ZdbDBFTable::ReadMemoHeader()
{
    // Maps the memo header result onto the status: an I/O error or damage of the memo file.
    switch (m_memo.ReadHeader(m_header.version)) {
    case ZdbDBFMemo::Result::OK: return true;
    case ZdbDBFMemo::Result::FILE_ERROR: SetFileError(m_memo.TakeError(), ZDB_FILE_MEMO); break;
    case ZdbDBFMemo::Result::DAMAGED: SetDamaged(ZDB_FILE_MEMO); break;
    }
    return false;
}

bool ZdbDBFTable::DescribeColumns()
{
    // More than one column means the fields were already described; column 0 is the record number
    // that FetchValue returns.
    if (xStoredColumns->Count() > 1)
        return true;
    unsigned counter = 0;
    for (size_t k = 0; k < m_header.fields.size(); ++k) {
        const ZdbDBFField& f = m_header.fields[k];
        // Stops at 0xFFFE columns so positions still fit in 16 bits.
        if (xStoredColumns->Count() >= 0xFFFE)
            break;
        String name = Text(f.name, true);
        // A duplicate name becomes "Column" plus a counter shared by the whole loop: a second
        // field "A" becomes Column1, or Column2 if Column1 is taken.
        while (xStoredColumns->ColumnNumber(name) != ZdbColumns::NOT_FOUND)
            name = "Column" + String::CreateFromInt64(++counter);
        uint8_t flags = ZDB_COLUMN_NULLABLE;
        // A memo column is updatable only while its memo file is open.
        if (f.type != 'M' || m_memo.IsOpen())
            flags |= ZDB_COLUMN_UPDATABLE;
        auto column = std::make_unique<ZdbFILEColumn>(name, TypeOf(f.type), long(f.length),
                                                      f.decimals, flags);
        // Position k + 1 matches FetchValue, which reads field column - 1.
        column->SetPosition(uint16_t(k + 1));
        xStoredColumns->Insert(std::move(column));
    }
    if (StatusOk())
        ExtDescribeColumns();
    // Succeeds only with the record-number column plus at least one field.
    return StatusOk() && xStoredColumns->Count() >= 2;
}

void ZdbDBFTable::ExtDescribeColumns()
{
    // The NDX indexes named in the index list file; a table without an
    // index list file is complete without them.
    AttachIndexes();
}

bool ZdbDBFTable::Lock(uint16_t mode)
{
    const bool readOnly = (mode & ZDB_LOCK_READONLY) != 0;
    // A write lock is refused while any index had to be left out, since its keys would fall behind
    // the records.
    if (!readOnly && !m_otherOrderIndexes.empty()) {
        // Changes would leave out an index this table does not use.
        String text = ZdbResId(ZDB_TEXT_INDEX_OTHER_ORDER_NO_WRITE);
        text.SearchAndReplace("#", m_otherOrderIndexes);
        m_status.Set(ZDB_ERROR, "42000", ZdbStatus::CreateErrorMessage(text.c_str()), 0, String());
        return false;
    }
    // Reopens when closed, or when the open mode differs from the one asked for (writable while
    // read-only is wanted, or the reverse).
    if (!IsFileOpen() || m_writable == readOnly) {
        if (!FileOpen(readOnly))
            return false;
    }
    // A damaged file is read, never written: a write lock is refused.
    if (!readOnly && !m_damage.empty())
        return SetDamage(ZDB_ERROR);
    // A table open read-only is locked read-only whatever was asked.
    if (!m_writable)
        mode |= ZDB_LOCK_READONLY;
    const uint64_t size = m_stream.GetSize();
    if (m_stream.GetError())
        return TableStreamError();
    // A series of deferred writes is gathered in large buffers.
    const bool deferred = m_writable && (mode & ZDB_LOCK_DEFERFLUSH) != 0;
    m_stream.SetBufferSize(deferred ? DEFERRED_BUFFER : BufferFor(size));
    // A new lock may follow changes by others, so cached records are dropped.
    DropBlock(); // a new access reads the file afresh
    m_tableSize = size;
    if (m_memo.IsOpen()) {
        const uint64_t memoSize = m_memo.Size();
        // A deferred lock uses the large buffer; a memo file of at most 10,000 bytes buffers one
        // block; larger ones are sized like the table.
        m_memo.SetBufferSize(deferred            ? DEFERRED_BUFFER
                             : memoSize <= 10000 ? m_memo.BlockSize()
                                                 : BufferFor(memoSize));
        m_memo.SetDeferred(deferred);
    }
    m_current = 0;
    // Leaving a series of deferred writes writes the index pages it kept.
    for (ZdbNDXIndex* index : m_indexes) {
        // Index pages are written at once except while this table holds a writable deferred lock.
        if (!index->SetAutoFlush((mode & ZDB_LOCK_DEFERFLUSH) == 0 || !m_writable)) {
            m_status = index->Status();
            return false;
        }
    }
    CheckInvariants();
    CheckIndexes();
    return ZdbFILETable::Lock(mode);
}

// Does nothing unless QK_ENABLE_ASSERTS is defined.
void ZdbDBFTable::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    if (IsFileOpen())
        for (const ZdbDBFField& f : m_header.fields)
            QK_ASSERT(f.offset >= 1 && f.offset + f.width <= m_header.recordLength, "ZdbDBFTable",
                      "every field lies inside the record (1)");
    QK_ASSERT(m_record.empty() || m_record.size() == size_t(m_header.recordLength) + 1,
              "ZdbDBFTable", "the record buffer holds record length + 1 bytes (2)");
    QK_ASSERT(m_current >= -1 && m_current <= int64_t(m_header.recordCount) + 1, "ZdbDBFTable",
              "the position is before, on or after the records (3)");
    QK_ASSERT(!m_memo.IsOpen() || (IsFileOpen() && m_memo.GetStyle() != ZdbDBFMemo::STYLE_NONE &&
                                   m_memo.BlockSize() >= 8),
              "ZdbDBFTable", "the memo file is open only with its table and its header read (4)");
    QK_ASSERT(m_damage.empty() || !m_writable, "ZdbDBFTable",
              "a damaged table is open read-only (5)");
#endif
}

void ZdbDBFTable::AllocBuffer()
{
    // Reallocates, filled with blanks, only when the size differs, so an existing record's bytes
    // are kept across calls.
    if (m_record.size() != size_t(m_header.recordLength) + 1)
        m_record.assign(size_t(m_header.recordLength) + 1, ' ');
}

void ZdbDBFTable::DropBlock()
{
    // A count of 0 makes CachedRecord miss for every record; the block storage is kept for reuse.
    m_blockFirst = 0;
    m_blockCount = 0;
}

char* ZdbDBFTable::CachedRecord(int64_t record)
{
    // With m_blockFirst 5 and m_blockCount 3 the block holds records 5..7; record 6 starts one
    // record length in.
    if (record < m_blockFirst || record >= m_blockFirst + m_blockCount)
        return nullptr;
    return m_block.data() + size_t(record - m_blockFirst) * m_header.recordLength;
}

void ZdbDBFTable::RecordWritten(int64_t record, const char* bytes, size_t n)
{
    // Keeps the block's copy equal to the file, so a later move inside the block reads the written
    // bytes.
    if (char* cached = CachedRecord(record))
        std::memcpy(cached, bytes, n);
    if (record == m_current)
        m_held = record; // m_record holds what was written
}

bool ZdbDBFTable::LoadRecord(int64_t at, bool forward)
{
    const size_t length = m_header.recordLength;
    // A cached record is copied without touching the file.
    if (const char* cached = CachedRecord(at)) {
        std::memcpy(m_record.data(), cached, length);
        m_held = at;
        return true;
    }
    DropBlock();
    // Reads no further than the counted records. Record length 100, count 20, forward from 15:
    // 1048576 / 100 = 10485 wanted, capped at the 6 left; a non-forward move reads up to 4096 /
    // 100 = 40 records. A record longer than the block size still reads one.
    const int64_t left = int64_t(m_header.recordCount) - at + 1;
    const int64_t want = std::min<int64_t>(
        left, int64_t(std::max<size_t>(1, (forward ? SCAN_BLOCK : SEEK_BLOCK) / length)));
    m_block.resize(size_t(want) * length);
    m_stream.Seek(m_header.RecordPosition(uint64_t(at)));
    const size_t got = m_stream.Read(m_block.data(), m_block.size());
    if (m_stream.GetError())
        return TableStreamError();
    // Less than one whole record means the file ends early; trailing partial records are dropped
    // by the whole-record count below.
    if (got < length) {
        // The file ends before the record its header counts.
        SetDamaged(ZDB_FILE_TABLE);
        return false;
    }
    m_blockFirst = at;
    m_blockCount = int64_t(got / length);
    std::memcpy(m_record.data(), m_block.data(), length);
    m_held = at;
    return true;
}

std::string_view ZdbDBFTable::RecordBytes() const
{
    // Empty unless the buffer holds the current record unchanged since it was read.
    if (m_held == 0 || m_held != m_current || m_record.size() <= m_header.recordLength)
        return {};
    return {m_record.data(), m_header.recordLength};
}

// Installs the given bytes as the current record without reading the file; only a counted record
// number and the exact record length are accepted.
bool ZdbDBFTable::RestoreRecord(uint32_t record, std::string_view bytes)
{
    if (!IsFileOpen() || record < 1 || record > m_header.recordCount ||
        bytes.size() != m_header.recordLength)
        return false;
    m_status.eCode = ZDB_SUCCESS;
    AllocBuffer();
    std::memcpy(m_record.data(), bytes.data(), bytes.size());
    m_held = record;
    m_current = record;
    return true;
}

// Computes the target record, clamps it to 1..count (anything outside becomes count + 1), then
// loads it; on failure it parks the cursor according to the move's direction.
bool ZdbDBFTable::SeekRow(ZdbCursorPosition position, long n)
{
    m_status.eCode = ZDB_SUCCESS;
    const int64_t count = m_header.recordCount;
    const int64_t before = m_current;
    int64_t at = m_current;
    switch (position) {
    case ZDB_POS_NEXT: at = m_current + 1; break;
    // PRIOR from position 0 stays at 0 and so returns no data.
    case ZDB_POS_PRIOR:
        if (m_current > 0)
            at = m_current - 1;
        break;
    case ZDB_POS_FIRST: at = 1; break;
    case ZDB_POS_LAST: at = count; break;
    // A relative move before the first record stops at 0.
    case ZDB_POS_RELATIVE: at = m_current + n < 0 ? 0 : m_current + n; break;
    case ZDB_POS_ABSOLUTE:
    case ZDB_POS_BOOKMARK: at = n; break;
    default: break;
    }
    if (at < 0 || at > count)
        at = count + 1;
    if (at != 0 && at != count + 1 && IsFileOpen()) {
        AllocBuffer();
        // A NEXT, FIRST or an absolute move to the following record reads a large block, so
        // sequential scans read the file in few calls.
        const bool forward = position == ZDB_POS_NEXT || position == ZDB_POS_FIRST ||
                             (position == ZDB_POS_ABSOLUTE && at == before + 1);
        if (LoadRecord(at, forward)) {
            m_current = at;
            CheckInvariants();
            return StatusOk();
        }
        // After a failed load the buffer no longer counts as the current record.
        m_held = 0;
    } else {
        m_status.Set(ZDB_NO_DATA);
    }
    m_current = at;
    // PRIOR and FIRST leave the cursor before the records (-1); a failed bookmark restores the old
    // position; the other moves go by the sign of n, and with n 0 keep the computed position.
    // PRIOR from record 1 reaches 0, returns no data and leaves -1.
    switch (position) {
    case ZDB_POS_PRIOR:
    case ZDB_POS_FIRST: m_current = -1; break;
    case ZDB_POS_BOOKMARK: m_current = before; break;
    case ZDB_POS_NEXT:
    case ZDB_POS_LAST:
    case ZDB_POS_RELATIVE:
    case ZDB_POS_ABSOLUTE:
        if (n > 0)
            m_current = count + 1;
        else if (n < 0)
            m_current = -1;
        break;
    default: break;
    }
    return false;
}

bool ZdbDBFTable::DecodeField(const ZdbDBFField& f, ZdbVariable& v, bool convert)
{
    const std::string_view field(m_record.data() + f.offset, f.width);
    if (f.type == 'C') {
        // Text ends at the first NUL and loses trailing blanks; an all-blank field is NULL.
        std::string_view text = field.substr(0, field.find('\0'));
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        if (text.empty())
            v.PutNull();
        else if (!convert || IsAscii(text))
            v.PutText(text); // ASCII reads the same in every set
        else
            v.PutString(Text(text, convert));
        return true;
    }
    // NULs read as blanks: trimmed away, and inside a field they end a
    // number or block number and make a date unreadable.
    const std::string_view text = ZdbDBFValue::Trim(field);
    // A blank field of any other type is NULL.
    if (text.empty()) {
        v.PutNull();
    } else if (f.type == 'D') {
        // An unreadable date gives NULL rather than an error.
        const std::optional<double> day = ZdbDBFValue::ReadDate(text);
        if (day)
            v.PutDate(*day);
        else
            v.PutNull();
    } else if (f.type == 'N' || f.type == 'F') {
        v.PutDouble(ZdbDBFValue::ReadNumber(text));
    } else if (f.type == 'L') {
        // "?" is the logical value not yet given.
        if (text[0] == '?')
            v.PutNull();
        else
            v.PutBool(text[0] == 'J' || text[0] == 'T' || text[0] == 'Y');
    } else {
        // Reached by memo fields; a block number 0 or a closed memo file gives NULL.
        const uint32_t block = ZdbDBFValue::ReadBlock(text);
        if (block > 0 && m_memo.IsOpen())
            return ReadMemo(block, v);
        v.PutNull();
    }
    return true;
}

bool ZdbDBFTable::FetchRow(ZdbRow& row, const ZdbColumns& columns, bool convert)
{
    // Fetching before a record buffer exists is a sequence error.
    if (m_record.size() < size_t(m_header.recordLength) + 1) {
        m_status.SetSequenceError();
        return false;
    }
    // The first record byte is the deletion flag, "*" for a deleted record.
    row.bDeleted = m_record[0] == '*';
    // Visits at most the record-number column plus one per field, however many columns the row
    // has.
    const uint16_t n = uint16_t(std::min<size_t>(row.Count(), m_header.fields.size() + 1));
    for (uint16_t k = 0; k < n; ++k) {
        // The qualified call binds this class's FetchValue, not an override.
        if (row.Variable(k) && !ZdbDBFTable::FetchValue(row, k, columns, convert))
            return false;
    }
    return StatusOk();
}

bool ZdbDBFTable::FetchValue(ZdbRow& row, uint16_t column, const ZdbColumns&, bool convert)
{
    if (m_record.size() < size_t(m_header.recordLength) + 1) {
        m_status.SetSequenceError();
        return false;
    }
    ZdbVariable* v = row.Variable(column);
    // An unbound variable or a column beyond the fields is skipped as success.
    if (!v || column > m_header.fields.size())
        return true;
    if (column == 0) {
        // Column 0 receives the record number of the current position.
        v->PutLong(int32_t(m_current));
    } else {
        const ZdbDBFField& f = m_header.fields[column - 1u];
        if (TypeOf(f.type) == ZDB_TYPE_OTHER)
            return true;
        // The status is checked as well, since a memo read can leave ZDB_ERROR set.
        if (!DecodeField(f, *v, convert) || m_status.eCode == ZDB_ERROR)
            return false;
    }
    // The fetched value counts as unchanged, so an update writes only values set afterwards.
    v->SetModified(false);
    return true;
}

bool ZdbDBFTable::FetchNumber(uint16_t column, const ZdbColumns&, double& value, bool& isNull)
{
    // Only decimal fields of a held record qualify; false otherwise, without setting the status.
    if (m_record.size() < size_t(m_header.recordLength) + 1 || column == 0 ||
        column > m_header.fields.size())
        return false;
    const ZdbDBFField& f = m_header.fields[column - 1u];
    if (f.type != 'N' && f.type != 'F')
        return false;
    // As DecodeField reads it.
    const std::string_view text =
        ZdbDBFValue::Trim(std::string_view(m_record.data() + f.offset, f.width));
    // A blank field is NULL with value 0.
    isNull = text.empty();
    value = isNull ? 0 : ZdbDBFValue::ReadNumber(text);
    return true;
}

bool ZdbDBFTable::ReadMemo(uint32_t block, ZdbVariable& value)
{
    ZdbDBFMemo::Value memo;
    switch (m_memo.Read(block, memo)) {
    case ZdbDBFMemo::Result::OK: break;
    case ZdbDBFMemo::Result::FILE_ERROR:
        SetFileError(m_memo.TakeError(), ZDB_FILE_MEMO);
        return false;
    case ZdbDBFMemo::Result::DAMAGED: SetDamaged(ZDB_FILE_MEMO); return false;
    }
    // A binary memo becomes a stream object; a text memo is converted from the connection's
    // character set.
    if (memo.binary)
        value.PutObject(std::make_shared<ZbxMemoryStream>(memo.data.data(), memo.data.size()));
    else
        value.PutString(ConvertToUtf8(memo.data, m_connection.GetCharSet()));
    return StatusOk();
}

} // namespace qk
