// DocRecord: the document-info cache file kept in every scanned folder, and
// the fixed-length record of one document in it.
//
// File (no trailer; big-endian numbers):
//   OFFSET  SIZE   CONTENT
//   0       5      magic "HVMG" and a zero byte
//   5       2      version 0x00FF
//   7       4      character set of the texts (9 = UTF-8, what we write)
//   11      728*n  records
//
// Record (text fields: the text's bytes, cut at a character boundary to the
// field's length and padded with blanks, no terminator):
//   0 name(32)  32 title(63)  95 topic(63)  158 size known(1: 1 / 0)
//   159 created date(3) 162 created time(3) 165 created by(31)
//   196 changed date(3) 199 changed time(3) 202 changed by(31)
//   233 printed date(3) 236 printed time(3) 239 printed by(31)
//   270 description(255)  525 keywords(127)  652 info 0..3 (19 each)
// A date is day, month, year - 1900 (one byte each); the date 0 (not known)
// is three zero bytes, which no real date gives (its day is never 0).
// Bytes that are no real date (day 0, month 13, 31 April) read as not known,
// so whatever is read can be written again. A time is hours, minutes, seconds; hundredths are not kept.
//
// Example: a header "48 56 4D 47 00 00 FF 00 00 00 09" and one record
// "a.txt" + 27 blanks, "Report" + 57 blanks, ...
#pragma once

#include "docmanager/DocInfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qk::docmgr {

inline constexpr size_t DOC_CACHE_HEADER = 11;
inline constexpr size_t DOC_RECORD_SIZE = 728;
inline constexpr uint16_t DOC_CACHE_VERSION = 0x00FF;
inline constexpr uint32_t DOC_CACHE_CHARSET = 9;
inline constexpr std::string_view DOC_CACHE_MAGIC{"HVMG\0", 5};

class DocRecord {
public:
    using Bytes = std::array<uint8_t, DOC_RECORD_SIZE>;

    // The record of `doc`, or nothing when the document cannot be kept:
    // a name longer than 32 bytes, or a date or time the fields cannot
    // hold (no real date, years outside 1900..2155, hours above 255).
    [[nodiscard]] static std::optional<Bytes> Make(const DocInfo& doc);
    // The document of a record (file name only, size unset).
    [[nodiscard]] static DocInfo Read(std::span<const uint8_t, DOC_RECORD_SIZE> rec);
    // The record's name with trailing blanks removed.
    [[nodiscard]] static String ReadName(std::span<const uint8_t, DOC_RECORD_SIZE> rec);
    [[nodiscard]] static bool IsSizeKnown(std::span<const uint8_t, DOC_RECORD_SIZE> rec)
    {
        return rec[158] != 0;
    }
    // The header of a cache file.
    [[nodiscard]] static std::array<uint8_t, DOC_CACHE_HEADER> Header();

    // Field helpers (exposed for the tests).
    [[nodiscard]] static String ReadString(const uint8_t* field, size_t length);
    static void WriteString(uint8_t* field, size_t length, std::string_view text);
    [[nodiscard]] static Date ReadDate(const uint8_t* field);
    static bool WriteDate(uint8_t* field, Date date);
    [[nodiscard]] static Time ReadTime(const uint8_t* field);
    static bool WriteTime(uint8_t* field, Time time);
};

} // namespace qk::docmgr
