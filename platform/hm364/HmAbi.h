// HmAbi: the interface between liblingu and the linguistic engine libhm364.so,
// compiled by both sides: entry-point types, the two parameter blocks with
// their field offsets, function codes, results and the engine character set.
//
// The engine is loaded by file name and reached only through the entry points
// below (looked up by name). Both parameter blocks are plain byte arrays
// allocated zero-filled by the wrapper; every field is read and written with
// the accessors at the end of this file (memcpy, so unaligned fields are fine).
//
// Where this 64-bit layout departs from the classic 32-bit one:
//   1. Control block offset 1156 holds an 8-byte pointer (was a 4-byte
//      address); it still ends before the cache size at 1164.
//   2. Control block offset 1168 (8 bytes) and user-list block offset 24
//      (8 bytes) hold the engine's own handle for the block; both lie in
//      areas the wrapper never touches.
//   3. The active user-list table has HM_USER_TABLE_SLOTS + 1 pointers: the
//      last one is always null, so the engine's scan up to the first null
//      entry ends inside the table even with every slot in use.
//   4. SLfchcnv's fifth argument is the size of the destination buffer
//      (0 means "as long as the source plus its NUL"); normalising a text
//      can make it longer, so the engine needs the bound.
//   5. The reference (thesaurus) records are the C structs at the end of
//      this file rather than byte offsets into 32-bit records: pointers are
//      8 bytes, so every offset moved. The fields keep the classic order and
//      meaning; the database carries the engine language code besides the
//      dialect (a data file may serve two codes), and each record ends with
//      an engine-owned handle.
//   6. Control block offset 1176 (u16, CB_WORD_SIZE) is an addition: before
//      a verify or a hyphenation the wrapper may put there the size in bytes
//      of the word it passes (which then ends with a NUL at that offset); 0
//      says nothing. The engine reads it once and sets it back to 0, so a
//      size is never taken for a later word. It lets the engine read most
//      words eight bytes at a time.
//
// Character sets: the platform side is UTF-8 (every String). The engine side
// is UTF-8 too, in normalisation form C, so that every character reaches the
// dictionaries (which are read in their own encoding, UTF-8 or their SET);
// an earlier engine set was ISO-8859-15, where a character outside it became
// '?' and a word made only of such characters had nothing left to check.
// Word lengths, masks, marker positions and the 64-character word limit
// count characters (code points), not bytes; text fields hold whole
// characters. The one exception to UTF-8 is the platform's marker character
// U+00FF, whose engine form is the single byte 0xFF (CB_MARKER). A character
// no dictionary can hold (an invalid sequence reads as U+FFFD) makes its word
// wrong, never correct. User dictionary files written by this engine keep
// their words in UTF-8; a record that is no valid UTF-8 is an ISO-8859-15
// record of the earlier set. Valid UTF-8 with every character below U+0300
// (where the combining marks start) and no U+00FF reads the same in both
// sets: the wrapper hands such words over without calling SLfchcnv.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qk::hm {

// --- Entry points ---------------------------------------------------------
// Results are 32-bit words of which the caller keeps the low 16 bits, signed.
extern "C" {
using ICsplFn = int32_t (*)(const char* word, void* controlBlock);
using IPusrFn = int32_t (*)(const char* word, int16_t length, uint8_t language,
                            void* userListBlock);
using IPstripFn = void (*)(char* word, uint32_t* markerBits, char marker);
using IPinsertFn = void (*)(char* word, const uint32_t* markerBits, char marker);
using SLfchcnvFn = void (*)(const char* source, uint16_t length, char* destination,
                            uint16_t direction, uint16_t destinationSize);
// Reference engine (thesaurus): the signatures the wrapper calls them with.
using REmemoryFn = int32_t (*)(void** handleField, void* owner, uint16_t recordClass,
                               uint16_t operation, int32_t reserved);
using REcallFn = int32_t (*)(void* record, uint16_t kind, uint16_t operation);
using REunusedFn = int32_t (*)();
}

