// ZdbDBFTable: inserts, updates and deletes, the record encoding and the
// memo writer.
//
// A value that the field or the memo file cannot give back unchanged (a text
// longer than the field, a number that needs more digits or fewer decimals
// than the field has, a date outside 0001-9999, binary data in a memo style
// that ends texts at NUL, any value of a memo column whose memo file is not
// open) is refused with status 13; nothing is cut or dropped silently. When a
// record write fails, the files are cut back to their sizes before the
// change; the indexes are told of a record only once it is in the file.
//
// Invariants:
//  1. A change never leaves a half-made record counted: an insert writes the
//     record first and the record count after it, so a crash in between
//     leaves the old count and the next insert overwrites the stray bytes.
#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"
#include "dbengine/drivers/dbf/ZdbDBFValue.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "platform/tools/AsciiCollation.h"
#include "platform/tools/Assert.h"
#include "platform/tools/ByteOrder.h"
#include "platform/tools/CharSet.h"
#include "platform/values/ZbxMemoryStream.h"

#include "dbengine/base/ZdbTextIds.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace qk {

namespace {

ZdbFILEIndex* IndexOf(const ZdbColumn* column)
{
    const auto* c = dynamic_cast<const ZdbFILEColumn*>(column);
    return c ? c->GetIndex() : nullptr;
}

// True when `text` fits a field of `width` bytes: what lies beyond the
// width is blanks only.
bool FitsField(std::string_view text, size_t width)
{
    return text.size() <= width || text.find_first_not_of(' ', width) == std::string_view::npos;
}

} // namespace

bool ZdbDBFTable::CheckUniqueKeys(ZdbRow& keys, const ZdbRow* before)
{
    if (!IndexKeys(keys))
        return false;
    for (uint16_t k = 1; k < xStoredColumns->Count(); ++k) {
        const ZdbColumn* column = xStoredColumns->GetObject(k);
        ZdbFILEIndex* index = IndexOf(column);
        if (!index || !column->IsKey())
            continue;
        const ZdbVariable& key = *keys.Variable(k);
        if (before && SameKey(*before->Variable(k), key))
            continue;
        if (index->Find(0, key)) {
            SetColumnError(ZDB_TEXT_KEY_NOT_UNIQUE, "01000", column->GetName());
            return false;
        }
    }
    return true;
}

void ZdbDBFTable::ChangeKeys(const ZdbRow* before, const ZdbRow& after)
{
    CheckIndexes();
    const uint32_t record = uint32_t(m_current);
    for (uint16_t k = 1; k < xStoredColumns->Count(); ++k) {
        ZdbFILEIndex* index = IndexOf(xStoredColumns->GetObject(k));
        if (!index)
            continue;
        if (!before)
            index->Insert(record, *after.Variable(k));
        else if (!SameKey(*before->Variable(k), *after.Variable(k)))
            index->Update(record, *before->Variable(k), *after.Variable(k));
    }
}

bool ZdbDBFTable::SameKey(const ZdbVariable& a, const ZdbVariable& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull();
    return a.GetType() == b.GetType() && a.GetString() == b.GetString();
}

ZdbVariable* ZdbDBFTable::ValueOf(const ZdbRow& row, uint16_t column) const
{
    const ZdbColumn* own = xStoredColumns->GetObject(column);
    const ZdbColumnsRef& theirs = row.Columns();
    if (!own)
        return nullptr;
    if (theirs && column < theirs->Count()) {
        const ZdbColumn* same = theirs->GetObject(column);
        if (same && (same == own || same->GetName().EqualsIgnoreCase(own->GetName())))
            return row.Variable(column);
    }
    return row.Variable(own->GetName());
}

