// ZdbODBCCursor: moving values between the data source and engine values:
// result buffers, the conversion of each fetched row, long data read in
// pieces, parameters sent whole.
//
// Buffers: every result column has an entry in m_buffers and a length word
// in m_lengths. A fixed-size column is bound to a buffer in m_arena (at least
// 2 bytes, 8-aligned, so every buffer address is distinct and can serve as a
// token). Texts and binary data are bound up to MAX_BOUND_BUFFER bytes; a
// longer or unsized one, and every LONGVARCHAR and LONGVARBINARY column, is
// read after each fetch with SQLGetData in PIECE_SIZE pieces.
//
// No value is cut without a word: a bound value the driver cut to its
// buffer is read again whole where the driver allows reading bound columns
// (SQL_GD_BOUND), else the fetch reports 01004; parameters are always sent
// whole, so only the data source decides what fits.
#include "dbengine/base/ZdbResId.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/odbc/ZdbODBCApi.h"
#include "dbengine/drivers/odbc/ZdbODBCConnection.h"
#include "dbengine/drivers/odbc/ZdbODBCCursor.h"
#include "dbengine/drivers/odbc/ZdbODBCDriverManager.h"
#include "dbengine/drivers/odbc/ZdbODBCValue.h"
#include "platform/values/ZbxMemoryStream.h"

#include <cstdint>
#include <cstring>

