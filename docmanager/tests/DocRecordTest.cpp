// The cache record's fields: dates, times and texts at their limits.
#include "docmanager/DocRecord.h"

#include <gtest/gtest.h>

namespace qk::docmgr {
namespace {

TEST(DocRecord, DatesRoundTripOrRefuseTheRecord)
{
    struct Case {
        uint32_t date;
        bool kept;
    } cases[] = {{0, true},         {19000101, true},  {20240229, true}, {21551231, true},
                 {18991231, false}, {21560101, false}, {99991231, false}};
    for (const Case& k : cases) {
        uint8_t f[3];
        ASSERT_EQ(DocRecord::WriteDate(f, Date(k.date)), k.kept) << k.date;
        if (k.kept) {
            EXPECT_EQ(DocRecord::ReadDate(f).GetDate(), k.date);
        }
        DocInfo doc;
        doc.file = DirEntry("/x/a.txt");
        doc.changedDate = Date(k.date);
        EXPECT_EQ(DocRecord::Make(doc).has_value(), k.kept) << k.date;
    }
}

TEST(DocRecord, TimesKeepSecondsOnly)
{
    uint8_t f[3];
    ASSERT_TRUE(DocRecord::WriteTime(f, Time(23595999)));
    EXPECT_EQ(DocRecord::ReadTime(f).GetTime(), 23595900u);
}

TEST(DocRecord, TextsAreCutAtCharacterBoundaries)
{
    uint8_t f[5];
    DocRecord::WriteString(f, 5, "ab\xC3\xA4\xC3\xB6"); // "abäö": 6 bytes
    EXPECT_EQ(DocRecord::ReadString(f, 5), "ab\xC3\xA4");
    EXPECT_EQ(f[4], ' ');

    DocInfo doc;
    doc.file =
        DirEntry("/x/" + std::string(11, 'a') + std::string("\xC3\xA4") + std::string(20, 'b'));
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
    EXPECT_EQ(DocRecord::Read(*rec).description, "one two");
}

} // namespace
} // namespace qk::docmgr