bool ZdbDBFTable::InsertRow(ZdbRow& row)
{
    if (!m_damage.empty())
        return SetDamage(ZDB_ERROR);
    if (!m_writable) {
        SetFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_TABLE);
        return false;
    }
    m_status.eCode = ZDB_SUCCESS;
    AllocBuffer();
    std::memset(m_record.data(), ' ', m_record.size());
    const int64_t saved = m_current;
    m_current = int64_t(m_header.recordCount) + 1;
    if (m_header.recordCount == 0xFFFFFFFFu) {
        SetDamaged(ZDB_FILE_TABLE);
        m_current = saved;
        return false;
    }
    const uint64_t tableSize = m_tableSize;
    const uint64_t memoSize = m_memo.IsOpen() ? m_memo.Size() : 0;
    const auto undo = [&]() {
        m_stream.ResetError();
        m_stream.SetStreamSize(tableSize);
        m_tableSize = tableSize;
        m_stream.ResetError();
        if (m_memo.IsOpen()) {
            m_memo.Truncate(memoSize);
            m_memo.TakeError();
        }
        m_current = saved;
        return false;
    };
    // Indexes are told only of a record that is in the file: its keys are
    // the values read back from the encoded record, as a scan sees them.
    std::optional<ZdbRow> keys;
    if (HasIndexes())
        keys.emplace(xStoredColumns, false);
    if (!UpdateBuffer(row, nullptr) || (keys && !CheckUniqueKeys(*keys, nullptr)))
        return undo();
    if (!WriteBuffer())
        return undo();
    const uint32_t count = m_header.recordCount + 1;
    m_header.recordCount = count;
    m_tableSize = std::max(m_tableSize, m_header.RecordPosition(count) + m_header.recordLength);
    // The record count, written after the record (invariant 1); a series
    // of deferred inserts writes it once, when the file is closed.
    if (m_lockMode & ZDB_LOCK_DEFERFLUSH) {
        m_countPending = true;
    } else if (!WriteRecordCount() || !m_stream.Flush()) {
        m_header.recordCount = count - 1;
        TableStreamError();
        return undo();
    }
    if (keys)
        ChangeKeys(nullptr, *keys);
    if (ZdbVariable* v = row.Variable(0))
        v->PutLong(int32_t(count));
    m_current = saved;
    return StatusOk();
}

bool ZdbDBFTable::WriteRecordCount()
{
    const uint32_t count = m_header.recordCount;
    QK_ASSERT(count == 0 || m_header.RecordPosition(count) + m_header.recordLength <= m_tableSize,
              "ZdbDBFTable::WriteRecordCount", "a record is written before it is counted (1)");
    uint8_t bytes[4];
    Put32(bytes, count);
    m_stream.Seek(4); // offset 4: record count
    m_stream.Write(bytes, sizeof bytes);
    m_countPending = false;
    return !m_stream.GetError();
}

bool ZdbDBFTable::UpdateRow(const ZdbRow& row, ZdbRow* oldRow)
{
    if (!m_damage.empty())
        return SetDamage(ZDB_ERROR);
    if (!m_writable || m_current < 1 || m_current > int64_t(m_header.recordCount)) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.eCode = ZDB_SUCCESS;
    AllocBuffer();
    m_stream.Seek(m_header.RecordPosition(uint64_t(m_current)));
    if (m_stream.Read(m_record.data(), m_header.recordLength) != m_header.recordLength ||
        m_stream.GetError())
        return m_stream.GetError() ? TableStreamError() : (SetDamaged(ZDB_FILE_TABLE), false);
    const bool memo = m_header.version > 0x04 && m_memo.IsOpen();
    const uint64_t memoSize = memo ? m_memo.Size() : 0;
    // The keys before and after, as read from the record.
    ZdbRow before(xStoredColumns, false);
    ZdbRow after(xStoredColumns, false);
    if (HasIndexes() && !IndexKeys(before))
        return false;
    if (UpdateBuffer(row, oldRow) && (!HasIndexes() || CheckUniqueKeys(after, &before)) &&
        WriteBuffer()) {
        m_stream.Flush();
        if (m_stream.GetError())
            return TableStreamError();
        if (HasIndexes())
            ChangeKeys(&before, after);
        return StatusOk();
    }
    if (memo) {
        m_memo.Truncate(memoSize);
        m_memo.TakeError();
    }
    return false;
}

