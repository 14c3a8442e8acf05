// libdistinfo: the distribution record and the three functions over it.
//
// The record is 139 bytes of initialised data, three text fields one after
// another. Each field is a key, a value, a NUL, then filler to the end of
// the field:
//
//   OFFSET  SIZE  DESCRIPTION
//        0    12  language:    "LANG:" "1043" NUL NUL NUL
//       12    20  version:     "VERNR:" "3643" NUL "xxxxx" NUL NUL NUL NUL
//       32   107  transmitter: "TRANS:" address NUL 'x'... NUL (last byte)
//
// Dump of the start:  4C 41 4E 47 3A 31 30 34 33 00 00 00  "LANG:1043..."
//                     56 45 52 4E 52 3A 33 36 34 33 00 78  "VERNR:3643.x"
//
// A distribution changes its values by overwriting the fields in place in
// the library file, so the record must reach the file byte for byte and
// every answer must be read from it at run time: the record is a writable
// object read through volatile loads, which the compiler cannot replace by
// the values it was initialised with. Values are read only within their
// own field, even when a patched field has lost its NUL.
#include "distinfo/DistInfo.h"

#include <array>
#include <cstdlib>
#include <string_view>

#ifndef QK_DIST_TRANSMITTER_HOST
#define QK_DIST_TRANSMITTER_HOST "www.qksuite.example"
#endif

namespace {

constexpr size_t RECORD_SIZE = 139;

struct Field {
    size_t pos;
    size_t size;
    std::string_view key;
};
constexpr Field LANGUAGE_FIELD{0, 12, "LANG:"};
constexpr Field VERSION_FIELD{12, 20, "VERNR:"};
constexpr Field TRANSMITTER_FIELD{32, 107, "TRANS:"};
static_assert(LANGUAGE_FIELD.pos + LANGUAGE_FIELD.size == VERSION_FIELD.pos);
static_assert(VERSION_FIELD.pos + VERSION_FIELD.size == TRANSMITTER_FIELD.pos);
static_assert(TRANSMITTER_FIELD.pos + TRANSMITTER_FIELD.size == RECORD_SIZE);

constexpr std::string_view TRANSMITTER_ADDRESS =
    "http://" QK_DIST_TRANSMITTER_HOST "/cgi-bin/chtrans.exe";
// Key, address and NUL, and the field's closing NUL, must fit.
static_assert(TRANSMITTER_FIELD.key.size() + TRANSMITTER_ADDRESS.size() + 2 <=
                  TRANSMITTER_FIELD.size,
              "the transmitter host is too long for the record");

// Writes key, value and NUL at the field's position, then fillerCount 'x'
// bytes; the rest of the field stays NUL.
constexpr void PutField(std::array<char, RECORD_SIZE>& rec, const Field& f, std::string_view value,
                        size_t fillerCount)
{
    size_t at = f.pos;
    for (char c : f.key)
        rec[at++] = c;
    for (char c : value)
        rec[at++] = c;
    rec[at++] = '\0';
    for (size_t i = 0; i < fillerCount; ++i)
        rec[at++] = 'x';
}

constexpr std::array<char, RECORD_SIZE> MakeRecord()
{
    std::array<char, RECORD_SIZE> rec{};
    PutField(rec, LANGUAGE_FIELD, "1043", 0);
    PutField(rec, VERSION_FIELD, "3643", 5);
    // 'x' up to the last byte of the field, which stays NUL.
    PutField(rec, TRANSMITTER_FIELD, TRANSMITTER_ADDRESS,
             TRANSMITTER_FIELD.size - TRANSMITTER_FIELD.key.size() - TRANSMITTER_ADDRESS.size() -
                 2);
    return rec;
}

} // namespace

// Not const and not static: it lives in the library's data, byte for byte.
constinit std::array<char, RECORD_SIZE> gDistRecord = MakeRecord();

namespace {

// The field's text (up to its first NUL, at most the whole field) copied
// out of the record into buf, NUL-terminated; returns its length.
template <size_t N> size_t ReadField(const Field& f, char (&buf)[N])
{
    static_assert(N > 20);
    const volatile char* rec = gDistRecord.data() + f.pos;
    size_t n = 0;
    while (n < f.size && n < N - 1 && rec[n] != '\0') {
        buf[n] = rec[n];
        ++n;
    }
    buf[n] = '\0';
    return n;
}

uint16_t ReadNumber(const Field& f)
{
    char buf[21];
    if (ReadField(f, buf) <= f.key.size())
        return 0;
    // Decimal conversion as the C library does it; the result is cut to 16 bits.
    return static_cast<uint16_t>(std::strtoll(buf + f.key.size(), nullptr, 10));
}

} // namespace

uint16_t GetLanguage()
{
    return ReadNumber(LANGUAGE_FIELD);
}

uint16_t GetVersionNr()
{
    return ReadNumber(VERSION_FIELD);
}

const char* GetTransmitter()
{
    // A field patched without any NUL would let the caller read past it.
    const volatile char* rec = gDistRecord.data() + TRANSMITTER_FIELD.pos;
    bool terminated = false;
    for (size_t i = TRANSMITTER_FIELD.key.size(); i < TRANSMITTER_FIELD.size && !terminated; ++i)
        terminated = rec[i] == '\0';
    if (!terminated)
        return "";
    return gDistRecord.data() + TRANSMITTER_FIELD.pos + TRANSMITTER_FIELD.key.size();
}
