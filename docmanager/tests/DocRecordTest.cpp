// The cache record's fields: dates, times and texts at their limits.
#include "docmanager/DocRecord.h"

#include <gtest/gtest.h>

namespace qk::docmgr {
namespace {

// Each case is a date as YYYYMMDD and whether the three-byte date field accepts it; the accepted
// ones run from 19000101 to 21551231 plus 0 for not known, and the day just outside each end is
// refused.
TEST(DocRecord, DatesRoundTripOrRefuseTheRecord)
{
    struct Case {
        uint32_t date;
        bool kept;
    } cases[] = {{0, true},         {19000101, true},  {20240229, true}, {21551231, true},
                 {18991231, false}, {21560101, false}, {99991231, false}};
    for (const Case& k : cases) {
        uint8_t f[3];
        // The written field is read back only when the write succeeded, since a refused date
        // leaves no field to compare.
        ASSERT_EQ(DocRecord::WriteDate(f, Date(k.date)), k.kept) << k.date;
        if (k.kept) {
            EXPECT_EQ(DocRecord::ReadDate(f).GetDate(), k.date);
        }
        DocInfo doc;
        doc.file = DirEntry("/x/a.txt");
        doc.changedDate = Date(k.date);
        // A refused changed date makes Make refuse the whole record, so such a document gets no
        // record at all.
        EXPECT_EQ(DocRecord::Make(doc).has_value(), k.kept) << k.date;
    }
}

// Every field a record can hold reads as something that writes again: a
// real date or time, else not known.
TEST(DocRecord, WhatIsReadCanBeWritten)
{
    struct Case {
        // Each raw field is paired with what ReadDate yields; fields that name no real day read as
        // 0.
        uint8_t field[3];
        uint32_t date; // as read
    } dates[] = {{{0, 0, 0}, 0},     {{1, 1, 0}, 19000101},    {{31, 12, 255}, 21551231},
                 {{0, 5, 100}, 0},   {{1, 0, 100}, 0},         {{1, 13, 100}, 0},
                 {{31, 4, 100}, 0},  {{29, 2, 124}, 20240229}, {{29, 2, 123}, 0},
                 {{130, 0, 100}, 0}, {{255, 255, 255}, 0}};
    for (const Case& k : dates) {
        const Date d = DocRecord::ReadDate(k.field);
        EXPECT_EQ(d.GetDate(), k.date) << int(k.field[0]) << "." << int(k.field[1]);
        uint8_t out[3];
        // Whatever ReadDate returns, a real date or 0, WriteDate must take, so a record read from
        // disk can be written back.
        EXPECT_TRUE(DocRecord::WriteDate(out, d));
    }
    // Dates with day 0, month 13 or 29 February of a non-leap year are refused on write.
    for (const uint32_t bad : {20240500u, 20241301u, 20230229u})
        EXPECT_FALSE(DocRecord::WriteDate(std::array<uint8_t, 3>{}.data(), Date(bad))) << bad;

    // Fields with hours, minutes or seconds out of range still read as some time that writes and
    // reads back unchanged.
    const uint8_t times[][3] = {{0, 0, 0}, {23, 59, 59}, {255, 59, 59}, {255, 60, 0}, {1, 2, 99}};
    for (const auto& f : times) {
        const Time t = DocRecord::ReadTime(f);
        uint8_t out[3];
        EXPECT_TRUE(DocRecord::WriteTime(out, t)) << int(f[0]) << ":" << int(f[1]);
        EXPECT_EQ(DocRecord::ReadTime(out).GetTime(), t.GetTime());
    }
}

TEST(DocRecord, TimesKeepSecondsOnly)
{
    uint8_t f[3];
    // 23595999 carries hundredths in its last two digits; the field keeps whole seconds, so
    // 23595900 comes back.
    ASSERT_TRUE(DocRecord::WriteTime(f, Time(23595999)));
    EXPECT_EQ(DocRecord::ReadTime(f).GetTime(), 23595900u);
}

TEST(DocRecord, TextsAreCutAtCharacterBoundaries)
{
    uint8_t f[5];
    // A 5-byte cut would split the two-byte "ö", so only the 4 bytes up to "ä" are stored.
    DocRecord::WriteString(f, 5, "ab\xC3\xA4\xC3\xB6"); // "abäö": 6 bytes
    EXPECT_EQ(DocRecord::ReadString(f, 5), "ab\xC3\xA4");
    // The byte left over is padded with a blank, which ReadString does not return.
    EXPECT_EQ(f[4], ' ');

    DocInfo doc;
    doc.file =
        DirEntry("/x/" + std::string(11, 'a') + std::string("\xC3\xA4") + std::string(20, 'b'));
    // Names are refused rather than cut: 3 + 30 + 2 = 33 bytes is refused, while the 32-byte name
    // below is kept whole.
    EXPECT_FALSE(DocRecord::Make(doc).has_value()); // 33 bytes of name: not kept
    doc.file =
        DirEntry("/x/" + std::string(10, 'a') + std::string("\xC3\xA4") + std::string(20, 'b'));
    const auto rec = DocRecord::Make(doc);
    ASSERT_TRUE(rec);
    EXPECT_EQ(DocRecord::ReadName(*rec), doc.file.GetName());
}

TEST(DocRecord, ControlCharactersInTheDescriptionBecomeBlanks)
{
    DocInfo doc;
    doc.file = DirEntry("/x/a.txt");
    doc.description = "one\rtwo\n";
    const auto rec = DocRecord::Make(doc);
    ASSERT_TRUE(rec);
    // "\r" becomes the blank between the words; the blank from the trailing "\n" is not in what is
    // read back.
    EXPECT_EQ(DocRecord::Read(*rec).description, "one two");
}

} // namespace
} // namespace qk::docmgr