namespace qk {

namespace {

// The C type and buffer size a column of `type` is bound with; size 0 means
// the column is read with SQLGetData.
struct Binding {
    SQLSMALLINT cType;
    ZdbODBCCursor::Length size;
};

// Room for the text of a 64-bit integer or a money amount: sign, 20 digits,
// decimal point, decimals and the terminating zero byte.
constexpr ZdbODBCCursor::Length NUMBER_TEXT_BUFFER = 64;

Binding BindingOf(const ZdbColumn& column)
{
    const ZdbODBCCursor::Length length = column.GetLength();
    auto sized = [](SQLSMALLINT cType, ZdbODBCCursor::Length size) {
        if (size <= 0 || size > ZdbODBCCursor::MAX_BOUND_BUFFER)
            return Binding{cType, 0};
        return Binding{cType, size};
    };
    switch (column.GetType()) {
    case ZDB_TYPE_BOOKMARK: return {SQL_C_BOOKMARK, 8};
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_INTEGER:
        // Read as 64 bits: a source may hold more in a column it reports
        // INTEGER (SQLite does), and a 32-bit read would wrap it.
        return {SQL_C_SBIGINT, 8};
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR: return sized(SQL_C_CHAR, length > 0 ? length + 1 : 0);
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC: return sized(SQL_C_CHAR, length > 0 ? length + 3 : NUMBER_TEXT_BUFFER);
    case ZDB_TYPE_BIGINT:
    case ZDB_TYPE_CURRENCY: return {SQL_C_CHAR, NUMBER_TEXT_BUFFER};
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT: return {SQL_C_SHORT, 2};
    case ZDB_TYPE_REAL: return {SQL_C_FLOAT, 4};
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE: return {SQL_C_DOUBLE, 8};
    case ZDB_TYPE_BINARY:
    case ZDB_TYPE_VARBINARY: return sized(SQL_C_BINARY, length);
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: return {SQL_C_TIMESTAMP, SQLLEN(sizeof(TIMESTAMP_STRUCT))};
    case ZDB_TYPE_BIT: return {SQL_C_TINYINT, 1};
    case ZDB_TYPE_LONGVARBINARY: return {SQL_C_BINARY, 0};
    default: return {SQL_C_CHAR, 0};
    }
}

bool IsText(ZdbDatabaseType type)
{
    return type == ZDB_TYPE_CHAR || type == ZDB_TYPE_VARCHAR || type == ZDB_TYPE_LONGVARCHAR;
}

bool IsBinary(ZdbDatabaseType type)
{
    return type == ZDB_TYPE_BINARY || type == ZDB_TYPE_VARBINARY || type == ZDB_TYPE_LONGVARBINARY;
}

void PutNumberText(ZdbVariable& value, ZdbDatabaseType type, std::string_view text)
{
    if (type == ZDB_TYPE_BIGINT) {
        // 64-bit integers stay exact.
        if (const auto n = odbc::ParseInt64(text)) {
            value.PutInt64(*n);
            return;
        }
    }
    value.PutDouble(odbc::ParseDouble(text).value_or(0.0));
}

String FromSource(std::string_view text, CharSet set)
{
    if (set == CHARSET_SYSTEM || set == CHARSET_DONTKNOW)
        return String(text);
    return ConvertToUtf8(text, set);
}

// Puts a fixed-size value, read with the C type BindingOf gives, into
// `value`; false when `type` is not a fixed-size one.
bool PutFixedValue(ZdbVariable& value, ZdbDatabaseType type, const unsigned char* data)
{
    switch (type) {
    case ZDB_TYPE_BOOKMARK: {
        uint64_t mark = 0;
        std::memcpy(&mark, data, sizeof(mark));
        if (mark <= 0x7fffffffu)
            value.PutLong(int32_t(mark));
        else
            value.PutInt64(int64_t(mark));
        break;
    }
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_INTEGER: {
        int64_t n = 0;
        std::memcpy(&n, data, sizeof(n));
        if (n >= INT32_MIN && n <= INT32_MAX)
            value.PutLong(int32_t(n));
        else
            value.PutInt64(n);
        break;
    }
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT: {
        int16_t n = 0;
        std::memcpy(&n, data, sizeof(n));
        value.PutInteger(n);
        break;
    }
    case ZDB_TYPE_REAL: {
        float f = 0;
        std::memcpy(&f, data, sizeof(f));
        value.PutSingle(f);
        break;
    }
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE: {
        double d = 0;
        std::memcpy(&d, data, sizeof(d));
        value.PutDouble(d);
        break;
    }
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: {
        TIMESTAMP_STRUCT ts{};
        std::memcpy(&ts, data, sizeof(ts));
        value.PutDate(odbc::DateNumber(ts, type));
        break;
    }
    case ZDB_TYPE_BIT: value.PutBool(data[0] != 0); break;
    default: return false;
    }
    return true;
}

} // namespace

void ZdbODBCCursor::Bind()
{
    AllocBufferData();
    BindResultRow();
    CheckInvariants();
}

void ZdbODBCCursor::UnBind()
{
    if (m_statement && IsODBCLoaded())
        ODBC().pSQLFreeStmt(m_statement, SQL_UNBIND);
    FreeBufferData();
}

void ZdbODBCCursor::AllocBufferData()
{
    FreeBufferData();
    const ZdbColumns& columns = *xResultColumns;
    if (columns.Count() < 2)
        return;
    m_buffers.assign(columns.Count(), Buffer());
    m_lengths.assign(columns.Count(), 0);
    size_t offset = 0;
    for (uint16_t k = 0; k < columns.Count(); ++k) {
        const Binding b = BindingOf(*columns[k]);
        Buffer& buffer = m_buffers[k];
        buffer.cType = b.cType;
        buffer.size = b.size;
        buffer.offset = offset;
        buffer.longData = b.size == 0 && columns[k]->GetType() < ZDB_TYPE_OTHER;
        const size_t room = size_t(std::max<Length>(b.size, 2));
        offset += (room + 7) & ~size_t(7);
    }
    m_arena.assign(offset, 0);
}

void ZdbODBCCursor::FreeBufferData()
{
    m_buffers.clear();
    m_lengths.clear();
    m_arena.clear();
}

bool ZdbODBCCursor::BindOne(uint16_t k)
{
    Buffer& b = m_buffers[k];
    const SQLRETURN rc =
        ODBC().pSQLBindCol(m_statement, k, b.cType, BufferOf(k), b.size, &m_lengths[k]);
    const bool ok = SetStatus(rc, m_statement, String());
    m_status.eCode = ZDB_SUCCESS;
    return ok;
}

void ZdbODBCCursor::BindResultRow()
{
    if (m_buffers.empty() || !m_statement)
        return;
    const ZdbColumns& columns = *xResultColumns;
    m_getDataBound = ODBCConnection().CanReadBoundColumns();
    for (uint16_t k = FirstColumn(); k < columns.Count(); ++k) {
        Buffer& b = m_buffers[k];
        m_lengths[k] = columns[k]->GetLength();
        if (b.size == 0 || !xResultRow || !xResultRow->Variable(k))
            continue;
        b.bound = BindOne(k);
        // A column the driver will not bind is read with SQLGetData.
        if (!b.bound && columns[k]->GetType() != ZDB_TYPE_BOOKMARK)
            b.longData = true;
    }
}

void ZdbODBCCursor::FixResultRow()
{
    if (m_buffers.empty() || !xResultRow)
        return;
    const ZdbColumns& columns = *xResultColumns;
    const CharSet set = m_connection.GetCharSet();
    for (uint16_t k = FirstColumn(); k < columns.Count(); ++k) {
        ZdbVariable* value = xResultRow->Variable(k);
        if (!value)
            continue;
        const ZdbColumn& column = *columns[k];
        Buffer& b = m_buffers[k];
        if (b.longData) {
            GetData(m_statement, column, value, k);
            continue;
        }
        const Length length = m_lengths[k];
        if (!b.bound || length == SQL_NULL_DATA) {
            if (b.bound || column.GetType() < ZDB_TYPE_OTHER)
                value->PutNull();
            continue;
        }
        const unsigned char* data = static_cast<const unsigned char*>(BufferOf(k));
        const ZdbDatabaseType type = column.GetType();
        // A value longer than its buffer is read again whole where the
        // driver allows it.
        const bool cut = b.cType == SQL_C_CHAR     ? (length == SQL_NO_TOTAL || length >= b.size)
                         : b.cType == SQL_C_BINARY ? (length == SQL_NO_TOTAL || length > b.size)
                                                   : false;
        if (cut) {
            if (m_getDataBound && GetData(m_statement, column, value, k))
                continue;
            m_truncated = true;
        }
        if (PutFixedValue(*value, type, data))
            continue;
        switch (type) {
        case ZDB_TYPE_CHAR:
        case ZDB_TYPE_VARCHAR: {
            const char* text = reinterpret_cast<const char*>(data);
            size_t n = cut ? size_t(b.size - 1) : size_t(length);
            if (type == ZDB_TYPE_CHAR)
                while (n > 0 && text[n - 1] == ' ')
                    --n;
            value->PutString(FromSource(std::string_view(text, n), set));
            break;
        }
        case ZDB_TYPE_DECIMAL:
        case ZDB_TYPE_NUMERIC:
        case ZDB_TYPE_BIGINT:
        case ZDB_TYPE_CURRENCY: {
            const char* text = reinterpret_cast<const char*>(data);
            PutNumberText(*value, type, std::string_view(text, strnlen(text, size_t(b.size))));
            break;
        }
        case ZDB_TYPE_BINARY:
        case ZDB_TYPE_VARBINARY: {
            const size_t n = cut ? size_t(b.size) : size_t(length);
            auto stream = std::make_shared<ZbxMemoryStream>(n, 64);
            stream->Stream().Write(data, n);
            stream->Stream().Seek(0);
            value->PutObject(stream, ZBX_OBJECTREF);
            break;
        }
        default: break;
        }
    }
}

bool ZdbODBCCursor::GetData(void* statement, const ZdbColumn& column, ZdbVariable* value,
                            uint16_t number)
{
    if (!value)
        return false;
    const ZdbDatabaseType type = column.GetType();
    if (type >= ZDB_TYPE_OTHER) {
        value->SetModified(false);
        return true;
    }
    if (IsText(type) || IsBinary(type))
        return GetLongData(statement, column, *value, number, IsBinary(type));

    // Fixed-size values as they are bound; numbers written as text in a
    // piece.
    Binding request = BindingOf(column);
    if (request.cType == SQL_C_CHAR || request.size <= 0)
        request = {SQL_C_CHAR, PIECE_SIZE};
    m_piece.assign(size_t(PIECE_SIZE), 0);
    SQLLEN length = 0;
    m_status.eCode = ZDB_STILL_EXECUTING;
    const SQLRETURN rc = Retry([&] {
        return ODBC().pSQLGetData(statement, number, request.cType, m_piece.data(), request.size,
                                  &length);
    });
    SetStatus(rc, statement, String());
    if (m_status.eCode == ZDB_ERROR)
        return false;
    const unsigned char* data = m_piece.data();
    if (length == SQL_NULL_DATA) {
        value->PutNull();
    } else if (!PutFixedValue(*value, type, data)) {
        const char* text = reinterpret_cast<const char*>(data);
        PutNumberText(*value, type, std::string_view(text, strnlen(text, m_piece.size())));
    }
    value->SetModified(false);
    return true;
}

bool ZdbODBCCursor::GetLongData(void* statement, const ZdbColumn& column, ZdbVariable& value,
                                uint16_t number, bool binary)
{
    const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
    // A text piece ends with a zero byte; a binary one is all data.
    const SQLLEN room = binary ? PIECE_SIZE : PIECE_SIZE - 1;
    m_piece.assign(size_t(PIECE_SIZE), 0);

    SQLLEN length = 0;
    auto read = [&] {
        m_status.eCode = ZDB_STILL_EXECUTING;
        return Retry([&] {
            return ODBC().pSQLGetData(statement, number, cType, m_piece.data(), PIECE_SIZE,
                                      &length);
        });
    };
    // A piece the driver cut (01004) is followed by another. The length word
    // tells a cut piece (more than the room, or no total) without asking for
    // the diagnostic; any other warning or error is read in full.
    auto more = [&](SQLRETURN rc) {
        return rc == SQL_SUCCESS_WITH_INFO && (length == SQL_NO_TOTAL || length > room);
    };
    SQLRETURN rc = read();
    if (!more(rc))
        SetStatus(rc, statement, String());
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        // No data: the column was read before; the value keeps what it has.
        if (m_status.eCode == ZDB_ERROR)
            return false;
        m_status.eCode = ZDB_SUCCESS;
        return true;
    }
    if (length == SQL_NULL_DATA) {
        value.PutNull();
        value.SetModified(false);
        m_status.eCode = ZDB_SUCCESS;
        return true;
    }