// The library's file name and the names the wrapper looks up, in slot order;
// the one slot without a name is HM_SLOT_NONE.
inline constexpr const char* HM_LIBRARY_NAME = "libhm364.so";
inline constexpr int HM_SLOT_COUNT = 15;
enum HmSlot : int {
    HM_SLOT_ICSPL = 0,
    HM_SLOT_IPUSR = 1,
    HM_SLOT_IPINSERT = 2,
    HM_SLOT_IPSTRIP = 3,
    HM_SLOT_SLFCHCNV = 4,
    HM_SLOT_REAPP = 5,
    HM_SLOT_REDB = 6,
    HM_SLOT_REIDXLST = 7,
    HM_SLOT_REENTLST = 8,
    HM_SLOT_REENTRY = 9,
    HM_SLOT_NONE = 10,
    HM_SLOT_RESTRTAB = 11,
    HM_SLOT_REETPAR1 = 12,
    HM_SLOT_REETPAR2 = 13,
    HM_SLOT_REMEMORY = 14,
};
inline constexpr const char* HM_SLOT_NAMES[HM_SLOT_COUNT] = {
    "ICspl",    "IPusr",   "IPinsert", "IPstrip",  "SLfchcnv", "REapp",    "REdb",    "REidxlst",
    "REentlst", "REentry", nullptr,    "REstrtab", "REetpar1", "REetpar2", "REmemory"};

// --- Results --------------------------------------------------------------
inline constexpr int16_t HM_OK = 10;   // ICspl: correct / success
inline constexpr int16_t HM_ERROR = 8; // every entry: error
inline constexpr int16_t HM_REPLACEMENT =
    2;                                 // verify: acceptable, with a replacement (detail 0x400)
inline constexpr int16_t HM_WRONG = 3; // verify: wrong, suggestions already made
inline constexpr int16_t HM_NOT_CHECKED = 4; // verify: nothing to check (no letters)
inline constexpr int16_t HM_SUGGEST = 11;    // verify: wrong, ask with HM_FN_SUGGEST
inline constexpr int16_t HM_USR_DONE = 0;    // IPusr: done / a word was delivered

// Detail bits of the control block (offset 556).
inline constexpr uint32_t HM_DETAIL_FLAGGED = 0x20;      // never set by this engine
inline constexpr uint32_t HM_DETAIL_REPLACEMENT = 0x400; // replacement word at 800

// Error details the engine reports with HM_ERROR (low 16 bits).
inline constexpr uint16_t HM_ERR_NO_DATA = 1;  // a ".dat" file or dictionary missing
inline constexpr uint16_t HM_ERR_BAD_DATA = 2; // a ".dat" file names nothing usable
inline constexpr uint16_t HM_ERR_NOT_INIT = 3; // block not initialised
inline constexpr uint16_t HM_ERR_BAD_CALL = 4; // unknown function code or bad argument
inline constexpr uint16_t HM_ERR_NO_MEMORY = 5;
inline constexpr uint16_t HM_ERR_NOT_SUPPORTED = 6; // a call this engine does not offer

// --- Control block (one per loaded language) ------------------------------
inline constexpr size_t HM_CB_SIZE = 1184;
inline constexpr size_t CB_FUNCTION = 0;        // u32 function code (below)
inline constexpr size_t CB_LANGUAGE = 8;        // u8 engine language code
inline constexpr size_t CB_DIALECT = 20;        // u32 dialect value
inline constexpr size_t CB_DIALECT2 = 24;       // u32 dialect value again
inline constexpr size_t CB_DATADIR = 28;        // text, 128 bytes: data directory with delimiter
inline constexpr size_t CB_SPLFILE = 156;       // text, 129 bytes: spelling data file name
inline constexpr size_t CB_DATADIR2 = 285;      // text, 128 bytes: data directory again
inline constexpr size_t CB_HYPFILE = 413;       // text, 131 bytes: hyphenation data file name
inline constexpr size_t CB_ACTIVE = 544;        // u32 active flag
inline constexpr size_t CB_FLAGS = 554;         // i16 result flags
inline constexpr size_t CB_DETAIL = 556;        // u32 result detail
inline constexpr size_t CB_MARKER = 562;        // u8 engine form of the platform marker 0xFF
inline constexpr size_t CB_ONE = 628;           // u32 1 at initialisation
inline constexpr size_t CB_DOT = 632;           // u8 1 when the word contains '.'
inline constexpr size_t CB_LEAD = 637;          // text, 11 bytes: leading part split off
inline constexpr size_t CB_TRAIL = 648;         // text, 104 bytes: trailing part split off
inline constexpr size_t CB_MASK = 752;          // u32[2] hyphenation mask
inline constexpr size_t CB_SUGG_COUNT = 796;    // i16 number of suggestions
inline constexpr size_t CB_SUGG_AREA = 800;     // 240 bytes: suggestions, or the replacement
inline constexpr size_t CB_SUGG_OFFSETS = 1040; // i16[20] offsets into the area
inline constexpr size_t CB_ALT = 1080;          // text, 68 bytes: alternative spelling
inline constexpr size_t CB_ALT_MASK = 1148;     // u32[2] mask of the alternative spelling
inline constexpr size_t CB_USER_TABLE = 1156;   // pointer to the active user-list table
inline constexpr size_t CB_CACHE_SIZE = 1164;   // u16 cache size the engine may use
inline constexpr size_t CB_ENGINE = 1168;       // pointer: the engine's handle (engine-owned)
inline constexpr size_t CB_WORD_SIZE = 1176;    // u16 the word's size in bytes, or 0 (note 6)

