// ZdbFLATTable: reading text tables.
//
// Invariants: m_buffer holds the file's bytes from m_bufferStart (never more
// than the file has); m_nextLine only moves with next/first moves, so a
// bookmark move in between does not disturb a forward scan. Every line read
// is a row, the last one too when it has no line end.
#include "dbengine/drivers/flat/ZdbFLATTable.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbTools.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbRegularFile.h"
#include "dbengine/drivers/flat/ZdbFLATConnection.h"
#include "platform/tools/DecimalText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qk {

namespace {

// How many bytes of [begin, end) are `byte`.
size_t CountByte(const char* begin, const char* end, char byte)
{
    size_t n = 0;
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi8(byte);
    const __m128i zero = _mm_setzero_si128();
    while (end - begin >= 16) {
        // Per-lane counts in bytes, summed before they can wrap at 255.
        __m128i lanes = zero;
        const char* stop = begin + std::min<ptrdiff_t>((end - begin) / 16, 255) * 16;
        for (; begin != stop; begin += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, want));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        n += size_t(_mm_cvtsi128_si64(sums)) +
             size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; begin != end; ++begin)
        n += *begin == byte;
    return n;
}

} // namespace

ZdbFLATTable::ZdbFLATTable(ZdbFLATConnection& connection)
    : ZdbFILETable(connection), m_formatter(ZdbTools::GetInternational().GetFormatLanguage())
{
    m_status.aSource = "Zdb FLAT Driver";
}

ZdbFLATTable::~ZdbFLATTable() = default;

ZdbDatabaseType ZdbFLATTable::RecognizeDateTime(const String& text, double& value) const
{
    uint32_t key = QkNumberFormatter::KEY_STANDARD;
    if (!m_formatter.IsNumberFormat(text, key, value))
        return ZDB_TYPE_OTHER;
    switch (QkNumberFormatter::GetType(key)) {
    case NUMBERFORMAT_DATE: return ZDB_TYPE_DATE;
    case NUMBERFORMAT_TIME: return ZDB_TYPE_TIME;
    case NUMBERFORMAT_DATETIME: return ZDB_TYPE_TIMESTAMP;
    default: return ZDB_TYPE_OTHER;
    }
}

ZdbFLATConnection& ZdbFLATTable::FlatConnection() const
{
    return static_cast<ZdbFLATConnection&>(m_connection);
}

void ZdbFLATTable::SetFormatError(uint16_t text)
{
    m_status.Set(
        ZDB_ERROR, "S1000",
        ZdbStatus::CreateErrorMessage(ZdbStatus::FileText(text, ZDB_FILE_TABLE, aName).c_str()), 0,
        aName);
}

std::vector<String> ZdbFLATTable::ColumnNames(const std::vector<String>& header, size_t n)
{
    // Every column must be reachable by its name (names compare without
    // regard to case). A header name is kept unless an earlier column has
    // it; an empty one is named as in a file without header (C1, C2, ...),
    // a repeated one gets the column's number appended; a made-up name
    // also stays clear of every name the header gives, and takes further
    // numbers until it is free. Names are looked up folded to lower case,
    // as column names compare.
    const auto fold = [](std::string_view name) {
        std::string folded(name);
        for (char& ch : folded)
            ch = AsciiToLower(ch);
        return folded;
    };
    std::unordered_set<std::string> given;
    for (const String& h : header)
        given.insert(fold(h));
    std::unordered_set<std::string> used;
    const auto taken = [&](const std::string& folded, bool made) {
        return used.count(folded) != 0 || (made && given.count(folded) != 0);
    };
    std::vector<String> names;
    names.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const String own = i < header.size() ? header[i] : String();
        if (!own.empty() && !taken(fold(own), false)) {
            used.insert(fold(own));
            names.push_back(own);
            continue;
        }
        const String number = String::CreateFromInt64(int64_t(i) + 1);
        const String base = own.empty() ? String("C" + number) : String(own + "_" + number);
        String name = base;
        for (int64_t extra = 1; taken(fold(name), true); ++extra)
            name = base + "_" + String::CreateFromInt64(extra);
        used.insert(fold(name));
        names.push_back(name);
    }
    return names;
}

void ZdbFLATTable::SetStreamError()
{
    const ErrCode e = m_stream.GetError();
    m_stream.ResetError();
    if (!m_status.IsFileError(e ? e : ERRCODE_IO_GENERAL, ZDB_FILE_TABLE, aName))
        m_status.Set(ZDB_ERROR);
}