    const SQLLEN first = length;
    const bool asStream = binary || first == SQL_NO_TOTAL || first > MAX_STRING_DATA;
    std::shared_ptr<ZbxMemoryStream> stream;
    String text;
    if (asStream) {
        const size_t initial = first == SQL_NO_TOTAL ? size_t(PIECE_SIZE) : size_t(first);
        stream = std::make_shared<ZbxMemoryStream>(initial, first == SQL_NO_TOTAL ? 512 : 64);
    } else {
        text.reserve(size_t(first));
    }
    for (;;) {
        const bool cut = more(rc);
        size_t n = cut ? size_t(room) : size_t(length);
        if (!cut && length == SQL_NO_TOTAL)
            n = binary ? size_t(room)
                       : strnlen(reinterpret_cast<const char*>(m_piece.data()), size_t(room));
        if (asStream)
            stream->Stream().Write(m_piece.data(), n);
        else
            text.append(reinterpret_cast<const char*>(m_piece.data()), n);
        if (!cut)
            break;
        rc = read();
        if (!more(rc))
            SetStatus(rc, statement, String());
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            if (m_status.eCode == ZDB_ERROR)
                return false;
            break; // no data: the value ended with the last piece
        }
        if (length == SQL_NULL_DATA)
            break;
    }
    if (asStream) {
        stream->Stream().Seek(0);
        value.PutObject(stream, ZBX_OBJECTREF);
    } else {
        if (column.GetType() == ZDB_TYPE_CHAR)
            text.EraseTrailingChars(' ');
        value.PutString(FromSource(text, m_connection.GetCharSet()));
    }
    value.SetModified(false);
    m_status.eCode = ZDB_SUCCESS;
    return true;
}