inline constexpr size_t CB_DIR_SIZE = 128;
inline constexpr size_t CB_SPLFILE_SIZE = CB_DATADIR2 - CB_SPLFILE;
inline constexpr size_t CB_HYPFILE_SIZE = CB_ACTIVE - CB_HYPFILE;
inline constexpr size_t CB_LEAD_SIZE = CB_TRAIL - CB_LEAD;
inline constexpr size_t CB_TRAIL_SIZE = CB_MASK - CB_TRAIL;
inline constexpr size_t CB_SUGG_AREA_SIZE = CB_SUGG_OFFSETS - CB_SUGG_AREA;
inline constexpr size_t CB_ALT_SIZE = CB_ALT_MASK - CB_ALT;
inline constexpr int HM_MAX_SUGGESTIONS = 20;

static_assert(CB_DATADIR + CB_DIR_SIZE == CB_SPLFILE);
static_assert(CB_DATADIR2 + CB_DIR_SIZE == CB_HYPFILE);
static_assert(CB_USER_TABLE + sizeof(void*) <= CB_CACHE_SIZE);
static_assert(CB_SUGG_OFFSETS + HM_MAX_SUGGESTIONS * 2 == CB_ALT);
static_assert(CB_ENGINE + sizeof(void*) <= CB_WORD_SIZE);
static_assert(CB_WORD_SIZE + sizeof(uint16_t) <= HM_CB_SIZE);

// Function codes (CB_FUNCTION).
inline constexpr uint32_t HM_FN_INIT = 1;
inline constexpr uint32_t HM_FN_TERMINATE = 2;
inline constexpr uint32_t HM_FN_VERIFY = 3;
inline constexpr uint32_t HM_FN_HYPHENATE = 7;
inline constexpr uint32_t HM_FN_SUGGEST = 100;

// Result flags (CB_FLAGS).
inline constexpr int16_t HM_FLAG_ALTERNATIVE = 0x40; // hyphenate: alternative spelling at 1080
// Verify, with HM_SUGGEST: the checked word alone (the word without the lead
// and trail fields) gets the same answer, so asking again with it is not
// needed.
inline constexpr int16_t HM_FLAG_SAME_FOR_CORE = 0x80;

// Words handed to the engine: at most this many characters, which take at
// most HM_WORD_BYTES bytes (the engine reads no further).
inline constexpr size_t HM_WORD_MAX = 64;
inline constexpr size_t HM_WORD_BYTES = 4 * HM_WORD_MAX;