bool ZdbDBFTable::DeleteRow()
{
    if (!m_damage.empty())
        return SetDamage(ZDB_ERROR);
    if (!m_writable || m_current < 1 || m_current > int64_t(m_header.recordCount) ||
        m_record.empty()) {
        m_status.SetSequenceError();
        return false;
    }
    m_status.eCode = ZDB_SUCCESS;
    bool indexed = false;
    for (uint16_t k = 1; k < xStoredColumns->Count(); ++k)
        indexed = indexed || IndexOf(xStoredColumns->GetObject(k)) != nullptr;
    if (indexed) {
        ZdbRow keys(xStoredColumns, true);
        if (!FetchRow(keys, *xStoredColumns, true))
            return false;
        for (uint16_t k = 1; k < xStoredColumns->Count(); ++k)
            if (ZdbFILEIndex* index = IndexOf(xStoredColumns->GetObject(k)))
                index->Delete(uint32_t(m_current), *keys.Variable(k));
    }
    return MarkDeleted(uint32_t(m_current));
}

bool ZdbDBFTable::MarkDeleted(uint32_t record)
{
    m_stream.Seek(m_header.RecordPosition(record));
    m_stream.Write("*", 1);
    m_stream.Flush();
    if (m_stream.GetError())
        return TableStreamError();
    if (int64_t(record) == m_current && !m_record.empty())
        m_record[0] = '*';
    RecordWritten(record, "*", 1);
    return StatusOk();
}

bool ZdbDBFTable::WriteBuffer()
{
    m_stream.Seek(m_header.RecordPosition(uint64_t(m_current)));
    m_stream.Write(m_record.data(), m_header.recordLength);
    if (m_stream.GetError())
        return TableStreamError();
    RecordWritten(m_current, m_record.data(), m_header.recordLength);
    return true;
}

bool ZdbDBFTable::UpdateBuffer(const ZdbRow& row, ZdbRow*)
{
    const uint16_t n =
        uint16_t(std::min<size_t>(xStoredColumns->Count(), m_header.fields.size() + 1));
    for (uint16_t k = 1; k < n; ++k) {
        const ZdbColumn* column = xStoredColumns->GetObject(k);
        ZdbVariable* v = ValueOf(row, k);
        if (v && v->IsModified() && !EncodeValue(m_header.fields[k - 1], column->GetName(), *v))
            return false;
        if (m_status.eCode == ZDB_ERROR)
            return false;
    }
    return true;
}

