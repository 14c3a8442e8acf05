// The dBase file layer: field texts, header checks on damaged files, record
// decoding, the three memo styles and their block allocation.
#include "DbfTestSupport.h"

#include "dbengine/drivers/dbf/ZdbDBFMemo.h"
#include "dbengine/drivers/dbf/ZdbDBFValue.h"
#include "platform/tools/ByteOrder.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/values/ZbxMemoryStream.h"

#include <gtest/gtest.h>

#include <optional>

namespace qk::test {
namespace {

// One descriptor for MakeDbf: length is written to descriptor byte 16 and decimals to byte 17 as
// given, though for types D, L and M the record width counts 8, 1 and 10 instead of length.
struct Field {
    std::string name;
    char type;
    uint8_t length;
    uint8_t decimals = 0;
};

// `v` as `n` (2 or 4) little-endian bytes.
std::string Le(uint32_t v, size_t n)
{
    std::string out;
    // Any n other than 2 writes four bytes; with 2 only the low 16 bits of v are kept.
    if (n == 2)
        Append16(out, uint16_t(v));
    else
        Append32(out, v);
    return out;
}

// A table file: header, descriptors, terminator, records (each given
// without its flag byte unless it starts with "*").
std::string MakeDbf(uint8_t version, const std::vector<Field>& fields,
                    const std::vector<std::string>& records)
{
    // Starts at 1 for the flag byte in front of every record; with the one field C of length 4 the
    // record is 5 bytes wide.
    uint16_t recordLength = 1;
    for (const Field& f : fields)
        recordLength += f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : f.length;
    // Header bytes: 0 the version, 1 to 3 fixed, 4 to 7 the record count, 8 and 9 the header
    // length, 10 and 11 the record length, then 20 zeros to make 32. The header length counts 32
    // bytes per descriptor plus the terminator, so one field gives 32 + 32 + 1 = 65.
    std::string out(1, char(version));
    out += std::string("\x7a\x0c\x0f", 3) + Le(uint32_t(records.size()), 4) +
           Le(uint32_t(32 + 32 * fields.size() + 1), 2) + Le(recordLength, 2) +
           std::string(20, '\0');
    for (const Field& f : fields) {
        std::string d(32, '\0');
        // Names are cut to 11 bytes; an 11-byte name such as ELEVENCHARS fills the slot with no
        // zero after it.
        f.name.copy(d.data(), std::min<size_t>(f.name.size(), 11));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        out += d;
    }
    // The descriptor terminator, counted by the + 1 in the header length.
    out += '\x0d';
    for (const std::string& r : records) {
        // A leading star becomes the flag byte itself and marks the record deleted; other records
        // get a blank flag. Each record is then padded with blanks or cut to recordLength, so a
        // short literal still yields a whole record.
        std::string rec = r.starts_with("*") ? r : " " + r;
        rec.resize(recordLength, ' ');
        out += rec;
    }
    return out;
}

// FormatNumber gives the value right-aligned in length characters with the field's decimals, or
// nothing when that cannot be done without dropping digits left of the point: 1234.5 as 6,2 would
// be the 7 characters 1234.50, and NaN is refused.
TEST(DbfValue, NumberTextsRoundToTheFieldOrAreRefused)
{
    const struct {
        double value;
        uint8_t length, decimals;
        std::optional<std::string> text;
    } cases[] = {
        {12.5, 8, 2, "   12.50"},
        {-3.25, 6, 2, " -3.25"},
        {1.234, 6, 2, "  1.23"},          // rounded to the field's decimals
        {1234.5, 6, 2, std::nullopt},     // fewer decimals would be needed
        {12345678.9, 8, 2, std::nullopt}, // not rounded to 12345679
        {123456.7, 6, 2, std::nullopt},
        {1234567.0, 6, 0, std::nullopt}, // the integer part does not fit
        {1e300, 20, 0, std::nullopt},
        {0.0 / 0.0, 10, 2, std::nullopt},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ZdbDBFValue::FormatNumber(k.value, k.length, k.decimals), k.text) << k.value;
    // ReadNumber skips surrounding blanks, and text that is no number reads as 0 rather than
    // failing.
    EXPECT_EQ(ZdbDBFValue::ReadNumber("  -12.50 "), -12.5);
    EXPECT_EQ(ZdbDBFValue::ReadNumber("***"), 0.0);
}

TEST(DbfValue, DatesReadAsDayNumbersWithinTheCalendar)
{
    // 1900-01-01 is day 2, so day 0 falls on 1899-12-30.
    EXPECT_EQ(ZdbDBFValue::ReadDate("19980101"), 35796.0);
    EXPECT_EQ(ZdbDBFValue::ReadDate("19000101"), 2.0);
    // Refused in turn: six digits, a day past the month's end, a non-digit, all zeros and nine
    // characters.
    for (const char* bad : {"980101", "19980230", "1998010a", "00000000", "199801011"})
        EXPECT_EQ(ZdbDBFValue::ReadDate(bad), std::nullopt) << bad;
    // FormatDate drops the time of day; its range runs from -693593 (0001-01-01) to 2958465
    // (9999-12-31), one day beyond either end is refused.
    EXPECT_EQ(ZdbDBFValue::FormatDate(35796.75), "19980101");
    EXPECT_EQ(ZdbDBFValue::FormatDate(2958465), "99991231");
    EXPECT_EQ(ZdbDBFValue::FormatDate(2958466), std::nullopt); // year 10000
    EXPECT_EQ(ZdbDBFValue::FormatDate(-693593), "00010101");
    EXPECT_EQ(ZdbDBFValue::FormatDate(-693594), std::nullopt);
}

class DbfFiles : public ::testing::Test {
protected:
    // Writes bytes as t.dbf in this test's folder, replacing the one before, and opens a new
    // connection each time; the result is the engine's view of table t or, if the connection
    // fails, its error text.
    std::string Open(const std::string& bytes)
    {
        WriteFile(m_dir.File("t.dbf"), bytes);
        DbfConnection c(m_dir.Path());
        return c.Get() ? EngineView(c, "t") : c.Error();
    }
    TempDir m_dir;
};

TEST_F(DbfFiles, DamagedHeadersDoNotOpen)
{
    // One record abcd behind a blank flag; the view shows the flag as its leading blank.
    const std::string good = MakeDbf(0x03, {{"NAME", 'C', 4}}, {"abcd"});
    ASSERT_EQ(Open(good), " abcd\n");
    // Copies good and overwrites bytes from offset at, so each case damages one header field and
    // nothing else.
    const auto patched = [&](size_t at, std::string bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    // Offsets as MakeDbf writes them: 8 the header length, 10 the record length, 4 the record
    // count. A record length of 4 is one byte short of flag plus 4-byte field; 20 bytes stop
    // inside the 32-byte header and 40 inside the first descriptor; a count of 5 claims records
    // the file does not have.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 0x30", patched(0, "\x30")},
        {"header length 0", patched(8, std::string("\0\0", 2))},
        {"header length 32", patched(8, std::string("\x20\0", 2))},
        {"record length 0", patched(10, std::string("\0\0", 2))},
        {"field wider than the record", patched(10, std::string("\x04\0", 2))},
        {"short header", good.substr(0, 20)},
        {"descriptors cut off", good.substr(0, 40)},
        {"record count past the end", patched(4, "\x05")},
    };
    for (const auto& k : cases) {
        const std::string view = Open(k.bytes);
        // Each damaged file must give the format error instead of a partial view.
        EXPECT_NE(view.find("unknown format"), std::string::npos) << k.what << ": " << view;
    }
}

TEST_F(DbfFiles, RecordsDecodeFieldByField)
{
    // Names: duplicates renamed Column1, Column2; a later Column1 gets 3.
    // A header length with bytes to spare past the terminator is fine.
    using S = std::string;
    // Traced through the view: text stops at a NUL (a\0b reads a) and all-blank text is NULL; the
    // logical bytes t and ? read False and NULL, Y and T read True; a date needs eight digits of a
    // real day, so a padded 980101 and eight NULs are NULL; a number may be -1e2 but not hold a
    // NUL; type X reads NULL. The deleted record keeps its star and is listed last.
    const std::string bytes = MakeDbf(0x03,
                                      {{"NAME", 'C', 5},
                                       {"NAME", 'C', 1},
                                       {"NAME", 'L', 1},
                                       {"Column1", 'D', 8},
                                       {"ELEVENCHARS", 'N', 5, 1},
                                       {"RAW", 'X', 2}},
                                      {S("a\0b  ", 5) + "x" + "t" + "  980101" + "  2.5" + "zz",
                                       "*" + S("bc   ") + " " + "?" + "19980101" + "-1e2 " + "  ",
                                       S("     ") + " " + "Y" + S(8, '\0') + S("  \0 1", 5) + "  ",
                                       S(" d   ") + "J" + "T" + "19000101" + "     " + "  "});
    const std::string view = Open(bytes);
    EXPECT_EQ(view, " a|x|False|NULL|2.5|NULL\n"
                    " NULL|NULL|True|NULL|1|NULL\n"
                    "  d|J|True|1900-01-01|NULL|NULL\n"
                    "*bc|NULL|NULL|1998-01-01|-100|NULL\n");
    DbfConnection c(m_dir.Path());
    auto t = c.Table();
    ASSERT_TRUE(t->Open("t"));
    std::string names;
    // Column 0 is not a file field; it carries the record number read in
    // MovesFollowTheRecordNumbers, so the names start at index 1.
    for (uint16_t k = 1; k < t->DescribedColumns()->Count(); ++k)
        names += t->DescribedColumns()->GetObject(k)->GetName() + ";";
    // The second and third NAME become Column1 and Column2; the file's own Column1 then clashes
    // and becomes Column3.
    EXPECT_EQ(names, "NAME;Column1;Column2;Column3;ELEVENCHARS;RAW;");
    // Index 6 is RAW, whose type X has no engine type of its own.
    EXPECT_EQ(t->DescribedColumns()->GetObject(6)->GetType(), ZDB_TYPE_OTHER);
}

TEST_F(DbfFiles, MovesFollowTheRecordNumbers)
{
    WriteFile(m_dir.File("t.dbf"), MakeDbf(0x03, {{"N", 'C', 1}}, {"a", "b", "c"}));
    DbfConnection c(m_dir.Path());
    auto t = c.Table();
    ASSERT_TRUE(t->Open("t"));
    ASSERT_TRUE(t->Lock(ZDB_LOCK_READONLY));
    ZdbRow row(t->DescribedColumns(), true);
    // Fetches the current record and returns field N followed by the record number from column 0,
    // such as a1.
    const auto at = [&] {
        t->FetchRow(row, *t->DescribedColumns(), true);
        return row.Variable(1)->GetString() + std::to_string(row.Variable(0)->GetLong());
    };
    ASSERT_TRUE(t->SeekRow(ZDB_POS_FIRST, 0));
    EXPECT_EQ(at(), "a1");
    EXPECT_FALSE(t->SeekRow(ZDB_POS_PRIOR, -1)); // before the first: -1
    EXPECT_EQ(t->Status().eCode, ZDB_NO_DATA);
    EXPECT_FALSE(t->SeekRow(ZDB_POS_NEXT, 1)); // to 0, then count + 1
    EXPECT_TRUE(t->SeekRow(ZDB_POS_PRIOR, -1));
    EXPECT_EQ(at(), "c3");
    EXPECT_TRUE(t->SeekRow(ZDB_POS_BOOKMARK, 2));
    EXPECT_FALSE(t->SeekRow(ZDB_POS_BOOKMARK, 7)); // stays on record 2
    EXPECT_TRUE(t->SeekRow(ZDB_POS_NEXT, 1));
    EXPECT_EQ(at(), "c3");
    EXPECT_FALSE(t->SeekRow(ZDB_POS_ABSOLUTE, 0));
    // The failed absolute move left the position at 0, so a relative move of 2 lands on record 2.
    EXPECT_TRUE(t->SeekRow(ZDB_POS_RELATIVE, 2));
    EXPECT_EQ(at(), "b2");
}

// A memo file opened the way a table opens it.
class DbfMemo : public ::testing::Test {
protected:
    // Chooses .fpt for version 0xF5 and .dbt otherwise and reopens m_memo on the new file; true
    // only when both the open and the header read succeed.
    bool Open(const std::string& bytes, uint8_t version)
    {
        m_path = m_dir.File(version == 0xF5 ? "m.fpt" : "m.dbt");
        WriteFile(m_path, bytes);
        return m_memo.Open(m_path, false) && m_memo.ReadHeader(version) == ZdbDBFMemo::Result::OK;
    }
    std::string Read(uint32_t block)
    {
        ZdbDBFMemo::Value v;
        const ZdbDBFMemo::Result r = m_memo.Read(block, v);
        // Any result other than OK reads as damaged; binary values get the prefix bin: to tell
        // them from text.
        return r == ZdbDBFMemo::Result::OK ? (v.binary ? "bin:" : "") + v.data : "damaged";
    }
    // block is 0 to ask for a new place, or the block to rewrite; Write leaves in it the block the
    // data went to, which is returned.
    uint32_t Write(const std::string& data, uint32_t block, bool binary = false)
    {
        EXPECT_EQ(m_memo.Write(data, binary, block), ZdbDBFMemo::Result::OK);
        return block;
    }

