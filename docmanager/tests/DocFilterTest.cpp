// The document filter as a table of documents, group settings and verdicts.
#include "docmanager/DocFilter.h"
#include "docmanager/DocFields.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/ImplDocConfig.h"

#include <gtest/gtest.h>

#include <functional>

namespace qk::docmgr {
namespace {

// Builds the document every case starts from: its name is report.txt in folder
// /data/projects/alpha, its creator is Ann and its last editor is Bob, so a filter that only the
// editor would satisfy can be told apart from one that hits the creator.
DocInfo Doc()
{
    DocInfo d;
    d.file = DirEntry("/data/projects/alpha/report.txt");
    d.size = 1000;
    d.title = "Annual Report";
    d.topic = "Finance";
    d.createdBy = "Ann";
    d.changedBy = "Bob";
    d.keywords = "alpha,beta";
    d.createdDate = Date(20240315);
    d.createdTime = Time(10000012); // 10:00:00.12
    return d;
}

// One table row: a label printed when the expectation fails, a setter that edits a default group
// and a fresh copy of Doc(), and whether MatchesGroup must accept the document afterwards.
struct Case {
    const char* what;
    std::function<void(DocGroupConfig&, DocInfo&)> set;
    bool passes;
};

// One condition row: field, code, value.
auto Row(uint16_t field, int32_t code, const char* value)
{
    // Captures by value and writes slot 0 only, so a case can call the returned setter and then
    // fill slot 1 or change the document itself.
    return [=](DocGroupConfig& g, DocInfo&) {
        g.conditionField[0] = field;
        g.conditionCode[0] = code;
        g.conditionValue[0] = value;
    };
}

TEST(DocFilter, Table)
{
    // Keyword filters are matched against the whole string alpha,beta, with ; separating
    // alternatives: beta alone fails, while alpha* and the second alternative pass.
    const Case cases[] = {
        {"empty filter", [](DocGroupConfig&, DocInfo&) {}, true},
        {"title pattern ignoring case", [](auto& g, auto&) { g.titleFilter = "*report*"; }, true},
        {"title pattern with case",
         [](auto& g, auto&) {
             g.titleFilter = "*report*";
             // Turning on case sensitivity makes the same pattern miss the capital R of Annual
             // Report.
             g.caseSensitive = true;
         },
         false},
        {"topic pattern", [](auto& g, auto&) { g.topicFilter = "Fin?nce"; }, true},
        {"author is the creator", [](auto& g, auto&) { g.authorFilter = "Bob"; }, false},
        {"author matches the creator", [](auto& g, auto&) { g.authorFilter = "a*"; }, true},
        {"keywords alpha*", [](auto& g, auto&) { g.keywordsFilter = "alpha*"; }, true},
        {"keywords second alternative", [](auto& g, auto&) { g.keywordsFilter = "x;alpha,beta"; },
         true},
        {"keywords beta alone", [](auto& g, auto&) { g.keywordsFilter = "beta"; }, false},
        {"size >= 1000 at 1000", Row(COL_SIZE, 1, "1000"), true},
        {"size >= 1000 at 999",
         [](auto& g, auto& d) {
             Row(COL_SIZE, 1, "1000")(g, d);
             d.size = 999;
         },
         false},
        {"size pattern 1*", Row(COL_SIZE, 6, "1*"), true},
        {"size pattern 2*", Row(COL_SIZE, 6, "2*"), false},
        {"name equal", Row(COL_NAME, 0, "report.txt"), true},
        {"name less", Row(COL_NAME, 4, "s"), true},
        {"name not equal", Row(COL_NAME, 5, "report.txt"), false},
        {"directory pattern", Row(COL_DIRECTORY, 6, "*/alpha"), true},
        {"time equal drops no hundredths",
         [](auto& g, auto& d) {
             Row(COL_CREATED_TIME, 0, "")(g, d);
             // Equality compares hundredths: the document's 10:00:00.12 is not equal to
             // 10:00:00.00, while the pattern case below matches 10?00?00 with nothing after it.
             g.conditionTime[0] = Time(10000000);
         },
         false},
        {"time 9:00 before 10:00",
         [](auto& g, auto& d) {
             Row(COL_CREATED_TIME, 3, "")(g, d);
             g.conditionTime[0] = Time(9000000);
         },
         true},
        {"date less or equal",
         [](auto& g, auto& d) {
             Row(COL_CREATED_DATE, 2, "")(g, d);
             g.conditionDate[0] = Date(20240314);
         },
         false},
        {"time pattern", Row(COL_CREATED_TIME, 6, "10?00?00"), true},
        {"unknown condition code", Row(COL_TITLE, 9, "Annual Report"), false},
        {"two rows, OR, second holds",
         [](auto& g, auto& d) {
             Row(COL_NAME, 0, "x")(g, d);
             // The name row fails, so the result rests on this topic row; upper-case FINANCE still
             // matches because caseSensitive is left at its default.
             g.conditionField[1] = COL_TOPIC;
             g.conditionValue[1] = "FINANCE";
             g.link[0] = 2;
         },
         true},
        {"two rows, AND, second holds",
         [](auto& g, auto& d) {
             Row(COL_NAME, 0, "x")(g, d);
             g.conditionField[1] = COL_TOPIC;
             g.conditionValue[1] = "Finance";
             g.link[0] = 1;
         },
         false},
        {"row 1 unused when link 0 is 0",
         [](auto& g, auto& d) {
             // With link[0] left at 0 the failing topic row is never read, so the passing name row
             // alone decides.
             Row(COL_NAME, 0, "report.txt")(g, d);
             g.conditionField[1] = COL_TOPIC;
             g.conditionValue[1] = "nothing";
         },
         true},
    };
    // Every case starts from a fresh group and document, so no setting carries over between rows.
    for (const Case& k : cases) {
        DocGroupConfig g;
        DocInfo d = Doc();
        k.set(g, d);
        EXPECT_EQ(MatchesGroup(d, g), k.passes) << k.what;
    }
}

TEST(DocFilter, ThreeRowsAndBindsTighterThanOr)
{
    // Rows: r0 = title is "x" (false), r1 = topic is Finance (true), r2 = name is "y" (false).
    struct Links {
        int32_t l0, l1;
        bool passes;
    } table[] = {{1, 1, false}, {1, 2, false}, {2, 1, false}, {2, 2, true}};
    for (const Links& k : table) {
        DocGroupConfig g;
        g.conditionField = {COL_TITLE, COL_TOPIC, COL_NAME};
        g.conditionValue = {"x", "Finance", "y"};
        g.caseSensitive = true;
        // Link 1 joins with AND and link 2 with OR, as the table shows: only the all-OR pair lets
        // the true r1 through.
        g.link = {k.l0, k.l1};
        EXPECT_EQ(MatchesGroup(Doc(), g), k.passes) << k.l0 << "," << k.l1;
    }
    // (r0 AND r1) OR r2 with only r2 true passes; r0 OR (r1 AND r2) with only r0 true passes.
    DocGroupConfig g;
    g.conditionField = {COL_TITLE, COL_TOPIC, COL_NAME};
    g.conditionValue = {"x", "y", "report.txt"};
    g.link = {1, 2};
    EXPECT_TRUE(MatchesGroup(Doc(), g));
    g.conditionValue = {"Annual Report", "y", "z"};
    // Read left to right, (r0 OR r1) AND r2 would fail, so passing shows AND taking r1 and r2
    // first.
    g.link = {2, 1};
    EXPECT_TRUE(MatchesGroup(Doc(), g));
}

TEST(DocFilter, MatchesReadsTheWorkingGroup)
{
    // No configuration file is behind this config; Matches reports 1 or 0 from the working group.
    ImplDocConfig config(nullptr, "*");
    EXPECT_EQ(Matches(Doc(), config), 1);
    // The change to the working group is seen by the next call without any save step.
    config.GetWorkingGroup().titleFilter = "nothing";
    EXPECT_EQ(Matches(Doc(), config), 0);
}

} // namespace
} // namespace qk::docmgr