bool ZdbDBFTable::EncodeValue(const ZdbDBFField& f, const String& name, ZdbVariable& v)
{
    char* field = m_record.data() + f.offset;
    if (v.IsNull() || v.IsEmpty()) {
        if (f.type != 'M' || m_memo.IsOpen()) {
            std::memset(field, ' ', f.width);
        } else if (ZdbDBFValue::ReadBlock(std::string_view(field, f.width)) != 0) {
            // The memo file that holds the old value is not open.
            SetColumnError(ZDB_TEXT_MEMO_FILE_MISSING, "S1000", name);
            return false;
        }
        return true;
    }
    v.ResetError();
    switch (f.type) {
    case 'D': {
        // A text is read as a date (as a literal is); one that is no date is
        // refused.
        double day = 0;
        bool read = true;
        if (v.GetType() == ZBX_STRING) {
            const ZdbTools::TextKind kind = ZdbTools::ReadText(v.GetString(), day);
            read = kind == ZdbTools::TEXT_DATE || kind == ZdbTools::TEXT_DATETIME;
        } else {
            day = v.GetDate();
            read = !v.GetError();
        }
        if (!read) {
            SetColumnError(ZDB_TEXT_NOT_DATE, "22007", name);
            return false;
        }
        const std::optional<std::string> text = ZdbDBFValue::FormatDate(day);
        if (!text) {
            SetColumnError(ZDB_TEXT_FIELD_TOO_SMALL, "22008", name);
            return false;
        }
        std::memcpy(field, text->data(), 8);
        return true;
    }
    case 'N':
    case 'F': {
        const double number = v.GetDouble();
        if (v.GetError()) {
            SetColumnError(ZDB_TEXT_NOT_NUMBER, "22018", name);
            return false;
        }
        const std::optional<std::string> text =
            ZdbDBFValue::FormatNumber(number, f.length, f.decimals);
        if (!text) {
            SetColumnError(ZDB_TEXT_FIELD_TOO_SMALL, "22003", name);
            return false;
        }
        std::memcpy(field, text->data(), f.width);
        return true;
    }
    case 'L': {
        const bool b = v.GetBool();
        if (v.GetError()) {
            SetColumnError(ZDB_TEXT_NOT_NUMBER, "22018", name);
            return false;
        }
        field[0] = b ? 'T' : 'F';
        return true;
    }
    case 'M': {
        if (!m_memo.IsOpen()) {
            // Not updatable: refused rather than lost.
            SetColumnError(ZDB_TEXT_MEMO_FILE_MISSING, "S1000", name);
            return false;
        }
        uint32_t block = ZdbDBFValue::ReadBlock(std::string_view(field, f.width));
        if (!WriteMemo(v, block)) {
            if (m_status.eCode != ZDB_ERROR)
                SetColumnError(ZDB_TEXT_MEMO_CANNOT_HOLD, "22001", name);
            return false;
        }
        // The block number as ten digits.
        uint32_t rest = block;
        for (size_t i = 10; i-- > 0; rest /= 10)
            field[i] = char('0' + rest % 10);
        return true;
    }
    default: {
        // A date becomes the ISO text the engine reads dates back from,
        // not its day number.
        std::optional<std::string> iso;
        if (v.GetType() == ZBX_DATE && (iso = ZdbDBFValue::FormatDate(v.GetDate())))
            iso = iso->substr(0, 4) + "-" + iso->substr(4, 2) + "-" + iso->substr(6, 2);
        std::memset(field, ' ', f.width);
        // A text longer than the field is refused, not cut; only trailing
        // blanks, which a reader drops anyway, may be left out.
        const auto put = [&](std::string_view text) {
            if (FitsField(text, f.width)) {
                std::memcpy(field, text.data(), std::min<size_t>(text.size(), f.width));
                return true;
            }
            SetColumnError(ZDB_TEXT_FIELD_TOO_SMALL, "22001", name);
            return false;
        };
        if (!iso && v.GetType() == ZBX_STRING && AsciiCollation::IsPrintable(v.Data().aString))
            return put(v.Data().aString); // the same bytes in every set
        const String text =
            ConvertFromUtf8(iso ? String(*iso) : v.GetString(), m_connection.GetCharSet());
        return put(text);
    }
    }
}

bool ZdbDBFTable::WriteMemo(ZdbVariable& value, uint32_t& block)
{
    const std::shared_ptr<ZbxMemoryStream> object = ZbxMemoryStream::FromValues(value.Data());
    String text;
    std::string_view data;
    if (object) {
        data = std::string_view(reinterpret_cast<const char*>(object->Data()), object->Size());
    } else if (value.GetType() == ZBX_STRING && AsciiCollation::IsPrintable(value.Data().aString)) {
        // Printable ASCII is the same bytes in every set.
        data = value.Data().aString;
    } else {
        text = ConvertFromUtf8(value.GetString(), m_connection.GetCharSet());
        data = text;
    }
    // Refused rather than written: the memo file would give back less.
    if (!m_memo.CanHold(data, object != nullptr))
        return false;
    switch (m_memo.Write(data, object != nullptr, block)) {
    case ZdbDBFMemo::Result::OK: return true;
    case ZdbDBFMemo::Result::FILE_ERROR: SetFileError(m_memo.TakeError(), ZDB_FILE_MEMO); break;
    case ZdbDBFMemo::Result::DAMAGED: SetDamaged(ZDB_FILE_MEMO); break;
    }
    return false;
}

} // namespace qk