bool ZdbFLATTable::FileOpen(bool)
{
    FileClose();
    m_status.eCode = ZDB_SUCCESS;
    const std::optional<DirEntry> entry = FileConnection().FileEntry(aName);
    if (!entry) {
        m_status.IsFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_TABLE, aName);
        return false;
    }
    // A FIFO or device named as a table would block the open or never end.
    if (!ZdbRegularFile::Allowed(entry->GetFull())) {
        ZdbRegularFile::SetStatus(m_status, ZDB_FILE_TABLE, entry->GetName());
        return false;
    }
    if (!m_stream.Open(entry->GetFull(), STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYWRITE |
                                             QkFileStream::STREAM_REGULAR_ONLY)) {
        SetStreamError();
        m_stream.Close();
        return false;
    }
    m_fileSize = m_stream.GetSize();
    m_bufferSize = 0;
    m_bufferStart = 0;
    m_bufferAtEnd = false;
    return true;
}

void ZdbFLATTable::FileClose()
{
    if (m_stream.IsOpen())
        m_stream.Close();
    m_line = {};
    m_lineIsRecord = false;
    m_split = false;
    m_fields.Reset({});
    m_buffer.reset();
    m_bufferCapacity = 0;
    m_bufferSize = 0;
    m_bufferAtEnd = false;
}

bool ZdbFLATTable::Lock(uint16_t mode)
{
    if (!IsFileOpen() && !FileOpen(true))
        return false;
    // The file is only ever opened for reading.
    mode |= ZDB_LOCK_READONLY;
    const uint64_t size = m_stream.GetSize();
    if (m_stream.GetError()) {
        m_stream.ResetError();
        return false;
    }
    if (size != m_fileSize) {
        m_fileSize = size;
        m_bufferSize = 0;
    }
    // A new access starts without a current row (a restored one may point
    // at bytes its cursor has let go).
    m_line = {};
    m_lineIsRecord = false;
    m_split = false;
    m_lineStart = 0;
    m_nextLine = 0;
    return ZdbFILETable::Lock(mode);
}

bool ZdbFLATTable::FillBuffer(uint64_t pos, size_t want)
{
    m_line = {};
    m_lineIsRecord = false;
    m_split = false;
    if (m_bufferCapacity < want) {
        // Not a vector: growing one would clear bytes the read overwrites.
        m_buffer = std::make_unique_for_overwrite<char[]>(want);
        m_bufferCapacity = want;
    }
    m_bufferSize = 0;
    m_stream.Seek(pos);
    const size_t got = m_stream.Read(m_buffer.get(), want);
    if (m_stream.GetError()) {
        SetStreamError();
        return false;
    }
    m_bufferSize = got;
    m_bufferStart = pos;
    m_bufferAtEnd = got < want || pos + got >= m_fileSize;
    return true;
}

ZdbFLATTable::ReadResult ZdbFLATTable::ReadLineAt(uint64_t pos, uint64_t& next, bool forward)
{
    m_line = {};
    m_lineIsRecord = false;
    m_split = false;
    if (pos >= m_fileSize)
        return ReadResult::END;
    size_t want = forward ? SCAN_BLOCK : SEEK_BLOCK;
    for (;;) {
        const uint64_t bufferEnd = m_bufferStart + m_bufferSize;
        if (pos >= m_bufferStart && pos < bufferEnd) {
            const char* begin = m_buffer.get() + (pos - m_bufferStart);
            const size_t avail = size_t(bufferEnd - pos);
            const bool split = forward && CanSplitWhileReading();
            const size_t end =
                split ? FindLineEndAndSplit(begin, avail) : FindLineEnd(begin, avail);
            const bool nl = end < avail;
            const size_t take = end;
            if (take > MAX_LINE) {
                SetFormatError(ZDB_TEXT_FILE_FORMAT);
                return ReadResult::ERROR;
            }
            if (nl || m_bufferAtEnd) {
                // A whole line, or the last one, which may lack its line end.
                m_line = std::string_view(begin, take);
                if (!m_line.empty() && m_line.back() == '\r')
                    m_line.remove_suffix(1);
                next = pos + take + (nl ? 1 : 0);
                if (split)
                    FinishSplit();
                return ReadResult::LINE;
            }
            // The line goes on past the loaded bytes: load it from its start,
            // with room for twice what was seen of it.
            want = std::max(want, std::min(2 * avail, MAX_LINE + 2));
        } else if (pos >= m_bufferStart && pos >= bufferEnd && m_bufferAtEnd) {
            // The file ended before its recorded size (it was cut short).
            return ReadResult::END;
        }
        if (!FillBuffer(pos, want))
            return ReadResult::ERROR;
        if (m_bufferSize == 0)
            return ReadResult::END;
    }
}