String ZdbODBCCursor::SendBytes(ZdbDatabaseType type, const ZdbVariable& value) const
{
    if (auto stream = ZbxMemoryStream::FromValues(value.Data()))
        return String(reinterpret_cast<const char*>(stream->Data()), stream->Size());
    switch (type) {
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_CURRENCY: return ZdbTools::DBDouble(value.GetString().c_str());
    case ZDB_TYPE_BINARY:
    case ZDB_TYPE_VARBINARY:
    case ZDB_TYPE_LONGVARBINARY: return value.GetString();
    default: {
        // A date sent as text is written the way SQL writes dates, never as
        // its day number.
        const String text =
            value.GetType() == ZBX_DATE ? odbc::DateText(value.GetDate()) : value.GetString();
        const CharSet set = m_connection.GetCharSet();
        if (set == CHARSET_SYSTEM || set == CHARSET_DONTKNOW)
            return text;
        return ConvertFromUtf8(text, set);
    }
    }
}

bool ZdbODBCCursor::PutData(void* statement, const ZdbColumn& column, const ZdbVariable* value)
{
    static char EMPTY[1] = {0};
    if (!value || value->IsEmpty() || value->IsNull()) {
        const SQLRETURN rc =
            Retry([&] { return ODBC().pSQLPutData(statement, EMPTY, SQL_NULL_DATA); });
        SetStatus(rc, statement, String());
        return m_status.eCode != ZDB_ERROR;
    }
    const ZdbDatabaseType type = column.GetType();
    unsigned char area[sizeof(TIMESTAMP_STRUCT)] = {};
    const void* data = area;
    SQLLEN length = 0;
    String bytes;
    auto fail = [&](const char* state, uint16_t text) {
        m_status.Set(ZDB_ERROR, state,
                     ZdbStatus::CreateErrorMessage(ZdbResId(text).ToString().c_str()), 0, String());
        return false;
    };
    // A text that cannot be read as the column's kind is refused, never sent
    // as 0.
    value->ResetError();
    switch (type) {
    case ZDB_TYPE_TINYINT:
    case ZDB_TYPE_SMALLINT: {
        const int16_t n = value->GetInteger();
        std::memcpy(area, &n, sizeof(n));
        length = sizeof(n);
        break;
    }
    case ZDB_TYPE_LONG:
    case ZDB_TYPE_INTEGER: {
        const int32_t n = value->GetLong();
        std::memcpy(area, &n, sizeof(n));
        length = sizeof(n);
        break;
    }
    case ZDB_TYPE_REAL: {
        const float f = value->GetSingle();
        std::memcpy(area, &f, sizeof(f));
        length = sizeof(f);
        break;
    }
    case ZDB_TYPE_FLOAT:
    case ZDB_TYPE_DOUBLE: {
        const double d = value->GetDouble();
        std::memcpy(area, &d, sizeof(d));
        length = sizeof(d);
        break;
    }
    case ZDB_TYPE_BIT:
        area[0] = value->GetBool() ? 1 : 0;
        length = 1;
        break;
    case ZDB_TYPE_DATE:
    case ZDB_TYPE_TIME:
    case ZDB_TYPE_TIMESTAMP: {
        // Dates go as DATE_STRUCT, times as TIME_STRUCT, time stamps as
        // TIMESTAMP_STRUCT, as they are bound.
        const auto day = odbc::DayNumberOf(type, *value);
        if (!day)
            return fail("22007", TEXT_NO_DATE);
        const TIMESTAMP_STRUCT ts = odbc::Timestamp(*day);
        if (type == ZDB_TYPE_DATE) {
            const DATE_STRUCT d{ts.year, ts.month, ts.day};
            std::memcpy(area, &d, sizeof(d));
            length = sizeof(d);
        } else if (type == ZDB_TYPE_TIME) {
            const TIME_STRUCT t{ts.hour, ts.minute, ts.second};
            std::memcpy(area, &t, sizeof(t));
            length = sizeof(t);
        } else {
            std::memcpy(area, &ts, sizeof(ts));
            length = sizeof(ts);
        }
        break;
    }
    case ZDB_TYPE_DECIMAL:
    case ZDB_TYPE_NUMERIC:
    case ZDB_TYPE_CURRENCY:
    case ZDB_TYPE_CHAR:
    case ZDB_TYPE_VARCHAR:
    case ZDB_TYPE_LONGVARCHAR:
    case ZDB_TYPE_BIGINT:
    case ZDB_TYPE_BINARY:
    case ZDB_TYPE_VARBINARY:
    case ZDB_TYPE_LONGVARBINARY:
        bytes = SendBytes(type, *value);
        data = bytes.empty() ? static_cast<const void*>(EMPTY) : bytes.data();
        length = SQLLEN(bytes.size());
        break;
    default: m_status.SetDriverNotCapableError(); return false;
    }
    if (value->GetError() != ZBX_ERR_NONE) {
        value->ResetError();
        return fail("22018", TEXT_NO_NUMBER);
    }
    m_status.eCode = ZDB_STILL_EXECUTING;
    const SQLRETURN rc =
        Retry([&] { return ODBC().pSQLPutData(statement, const_cast<void*>(data), length); });
    SetStatus(rc, statement, String());
    return StatusOk();
}

} // namespace qk