// --- User-list block (one per open user dictionary) -----------------------
inline constexpr size_t HM_UL_SIZE = 1124;
inline constexpr size_t UL_FUNCTION = 0;    // u32 function code (below)
inline constexpr size_t UL_DETAIL = 8;      // u32 error detail
inline constexpr size_t UL_SIZE1 = 12;      // u32 2048 before initialisation
inline constexpr size_t UL_SIZE2 = 16;      // u32 2048 before initialisation
inline constexpr size_t UL_ENGINE = 24;     // pointer: the engine's handle (engine-owned)
inline constexpr size_t UL_ONE = 152;       // u32 1 before initialisation
inline constexpr size_t UL_NEGATIVE = 160;  // u32 1 when adding to a negative list
inline constexpr size_t UL_MARKER = 164;    // u8 marker character, set by the engine
inline constexpr size_t UL_READ_KEY = 168;  // u32, low 16 bits copied to UL_READ_KEY2
inline constexpr size_t UL_MARKS = 264;     // u32[2] marker positions (IPstrip / IPinsert)
inline constexpr size_t UL_READ_A = 748;    // u32 117 before opening for reading
inline constexpr size_t UL_READ_KEY2 = 752; // u16
inline constexpr size_t UL_READ_B = 756;    // u32 102 before opening for reading
inline constexpr size_t UL_WORD = 760;      // text: the word delivered by a next-word call
inline constexpr size_t UL_WORD_SIZE = HM_UL_SIZE - UL_WORD;

static_assert(UL_ENGINE + sizeof(void*) <= UL_ONE);
static_assert(UL_MARKS % 4 == 0, "IPstrip and IPinsert get a u32 pointer into the block");

// Function codes (UL_FUNCTION).
inline constexpr uint32_t HM_UL_INIT = 0;
inline constexpr uint32_t HM_UL_ADD = 2;
inline constexpr uint32_t HM_UL_DELETE = 3;
inline constexpr uint32_t HM_UL_TERMINATE = 4;
inline constexpr uint32_t HM_UL_OPEN_READ = 5;
inline constexpr uint32_t HM_UL_CLOSE_READ = 6;
inline constexpr uint32_t HM_UL_NEXT = 7;

// The marker character this engine sets at UL_MARKER: a '=' in a user word
// marks a permitted hyphen position.
inline constexpr char HM_USER_MARKER = '=';

// The active user-list table handed over at CB_USER_TABLE.
inline constexpr int HM_USER_TABLE_SLOTS = 20;
using UserListTable = std::array<void*, HM_USER_TABLE_SLOTS + 1>;

// SLfchcnv directions.
inline constexpr uint16_t HM_TO_ENGINE = 1;
inline constexpr uint16_t HM_TO_PLATFORM = 0;

// --- Field accessors ------------------------------------------------------
template <typename T> [[nodiscard]] inline T Get(const void* block, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(block) + offset, sizeof v);
    return v;
}
template <typename T> inline void Put(void* block, size_t offset, T v)
{
    std::memcpy(static_cast<char*>(block) + offset, &v, sizeof v);
}
// A text field: at most size - 1 bytes of `text`, always NUL-terminated.
inline void PutText(void* block, size_t offset, size_t size, const char* text, size_t length)
{
    char* p = static_cast<char*>(block) + offset;
    const size_t n = length < size ? length : size - 1;
    std::memcpy(p, text, n);
    p[n] = '\0';
}
// The text of a field of `size` bytes (stops at the first NUL or the end).
[[nodiscard]] inline size_t TextLength(const void* block, size_t offset, size_t size)
{
    const char* p = static_cast<const char*>(block) + offset;
    const void* nul = std::memchr(p, '\0', size);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : size;
}
[[nodiscard]] inline const char* TextAt(const void* block, size_t offset)
{
    return static_cast<const char*>(block) + offset;
}

// Mask bit i (0..63): bit 31 - i % 32 of word i / 32.
[[nodiscard]] inline bool MaskBit(const uint32_t mask[2], unsigned i)
{
    return i < 64 && (mask[i / 32] >> (31 - i % 32)) & 1U;
}
inline void SetMaskBit(uint32_t mask[2], unsigned i)
{
    if (i < 64)
        mask[i / 32] |= 1U << (31 - i % 32);
}

// --- Reference engine (thesaurus) -----------------------------------------
// Records are allocated and freed by REmemory (zero-filled, class below) and
// owned by the engine; the wrapper fills the input fields and reads the rest.
inline constexpr uint16_t RE_CLASS_SESSION = 510;
inline constexpr uint16_t RE_CLASS_DATABASE = 520;
inline constexpr uint16_t RE_CLASS_LIST = 540;
inline constexpr uint16_t RE_CLASS_READER = 550;
inline constexpr uint16_t RE_CLASS_PARSER = 590;