bool ZdbFLATTable::CanSplitWhileReading() const
{
    // Line ends and a "\r" before them must not be delimiters; a line's
    // fields are split only as far as the table has columns.
    const ZdbFLATConnection& c = FlatConnection();
    const char del = c.FieldDelimiter(), str = c.StringDelimiter();
    return xStoredColumns->Count() > 1 && del != '\n' && del != '\r' && str != '\n' &&
           str != '\r' && str != del;
}

size_t ZdbFLATTable::FindLineEnd(const char* begin, size_t avail)
{
    const void* nl = std::memchr(begin, '\n', avail);
    return nl ? size_t(static_cast<const char*>(nl) - begin) : avail;
}

size_t ZdbFLATTable::FindLineEndAndSplit(const char* begin, size_t avail)
{
    // One pass over the line finds its end and its field delimiters; the
    // fields before the first string delimiter (or the first ones, as many
    // as there are columns) become spans, the rest is split on demand. The
    // spans are written in place: a line has at most `most` of them here.
    const ZdbFLATConnection& c = FlatConnection();
    const char del = c.FieldDelimiter(), str = c.StringDelimiter();
    const size_t most = size_t(xStoredColumns->Count() - 1);
    m_fields.Reset({});
    ZdbFILEFields::Span* spans = m_fields.Room(most);
    size_t from = 0, count = 0;
    bool done = false;
    // The delimiters in `mask` (bit k: byte `base` + k), up to `most`.
    const auto delimiters = [&](uint64_t mask, size_t base) {
        for (; mask && count < most; mask &= mask - 1) {
            const size_t at = base + size_t(__builtin_ctzll(mask));
            spans[count++] = ZdbFILEFields::Span{uint32_t(from), uint32_t(at), false};
            from = at + 1;
        }
        done = count >= most;
    };
    size_t i = 0;
    size_t end = avail;
    bool found = false;
#if defined(__SSE2__)
    const __m128i nlBytes = _mm_set1_epi8('\n');
    const __m128i delBytes = _mm_set1_epi8(del);
    const __m128i strBytes = _mm_set1_epi8(str);
    // 64 bytes a step: a bit mask of each byte wanted.
    const auto mask64 = [](const __m128i* v, __m128i want) {
        uint64_t m = 0;
        for (int k = 0; k < 4; ++k)
            m |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v[k], want)))) << (16 * k);
        return m;
    };
    for (; !found && i + 64 <= avail; i += 64) {
        __m128i v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 16 * k));
        const uint64_t nlMask = mask64(v, nlBytes);
        if (!done) {
            // Only the bytes before the line end, and before a string delimiter.
            uint64_t before = nlMask ? (nlMask & -nlMask) - 1 : ~uint64_t(0);
            const uint64_t strMask = str ? mask64(v, strBytes) & before : 0;
            if (strMask)
                before = (strMask & -strMask) - 1;
            delimiters(mask64(v, delBytes) & before, i);
            done = done || strMask;
        }
        if (nlMask) {
            end = i + size_t(__builtin_ctzll(nlMask));
            found = true;
        } else if (done) {
            // Nothing more to split: only the line end is looked for, in
            // the same steps (most lines end within the next one).
            for (i += 64; !found && i + 64 <= avail; i += 64) {
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 16 * k));
                if (const uint64_t m = mask64(v, nlBytes)) {
                    end = i + size_t(__builtin_ctzll(m));
                    found = true;
                }
            }
            if (!found) {
                const void* nl = std::memchr(begin + i, '\n', avail - i);
                end = nl ? size_t(static_cast<const char*>(nl) - begin) : avail;
                found = true;
            }
            break;
        }
    }
    for (; !found && i + 16 <= avail; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
        const unsigned nlMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nlBytes)));
        if (!done) {
            unsigned before = nlMask ? (nlMask & -nlMask) - 1 : 0xFFFFu;
            const unsigned strMask =
                str ? unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, strBytes))) & before : 0;
            if (strMask)
                before = (strMask & -strMask) - 1;
            delimiters(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, delBytes))) & before, i);
            done = done || strMask;
        }
        if (nlMask) {
            end = i + size_t(__builtin_ctz(nlMask));
            found = true;
        }
    }
