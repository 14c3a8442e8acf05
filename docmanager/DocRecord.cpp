// DocRecord: building and reading the 728-byte cache records.
#include "docmanager/DocRecord.h"

#include <algorithm>
#include <cstring>

namespace qk::docmgr {

namespace {

struct Field {
    size_t offset, length;
};
constexpr Field NAME{0, 32}, TITLE{32, 63}, TOPIC{95, 63}, CREATED_BY{165, 31}, CHANGED_BY{202, 31},
    PRINTED_BY{239, 31}, DESCRIPTION{270, 255}, KEYWORDS{525, 127};
constexpr size_t SIZE_KNOWN = 158;
constexpr size_t CREATED_DATE = 159, CREATED_TIME = 162, CHANGED_DATE = 196, CHANGED_TIME = 199,
                 PRINTED_DATE = 233, PRINTED_TIME = 236;
constexpr size_t INFO = 652, INFO_LENGTH = 19;
static_assert(INFO + 4 * INFO_LENGTH == DOC_RECORD_SIZE);

// The longest prefix of `text` of at most `max` bytes that ends on a
// character boundary (a UTF-8 continuation byte never starts the rest).
size_t CutLength(std::string_view text, size_t max)
{
    if (text.size() <= max)
        return text.size();
    size_t n = max;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

String DocRecord::ReadString(const uint8_t* field, size_t length)
{
    size_t n = length;
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return String(reinterpret_cast<const char*>(field), n);
}

void DocRecord::WriteString(uint8_t* field, size_t length, std::string_view text)
{
    const size_t n = CutLength(text, length);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', length - n);
}

// One rule for both directions: a field holds a real date of the years
// 1900..2155 or three zero bytes (not known). Bytes that are neither (a day
// 0, a month 13) read as not known, so every record read can be written back.
Date DocRecord::ReadDate(const uint8_t* f)
{
    if (f[0] > 31 || f[1] > 12) // checked before they mix in the YYYYMMDD number
        return Date();
    const Date date(f[0], f[1], uint16_t(f[2] + 1900));
    return date.IsValid() ? date : Date();
}

bool DocRecord::WriteDate(uint8_t* f, Date date)
{
    if (date.GetDate() == 0) {
        f[0] = f[1] = f[2] = 0;
        return true;
    }
    const uint16_t year = date.GetYear();
    if (!date.IsValid() || year < 1900 || year > 1900 + 255)
        return false;
    f[0] = uint8_t(date.GetDay());
    f[1] = uint8_t(date.GetMonth());
    f[2] = uint8_t(year - 1900);
    return true;
}

// Times follow the same rule: minutes and seconds above 59 (which would
// carry into hours the field may not hold) read as no time.
Time DocRecord::ReadTime(const uint8_t* f)
{
    if (f[1] > 59 || f[2] > 59)
        return Time();
    return Time(f[0], f[1], f[2], 0);
}

bool DocRecord::WriteTime(uint8_t* f, Time time)
{
    if (time.GetHour() > 255)
        return false;
    f[0] = uint8_t(time.GetHour());
    f[1] = uint8_t(time.GetMin());
    f[2] = uint8_t(time.GetSec());
    return true;
}

std::optional<DocRecord::Bytes> DocRecord::Make(const DocInfo& doc)
{
    const String name = doc.file.GetName();
    if (name.size() > NAME.length)
        return std::nullopt;
    Bytes r{};
    auto text = [&r](Field f, std::string_view s) {
        WriteString(r.data() + f.offset, f.length, s);
    };
    text(NAME, name);
    text(TITLE, doc.title);
    text(TOPIC, doc.topic);
    r[SIZE_KNOWN] = doc.size != DOC_SIZE_UNKNOWN ? 1 : 0;
    bool ok = WriteDate(&r[CREATED_DATE], doc.createdDate) &&
              WriteTime(&r[CREATED_TIME], doc.createdTime) &&
              WriteDate(&r[CHANGED_DATE], doc.changedDate) &&
              WriteTime(&r[CHANGED_TIME], doc.changedTime) &&
              WriteDate(&r[PRINTED_DATE], doc.printedDate) &&
              WriteTime(&r[PRINTED_TIME], doc.printedTime);
    if (!ok)
        return std::nullopt;
    text(CREATED_BY, doc.createdBy);
    text(CHANGED_BY, doc.changedBy);
    text(PRINTED_BY, doc.printedBy);
    text(DESCRIPTION, doc.description);
    text(KEYWORDS, doc.keywords);
    for (size_t i = 0; i < 4; ++i)
        WriteString(&r[INFO + i * INFO_LENGTH], INFO_LENGTH, doc.info[i]);
    return r;
}

String DocRecord::ReadName(std::span<const uint8_t, DOC_RECORD_SIZE> rec)
{
    return ReadString(rec.data() + NAME.offset, NAME.length);
}

DocInfo DocRecord::Read(std::span<const uint8_t, DOC_RECORD_SIZE> rec)
{
    const uint8_t* p = rec.data();
    auto text = [p](Field f) { return ReadString(p + f.offset, f.length); };
    DocInfo doc;
    doc.file = DirEntry(ReadName(rec));
    doc.title = text(TITLE);
    doc.topic = text(TOPIC);
    doc.createdDate = ReadDate(p + CREATED_DATE);
    doc.createdTime = ReadTime(p + CREATED_TIME);
    doc.createdBy = text(CREATED_BY);
    doc.changedDate = ReadDate(p + CHANGED_DATE);
    doc.changedTime = ReadTime(p + CHANGED_TIME);
    doc.changedBy = text(CHANGED_BY);
    doc.printedDate = ReadDate(p + PRINTED_DATE);
    doc.printedTime = ReadTime(p + PRINTED_TIME);
    doc.printedBy = text(PRINTED_BY);
    // Control characters in a description (a line break, say) show as blanks.
    std::array<uint8_t, DESCRIPTION.length> description;
    std::replace_copy_if(
        p + DESCRIPTION.offset, p + DESCRIPTION.offset + DESCRIPTION.length, description.begin(),
        [](uint8_t c) { return c >= 1 && c <= 31; }, uint8_t(' '));
    doc.description = ReadString(description.data(), description.size());
    doc.keywords = text(KEYWORDS);
    for (size_t i = 0; i < 4; ++i)
        doc.info[i] = ReadString(p + INFO + i * INFO_LENGTH, INFO_LENGTH);
    return doc;
}

std::array<uint8_t, DOC_CACHE_HEADER> DocRecord::Header()
{
    return {'H',
            'V',
            'M',
            'G',
            0,
            uint8_t(DOC_CACHE_VERSION >> 8),
            uint8_t(DOC_CACHE_VERSION & 0xFF),
            uint8_t(DOC_CACHE_CHARSET >> 24),
            uint8_t(DOC_CACHE_CHARSET >> 16),
            uint8_t(DOC_CACHE_CHARSET >> 8),
            uint8_t(DOC_CACHE_CHARSET)};
}

} // namespace qk::docmgr