    TempDir m_dir;
    std::string m_path;
    ZdbDBFMemo m_memo;
};

TEST_F(DbfMemo, StyleComesFromTheBlockSizeAndTheMarkerAtBlockOne)
{
    std::string header(512, '\0');
    // Block size 512 at header offset 20, little-endian.
    header.replace(20, 2, Le(512, 2));
    // Block 1 in dBase IV form: four marker bytes, then a length of 13 that counts its own 8
    // header bytes plus the five of hello.
    const std::string dbase4 = std::string("\xff\xff\x08\0", 4) + Le(13, 4) + "hello";
    ASSERT_TRUE(Open(header + dbase4, 0x83));
    EXPECT_EQ(m_memo.GetStyle(), ZdbDBFMemo::STYLE_DBASE4);
    EXPECT_EQ(Read(1), "hello");
    // Without the marker, block 1 is plain text ended by 0x1a, which is not part of the value.
    ASSERT_TRUE(Open(header + "plain\x1a", 0x83));
    EXPECT_EQ(m_memo.GetStyle(), ZdbDBFMemo::STYLE_DBASE3);
    EXPECT_EQ(Read(1), "plain");
    header.replace(20, 2, Le(64, 2));
    // Version 0x8B takes the block size from the header even with no block 1, here 64.
    ASSERT_TRUE(Open(header, 0x8B));
    EXPECT_EQ(m_memo.GetStyle(), ZdbDBFMemo::STYLE_DBASE4);
    EXPECT_EQ(m_memo.BlockSize(), 64u);
    // Versions without a dBase IV header read as style 0.
    ASSERT_TRUE(Open(header, 0x8E));
    EXPECT_EQ(m_memo.GetStyle(), ZdbDBFMemo::STYLE_DBASE3);
}

TEST_F(DbfMemo, DamagedBlocksAreReportedNotRead)
{
    std::string header(512, '\0');
    header.replace(20, 2, Le(512, 2));
    const std::string marker("\xff\xff\x08\0", 4);
    ASSERT_TRUE(Open(header + marker + Le(4, 4) + "x", 0x83));
    EXPECT_EQ(Read(1), "damaged"); // length below its own 8 header bytes
    ASSERT_TRUE(Open(header + marker + Le(0x7FFFFFFF, 4) + "x", 0x83));
    EXPECT_EQ(Read(1), "damaged"); // longer than the file
    EXPECT_EQ(Read(9), "damaged"); // past the end
    // The zeroed header leaves the FoxPro block size at offsets 6 and 7 at 0; either a refused
    // open or a damaged read is accepted.
    ASSERT_TRUE(Open(header + std::string("\1\0\0\1", 4) + Le(2, 4) + "hi", 0xF5) == false ||
                Read(1) == "damaged");
    std::string fox(512, '\0');
    // FoxPro keeps the block size big-endian at offsets 6 and 7: 0x40 is 64, so block 8 starts at
    // byte 512.
    fox.replace(6, 2, std::string("\0\x40", 2));
    // Block 8 claims 0x50 = 80 bytes, but only its own 8 header bytes follow.
    ASSERT_TRUE(Open(fox + std::string("\0\0\0\1", 4) + std::string("\0\0\0\x50", 4), 0xF5));
    EXPECT_EQ(Read(8), "damaged");
    fox.replace(6, 2, std::string("\0\x04", 2));
    EXPECT_FALSE(Open(fox, 0xF5)); // a block cannot hold its header
}

TEST_F(DbfMemo, Style0WritesInPlaceUpTo510Bytes)
{
    // NewFile gives an empty dBase III memo file whose first free block is 1.
    ASSERT_TRUE(Open(ZdbDBFMemo::NewFile(ZdbDBFMemo::STYLE_DBASE3), 0x83));
    EXPECT_EQ(Write("first", 0), 1u);
    // 700 bytes take blocks 2 and 3.
    EXPECT_EQ(Write(std::string(700, 'a'), 0), 2u);
    EXPECT_EQ(Write(std::string(510, 'b'), 1), 1u);
    EXPECT_EQ(Read(1), std::string(510, 'b'));
    // With blocks 2 and 3 taken, 511 bytes go to block 4 and span 4 and 5.
    EXPECT_EQ(Write(std::string(511, 'c'), 1), 4u); // appended
    EXPECT_EQ(Read(4), std::string(511, 'c'));
    EXPECT_EQ(Read(2), std::string(700, 'a'));
    const std::string file = ReadFile(m_path);
    // After blocks 4 and 5, the first four bytes hold 6, little-endian.
    EXPECT_EQ(file.substr(0, 4), Le(6, 4)); // next free block
    // This style cannot hold text containing 0x1a, nor any binary value.
    EXPECT_FALSE(m_memo.CanHold("a\x1a", false));
    EXPECT_FALSE(m_memo.CanHold(std::string("a\0b", 3), true));
}

TEST_F(DbfMemo, Style1AppendsWhatNeedsMoreBlocks)
{
    std::string header(512, '\0');
    // Next free block 2 in the first four bytes, since block 1 is in use.
    header[0] = 2;
    header.replace(20, 2, Le(512, 2));
    // Block 1 holds 400 bytes under a length of 408, its 8 header bytes included.
    ASSERT_TRUE(
        Open(header + std::string("\xff\xff\x08\0", 4) + Le(408, 4) + std::string(400, 'o'), 0x83));
    EXPECT_EQ(Write(std::string(504, 'p'), 1), 1u); // 512 bytes: one block
    EXPECT_EQ(Write(std::string(505, 'q'), 1), 2u); // 513: two blocks
    EXPECT_EQ(Read(2), std::string(505, 'q'));
    EXPECT_EQ(Read(1), std::string(504, 'p'));
    const std::string file = ReadFile(m_path);
    // The appended value lands in block 2, at 2 × 512 = 1024, with the marker and a length that
    // counts the 8 header bytes.
    EXPECT_EQ(file.substr(1024, 8), std::string("\xff\xff\x08\0", 4) + Le(513, 4));
}

TEST_F(DbfMemo, FoxProKeepsTextAndBinaryApart)
{
    // The new FoxPro file's 512-byte header spans blocks 0 to 7 of 64 bytes, so the first value
    // goes to block 8.
    ASSERT_TRUE(Open(ZdbDBFMemo::NewFile(ZdbDBFMemo::STYLE_FOXPRO), 0xF5));
    const std::string binary("\0\x1a\xff\0", 4);
    EXPECT_EQ(Write("text", 0), 8u);
    EXPECT_EQ(Write(binary, 0, true), 9u);
    EXPECT_EQ(Read(8), "text");
    EXPECT_EQ(Read(9), "bin:" + binary);
    // Each value plus its 8 header bytes fits one 64-byte block, so after blocks 8 and 9 the next
    // free block is 10.
    const std::string file = ReadFile(m_path);
    // The block header is big-endian: type 1 for text, then the length 4, then the bytes.
    EXPECT_EQ(file.substr(512, 12), std::string("\0\0\0\1\0\0\0\4text", 12));
    EXPECT_EQ(file.substr(0, 4), std::string("\0\0\0\x0a", 4)); // next free, big-endian
    // Data with NUL and 0x1a bytes is accepted as binary but not as text.
    EXPECT_TRUE(m_memo.CanHold(binary, true));
    EXPECT_FALSE(m_memo.CanHold(binary, false));
}

} // namespace
} // namespace qk::test