#endif
    for (; !found && i < avail; ++i) {
        const char ch = begin[i];
        if (ch == '\n') {
            end = i;
            break;
        }
        if (done)
            continue;
        if (str && ch == str)
            done = true;
        else if (ch == del)
            delimiters(1, i);
    }
    m_fields.SetCount(count);
    m_splitFrom = from;
    m_splitDone = done;
    return end;
}

void ZdbFLATTable::FinishSplit()
{
    // The spans lie in m_line; a delimiter can only be before its end (no
    // field delimiter is "\r").
    m_fields.Rebase(m_line);
    m_split = true;
    if (m_line.empty()) {
        m_fields.Reset(m_line);
        m_splitNext = std::string_view::npos;
    } else if (m_splitDone) {
        // Stopped at a string delimiter or at the last column: the rest is
        // split on demand from the field that begins there.
        m_splitNext = m_splitFrom < m_line.size() ? m_splitFrom : std::string_view::npos;
        if (m_splitFrom == m_line.size()) // a delimiter ended the line: an empty last field
            m_fields.Add(uint32_t(m_splitFrom), uint32_t(m_splitFrom), false);
    } else {
        m_fields.Add(uint32_t(m_splitFrom), uint32_t(m_line.size()), false);
        m_splitNext = std::string_view::npos;
    }
}

const ZdbFILEFields& ZdbFLATTable::Fields(size_t need)
{
    if (!m_split) {
        m_fields.Reset(m_line);
        m_splitNext = m_line.empty() ? std::string_view::npos : 0;
        m_split = true;
    }
    if (m_splitNext != std::string_view::npos && m_fields.Count() <= need) {
        const ZdbFLATConnection& c = FlatConnection();
        m_splitNext = ZdbFLATString::SplitFrom(m_line, c.FieldDelimiter(), c.StringDelimiter(),
                                               m_fields, m_splitNext, need);
    }
    return m_fields;
}

bool ZdbFLATTable::ReadCurrent(uint64_t pos, uint64_t& next, bool forward)
{
    if (pos > 0xFFFFFFFEull) {
        // Record numbers are 32-bit offsets: rows beyond 4 GiB cannot be named.
        SetFormatError(ZDB_TEXT_FILE_FORMAT);
        return false;
    }
    switch (ReadLineAt(pos, next, forward)) {
    case ReadResult::LINE:
        m_lineStart = uint32_t(pos);
        m_lineIsRecord = true;
        return true;
    case ReadResult::END: m_status.eCode = ZDB_NO_DATA; return false;
    default: return false;
    }
}

bool ZdbFLATTable::RestoreRecord(uint32_t record, std::string_view bytes)
{
    if (!IsFileOpen()) {
        m_status.SetSequenceError();
        return false;
    }
    m_line = bytes;
    m_lineIsRecord = false;
    m_split = false;
    m_lineStart = record;
    return true;
}

bool ZdbFLATTable::SeekRow(ZdbCursorPosition position, long n)
{
    if (!IsFileOpen()) {
        m_status.SetSequenceError();
        return false;
    }
    switch (position) {
    case ZDB_POS_FIRST: m_nextLine = 0; [[fallthrough]];
    case ZDB_POS_NEXT: {
        if (m_nextLine == 0 && FlatConnection().HasHeader()) {
            uint64_t next = 0;
            const ReadResult r = ReadLineAt(0, next, true);
            if (r == ReadResult::ERROR)
                return false;
            if (r == ReadResult::END) {
                m_status.eCode = ZDB_NO_DATA;
                return false;
            }
            m_nextLine = next;
        }
        uint64_t next = 0;
        if (!ReadCurrent(m_nextLine, next, true))
            return false;
        m_nextLine = next;
        return true;
    }
    case ZDB_POS_BOOKMARK: {
        if (n < 0) {
            m_status.eCode = ZDB_NO_DATA;
            return false;
        }
        // The current line read from the loaded bytes (a scan resuming
        // after the last row it found comes here for every row): reading
        // it again would give the same bytes.
        const char* loaded = m_buffer.get();
        if (m_lineIsRecord && uint64_t(n) == m_lineStart && m_line.data() >= loaded &&
            m_line.data() < loaded + m_bufferSize)
            return true;
        uint64_t next = 0;
        return ReadCurrent(uint64_t(n), next, false);
    }
    default: m_status.SetDriverNotCapableError(); return false;
    }
}

