// ZdbDBFMemo: the memo file beside a dBase table, which holds the values of
// its memo columns in blocks of equal size; block 0 is the header.
//
// Header (block 0):
//   OFFSET SIZE DESCRIPTION
//   0      4    next free block (little-endian in ".dbt", big-endian ".fpt")
//   6      2    block size, big-endian (".fpt" only)
//   20     2    block size, little-endian (".dbt"; 0 or 1 mean 512)
// Styles (chosen on open):
//   0 dBase III  ".dbt", block size 512 and no dBase IV marker at offset 512:
//                the text, ended by 1A (written followed by 1A 1A)
//   1 dBase IV   ".dbt" with another block size, or 512 and block 1 starting
//                FF FF 08: FF FF 08 00, 4-byte LE length counting these 8
//                bytes too, then the data
//   2 FoxPro     ".fpt": 4-byte BE type (0 binary, 1 text), 4-byte BE
//                length of the data alone, then the data
// A value written anew starts at the first whole block past the end of the
// file; a value that fits into the blocks of the one it replaces is written
// over it. Abandoned blocks are reclaimed only by compressing the table.
//
//   style 2, block 8 of size 64 at offset 512: 00 00 00 01 00 00 00 02 68 69
//   is the text "hi".
#pragma once

#include "platform/tools/ErrorCode.h"
#include "platform/tools/QkFileStream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qk {

class ZdbDBFMemo {
public:
    enum Style : int32_t { STYLE_NONE = -1, STYLE_DBASE3 = 0, STYLE_DBASE4 = 1, STYLE_FOXPRO = 2 };
    enum class Result { OK, DAMAGED, FILE_ERROR };
    // Texts of styles 1 and 2 shorter than this are read as text; style 0
    // texts are read up to this length.
    static constexpr size_t LONGEST_TEXT = 65529;
    static constexpr uint32_t DBASE3_BLOCK = 512;
    static constexpr uint32_t FOXPRO_BLOCK = 64;
    static constexpr size_t HEADER_BYTES = 512;

    struct Value {
        std::string data;
        bool binary = false; // read as binary data rather than text
    };

    // Opens the file without creating it; false with GetError() set.
    bool Open(const std::string& path, bool readOnly);
    // Reads the header and chooses the style for a table of `version` (a
    // ".fpt" file for 0xF5). Versions without a dBase IV header get style 0.
    Result ReadHeader(uint8_t version);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_stream.IsOpen(); }
    [[nodiscard]] Style GetStyle() const { return m_style; }
    [[nodiscard]] uint32_t BlockSize() const { return m_blockSize; }

    // The value starting at `block` (above 0).
    Result Read(uint32_t block, Value& out);
    // Writes `data`; `block` is the old first block (0 for none) on entry
    // and the value's first block on return.
    Result Write(std::string_view data, bool binary, uint32_t& block);
    // Whether Read gives `data` back unchanged after Write (style 0 ends a
    // text at 1A and NUL; short values of style 1 and short texts of style
    // 2 end at NUL).
    [[nodiscard]] bool CanHold(std::string_view data, bool binary) const;

    // The file's size, kept while the file is open (nobody else writes it
    // then: read-write opens deny others writing).
    [[nodiscard]] uint64_t Size();
    bool Truncate(uint64_t size);
    // Writes what is buffered, the header's next free block first when a
    // deferred write left it pending.
    bool Flush();
    // Deferred (a series of inserts under a deferred-flush lock): the
    // header's next free block is written by Flush rather than by each
    // Write. Each Write still puts its value in the file before it returns,
    // so a record never points at memo bytes the file lacks. Turning it off
    // writes a pending header.
    void SetDeferred(bool deferred);
    bool Sync();
    void SetBufferSize(size_t n) { m_stream.SetBufferSize(n); }
    // The stream's error, reset.
    ErrCode TakeError();

    // The bytes of an empty memo file of `style` 0 (".dbt") or 2 (".fpt").
    [[nodiscard]] static std::string NewFile(Style style);

private:
    bool WriteNextFree(uint64_t fileSize);
    bool ReadAt(uint64_t pos, void* p, size_t n);

    QkFileStream m_stream;
    Style m_style = STYLE_NONE;
    uint32_t m_blockSize = DBASE3_BLOCK;
    bool m_bigEndian = false; // ".fpt" header and block headers
    uint64_t m_size = 0;      // valid when m_sizeKnown
    bool m_sizeKnown = false;
    bool m_deferred = false;
    bool m_nextFreePending = false; // the header lags behind the file (deferred)
};

} // namespace qk