// Operations and kinds.
inline constexpr uint16_t RE_OP_OPEN = 470;  // allocate / open / first
inline constexpr uint16_t RE_OP_NEXT = 430;  // next part
inline constexpr uint16_t RE_OP_CLOSE = 480; // free / close / finish
inline constexpr uint16_t RE_KIND_APP = 100;
inline constexpr uint16_t RE_KIND_LIST = 240;
inline constexpr uint16_t RE_KIND_ENTRIES = 490; // second parser kind: the whole entry list
inline constexpr uint16_t RE_KIND_PART = 495;

// Results besides HM_OK and HM_ERROR.
inline constexpr int16_t RE_NOT_FOUND = 4; // REentlst: no entry
// Not-found detail of a word the thesaurus lacks.
inline constexpr int16_t RE_DETAIL_NOT_FOUND = -304;
// Marker of the last part of an entry.
inline constexpr uint16_t RE_LAST_PART = 0xFEA0;
// Database kind for which lists use mode 3; every other kind uses mode 1.
inline constexpr uint16_t RE_DB_KIND_MODE3 = 6;
// Size of each of the two name buffers the wrapper gives a database, and
// of a list's look-up text buffer.
inline constexpr size_t RE_NAME_SIZE = 128;
inline constexpr size_t RE_TEXT_SIZE = 200;

extern "C" {
struct REStatus {
    int16_t reserved[2];
    int16_t nNotFound; // not-found detail
    int16_t nError;    // error detail
};
struct RENames {              // allocated by the wrapper
    char aDir[RE_NAME_SIZE];  // data directory, with a trailing delimiter
    char aFile[RE_NAME_SIZE]; // data file name, prefix + "_the.dat"
};
struct RESession {
    uint32_t nOpen;
};
struct REDatabase {
    RENames* pNames;   // in
    uint16_t nDialect; // in
    uint16_t nKind;    // out
    uint16_t nValue;   // out: copied into lists and readers
    uint8_t nLanguage; // in: engine language code
    REStatus* pStatus; // out
    void* pEngine;     // engine-owned
    REStatus aStatus;  // what pStatus points at
};
struct REEntry {
    uint32_t nKey;
    const char* pText; // engine set
};
struct REPart {
    uint32_t nStatus; // low 16 bits: HM_ERROR when the part could not be read
    uint16_t nMarker; // RE_LAST_PART on the last part
    const void* pEngine;
};
struct REEntryList {
    char* pText;          // look-up text buffer (points at aText)
    uint16_t nMode;       // in: 1 or 3
    uint16_t nValue;      // in: the database's nValue
    uint32_t nZero;       // in: 0
    REStatus* pStatus;    // out
    uint32_t nParseValue; // out: handed to parsers
    int16_t nCount;       // out: number of entries
    REEntry* pEntries;    // out
    void* pEngine;        // engine-owned (the database it belongs to)
    void* pEngineData;    // engine-owned
    REStatus aStatus;
    char aText[RE_TEXT_SIZE];
};
struct REReader {
    uint32_t nKey;     // in: entry or meaning key
    uint16_t nValue;   // in: the database's nValue
    uint32_t nZero;    // in: 0
    REPart* pPart;     // out: the current part
    void* pEngine;     // engine-owned (the database)
    void* pEngineData; // engine-owned
};
struct RESynonym {
    const char* pText;
    const char* pLabel; // null when the synonym has no label
};
struct REMeaning {
    const char* pText;
    uint32_t nKey; // key of its parts (read through a reader)
    uint16_t nCount;
    RESynonym** ppSynonyms;
};
struct RE_syn_hdr {
    uint16_t nCount; // number of meanings
    uint16_t nFirst; // meaning shown first
    REMeaning** ppMeanings;
};
struct REParser {
    REDatabase* pDatabase;   // in
    uint32_t nValue;         // in: the list's nParseValue
    const REEntry* pEntries; // in: the chosen entry (first kind) or the entries (second kind)
    int16_t nCount;          // in: number of entries (second kind)
    uint16_t nMeaning;       // in: meaning index (second kind)
    const REPart* pPart;     // in: the current part
    uint32_t nLast;          // in: 1 for the last part
    RE_syn_hdr* pHeader;     // out
    void* pEngine;           // engine-owned
};
}

} // namespace qk::hm