bool ZdbFLATTable::CountRecords(long& count, const std::function<void()>& progress)
{
    count = 0;
    if (!IsFileOpen()) {
        m_status.SetSequenceError();
        return false;
    }
    // The lines SeekRow would read one by one, counted a block at a time:
    // the line ends of whole lines in the loaded bytes that start before the
    // recorded end of the file. A line that runs past them (or a loaded
    // stretch as long as the longest line allowed) goes through ReadLineAt,
    // which loads it whole, refuses it when too long and ends where the file
    // was cut short.
    constexpr long PROGRESS_STEP = 1002;
    long nextProgress = PROGRESS_STEP;
    uint64_t pos = 0;
    if (FlatConnection().HasHeader()) {
        switch (ReadLineAt(0, pos, true)) {
        case ReadResult::ERROR: return false;
        case ReadResult::END: pos = m_fileSize; break;
        case ReadResult::LINE: break;
        }
    }
    for (;;) {
        if (pos > 0xFFFFFFFEull) {
            // As ReadCurrent: rows beyond 4 GiB cannot be named.
            SetFormatError(ZDB_TEXT_FILE_FORMAT);
            return false;
        }
        const uint64_t bufferEnd = m_bufferStart + m_bufferSize;
        const uint64_t end = std::min(bufferEnd, m_fileSize);
        const char* last = nullptr;
        size_t avail = 0;
        const char* begin = nullptr;
        if (pos >= m_bufferStart && pos < end) {
            begin = m_buffer.get() + (pos - m_bufferStart);
            avail = size_t(end - pos);
            if (avail <= MAX_LINE)
                last = static_cast<const char*>(memrchr(begin, '\n', avail));
        }
        if (last) {
            const size_t whole = size_t(last - begin) + 1;
            count += long(CountByte(begin, begin + whole, '\n'));
            pos += whole;
        } else {
            uint64_t next = 0;
            const ReadResult r = ReadLineAt(pos, next, true);
            if (r == ReadResult::ERROR)
                return false;
            if (r == ReadResult::END)
                break;
            ++count;
            pos = next;
        }
        for (; count >= nextProgress; nextProgress += PROGRESS_STEP)
            progress();
    }
    m_line = {};
    m_lineIsRecord = false;
    m_split = false;
    m_nextLine = pos;
    return true;
}

String ZdbFLATTable::ConvertText(std::string_view raw, bool convert) const
{
    if (!convert)
        return String(raw);
    CharSet cs = m_connection.GetCharSet();
    if (cs == CHARSET_DONTKNOW)
        cs = CHARSET_SYSTEM;
    // For the system set this also replaces invalid UTF-8 by "?".
    return ConvertToUtf8(raw, cs);
}

void ZdbFLATTable::PutNumber(ZdbVariable& v, std::string_view text)
{
    double d = 0;
    int64_t i = 0;
    bool integral = false;
    if (!ReadNumber(text, d, i, integral))
        v.PutNull();
    else if (!integral)
        v.PutDouble(d);
    else if (i >= INT32_MIN && i <= INT32_MAX)
        v.PutLong(int32_t(i));
    else
        v.PutInt64(i);
}

bool ZdbFLATTable::FetchNumber(uint16_t column, const ZdbColumns& columns, double& value,
                               bool& isNull)
{
    if (column == 0 || column >= columns.Count())
        return false;
    const ZdbDatabaseType type = columns.GetObject(column)->GetType();
    if (type != ZDB_TYPE_DECIMAL && type != ZDB_TYPE_NUMERIC && type != ZDB_TYPE_INTEGER &&
        type != ZDB_TYPE_DOUBLE)
        return false;
    const ZdbFLATConnection& c = FlatConnection();
    const std::string_view text =
        ZdbFLATString::Field(Fields(column - 1u), column - 1u, c.StringDelimiter(), m_scratch);
    double d = 0;
    // The C form, the usual case, as ReadNumber reads it.
    if (c.DecimalDelimiter() == '.' && !c.ThousandsDelimiter() && ReadShortDecimal(text, d)) {
        isNull = false;
        value = d;
        return true;
    }
    int64_t i = 0;
    bool integral = false;
    isNull = text.empty() || !ReadNumber(text, d, i, integral);
    value = integral ? double(i) : d;
    return true;
}

bool ZdbFLATTable::FetchText(uint16_t column, const ZdbColumns& columns, std::string_view& text,
                             bool& isNull)
{
    if (column == 0 || column >= columns.Count())
        return false;
    const ZdbDatabaseType type = columns.GetObject(column)->GetType();
    if (type != ZDB_TYPE_CHAR && type != ZDB_TYPE_VARCHAR)
        return false;
    text = ZdbFLATString::Field(Fields(column - 1u), column - 1u,
                                FlatConnection().StringDelimiter(), m_scratch);
    isNull = text.empty();
    return true;
}

bool ZdbFLATTable::ReadNumber(std::string_view text, double& d, int64_t& i, bool& integral)
{
    const ZdbFLATConnection& c = FlatConnection();
    std::string_view number = text;
    if ((c.DecimalDelimiter() && c.DecimalDelimiter() != '.') || c.ThousandsDelimiter()) {
        // The C form: "." for the decimal delimiter, no thousands delimiters.
        m_number.clear();
        for (char ch : text) {
            if (c.DecimalDelimiter() && ch == c.DecimalDelimiter())
                m_number += '.';
            else if (!(c.ThousandsDelimiter() && ch == c.ThousandsDelimiter()))
                m_number += ch;
        }
        number = m_number;
    }
    // "  12 " -> "12": surrounding blanks do not make a number unreadable.
    const std::string_view s = !number.empty() && (number.front() == ' ' || number.back() == ' ')
                                   ? Trim(number, " ")
                                   : number;
    const char* end = s.data() + s.size();
    // Text that is no number in a number column reads as NULL rather than
    // as a made-up 0.
    if (c.DecimalDelimiter()) {
        integral = false;
        if (ReadShortDecimal(s, d))
            return true;
        const auto r = std::from_chars(s.data(), end, d);
        return r.ec == std::errc() && r.ptr == end;
    }
    integral = true;
    const char* begin = s.data() + (!s.empty() && s.front() == '+' ? 1 : 0);
    const auto r = std::from_chars(begin, end, i);
    return r.ec == std::errc() && r.ptr == end && begin != end;
}

bool ZdbFLATTable::FetchRow(ZdbRow& row, const ZdbColumns& columns, bool convert)
{
    row.bDeleted = false;
    const uint16_t count = std::min(columns.Count(), row.Count());
    for (uint16_t k = 0; k < std::max<uint16_t>(count, 1); ++k)
        if (row.Variable(k))
            ZdbFLATTable::FetchValue(row, k, columns, convert);
    return StatusOk();
}

bool ZdbFLATTable::FetchMark(ZdbRow& row, const ZdbColumns& columns)
{
    row.bDeleted = false;
    ZdbFLATTable::FetchValue(row, 0, columns, false);
    return StatusOk();
}

bool ZdbFLATTable::FetchValue(ZdbRow& row, uint16_t column, const ZdbColumns& columns, bool convert)
{
    ZdbVariable* v = row.Variable(column);
    if (!v)
        return true;
    if (column == 0) {
        v->PutInt64(m_lineStart);
        v->SetModified(false);
        return true;
    }
    if (column >= columns.Count())
        return true;
    const char str = FlatConnection().StringDelimiter();
    const std::string_view text =
        ZdbFLATString::Field(Fields(column - 1u), column - 1u, str, m_scratch);
    const ZdbDatabaseType type = columns.GetObject(column)->GetType();
    CharSet cs = m_connection.GetCharSet();
    if (cs == CHARSET_DONTKNOW)
        cs = CHARSET_SYSTEM;
    if (text.empty()) {
        v->PutNull();
    } else if (type == ZDB_TYPE_DECIMAL || type == ZDB_TYPE_NUMERIC || type == ZDB_TYPE_INTEGER ||
               type == ZDB_TYPE_DOUBLE) {
        PutNumber(*v, text);
    } else if (type == ZDB_TYPE_DATE || type == ZDB_TYPE_TIME || type == ZDB_TYPE_TIMESTAMP) {
        double value = 0;
        if (RecognizeDateTime(String(text), value) != ZDB_TYPE_OTHER)
            v->PutDate(value);
        else
            v->PutNull();
    } else if (!convert || (cs == CHARSET_SYSTEM && IsAscii(text))) {
        // ASCII is the same in the system set: no conversion, and the
        // value's own storage is reused.
        v->PutText(text);
    } else {
        v->PutString(ConvertText(text, convert));
    }
    v->SetModified(false);
    return true;
}

bool ZdbFLATTable::DescribeColumns()
{
    if (xStoredColumns->Count() > 1)
        return true;
    const ZdbFLATConnection& c = FlatConnection();
    const char del = c.FieldDelimiter();
    const char str = c.StringDelimiter();
    const char decdel = c.DecimalDelimiter();
    const char thodel = c.ThousandsDelimiter();

    uint64_t next = 0;
    const ReadResult first = ReadLineAt(0, next);
    if (first == ReadResult::ERROR)
        return false;
    const ZdbFLATString header(m_line);
    ZdbFLATString data;
    if (c.HasHeader()) {
        uint64_t after = 0;
        if (ReadLineAt(next, after) == ReadResult::ERROR)
            return false;
        data = ZdbFLATString(m_line);
    } else {
        data = header;
    }
    // Each line is split once: the header and the data line with quoting,
    // the data line also without (a quoted value is never a number).
    ZdbFILEFields headerFields, dataFields, rawFields;
    ZdbFLATString::Split(header, del, str, headerFields);
    ZdbFLATString::Split(data, del, str, dataFields);
    ZdbFLATString::Split(data, del, 0, rawFields);
    const size_t n = headerFields.Count();
    if (n == 0) {
        // An empty file (or empty first line) names no columns.
        SetFormatError(ZDB_TEXT_FILE_FORMAT);
        return false;
    }
    if (n > MAX_COLUMNS) {
        SetFormatError(ZDB_TEXT_TOO_MANY_COLUMNS);
        return false;
    }
    std::string scratch;
    std::vector<String> names;
    for (size_t i = 0; c.HasHeader() && i < n; ++i)
        names.push_back(ConvertText(ZdbFLATString::Field(headerFields, i, str, scratch), true));
    const std::vector<String> columnNames = ColumnNames(names, n);
    for (uint16_t i = 0; i < n; ++i) {
        const String& name = columnNames[i];
        const String raw(rawFields.Raw(i));
        const String text(ZdbFLATString::Field(dataFields, i, str, scratch));
        ZdbDatabaseType type = ZDB_TYPE_VARCHAR;
        long length = 255;
        uint8_t scale = 0;
        if (!raw.empty() && !(str && raw[0] == str) && !text.empty()) {
            bool numeric = true;
            int decimals = 0;
            for (char ch : text) {
                if (decdel && ch == decdel)
                    ++decimals;
                else if (!(thodel && ch == thodel) &&
                         !std::isdigit(static_cast<unsigned char>(ch))) {
                    numeric = false;
                    break;
                }
            }
            if (decimals > 1)
                numeric = false;
            if (numeric && thodel) {
                // Integer parts of four or more digits must be grouped by threes.
                const size_t cut = decdel ? text.find(decdel) : String::npos;
                const String integer = text.substr(0, cut);
                for (long k = long(integer.size()) - 4; k >= 0 && numeric; k -= 4)
                    numeric = integer[size_t(k)] == thodel && k != 0;
            }
            if (numeric) {
                if (!decdel) {
                    type = ZDB_TYPE_INTEGER;
                } else if (decimals == 0) {
                    type = ZDB_TYPE_DOUBLE;
                } else {
                    type = ZDB_TYPE_DECIMAL;
                    length = 15;
                    scale = 2;
                }
            } else {
                double value = 0;
                const ZdbDatabaseType t = RecognizeDateTime(text, value);
                if (t != ZDB_TYPE_OTHER)
                    type = t;
            }
        }
        const bool isNumber =
            type == ZDB_TYPE_INTEGER || type == ZDB_TYPE_DOUBLE || type == ZDB_TYPE_DECIMAL;
        auto column = std::make_unique<ZdbFILEColumn>(
            name, type, isNumber ? length : (type == ZDB_TYPE_VARCHAR ? 255 : 0), scale,
            isNumber ? 0 : ZDB_COLUMN_NULLABLE);
        column->SetPosition(uint16_t(i + 1));
        xStoredColumns->Insert(std::move(column));
    }
    return StatusOk();
}

} // namespace qk
