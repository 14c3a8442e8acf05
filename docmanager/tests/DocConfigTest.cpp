// The group configuration: reading files, index arithmetic, saving and the
// export string.
#include "docmanager/ImplDocConfig.h"
#include "platform/tools/Config.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qk::docmgr {
namespace {

// Declaration order matters here: dir, path and config are built in that order, so the file exists
// before path is taken and path is set before Config reads it; the ImplDocConfig is made in the
// body, after noGroups is already 0.
struct Loaded {
    explicit Loaded(const std::string& ini) : path(dir.Write("dmgdump.cfg", ini)), config(path)
    {
        // The handler counts how often the constructor reports that the file held no group; a
        // default group is named "Mine" in section "General" with pattern "*.txt".
        docs = std::make_unique<ImplDocConfig>(&config, "*.txt", "Mine", "General",
                                               Link([this](void*) { return long(++noGroups); }));
    }
    qk::test::TempDir dir{"dmgcfg"};
    std::string path;
    Config config;
    int noGroups = 0;
    std::unique_ptr<ImplDocConfig> docs;
};

// ACTUALGROUP=2 is element 2, saved group 1 ("Reports"), so that group is what the working group
// holds after loading. Key 2 of [GROUPS] is empty, so "3=Lost" is never reached.
// ACCESS_FILEDELETE=off clears bit 2 and leaves 1, 4 and 8 set. The lower-case "single" and "off"
// are expected to count like their upper-case forms.
const char* const TWO_GROUPS = "[GENERAL]\nVIEWMODE=single\nACTUALGROUP=2\n"
                               "ACCESS_FILEDELETE=off\n"
                               "[GROUPS]\n0=Letters\n1=Reports\n2=\n3=Lost\n"
                               "[0]\nGROUPNAME=Letters\nSECTION=Office\nPATHS=/a;/b\nGUIS=10\n"
                               "[1]\nGROUPNAME=Reports\nSECTION=Office\nFILTERSENSITIVE=true\n"
                               "SORTCOLUMNID=3\nSORTORDER=DOWN\nFILTERFIELD0=\n";

TEST(DocConfig, ReadsGroupsGeneralKeysAndAccessBits)
{
    Loaded l(TWO_GROUPS);
    ImplDocConfig& c = *l.docs;
    EXPECT_EQ(c.GetGroupCount(), 2); // the list ends at the first empty key
    EXPECT_EQ(c.GetViewMode(), 1);   // "single" reads as SINGLE
    EXPECT_EQ(c.GetAccess(), 1 | 4 | 8);
    EXPECT_EQ(c.GetCurGroupElement(), 2);
    const DocGroupConfig& w = c.GetWorkingGroup();
    EXPECT_EQ(w.name, "Reports");
    EXPECT_FALSE(w.caseSensitive); // only "TRUE" is on
    EXPECT_EQ(w.sortColumn, 3);
    EXPECT_FALSE(w.ascending);
    EXPECT_EQ(w.conditionField[0], 1); // present but empty: 0, raised to 1
    EXPECT_EQ(l.noGroups, 0);
}

// Only the name is given, so every other field must keep a fresh DocGroupConfig's value; the
// pattern is "*" here, not the "*.txt" that Loaded hands the constructor.
TEST(DocConfig, MissingKeysKeepTheValuesOfANewGroup)
{
    Loaded l("[GROUPS]\n0=Bare\n[0]\nGROUPNAME=Bare\n");
    const DocGroupConfig& g = *l.docs->GetGroup(0);
    const DocGroupConfig fresh;
    EXPECT_EQ(g.conditionField[0], DOC_NO_COLUMN); // no "name equals ''" filter
    EXPECT_EQ(g.sortColumn, DOC_NO_COLUMN);
    EXPECT_EQ(g.columnId, fresh.columnId);
    EXPECT_EQ(g.columnWidth, fresh.columnWidth);
    EXPECT_EQ(g.filePattern, "*");
    EXPECT_EQ(g.frozenColumns, 3);
    EXPECT_EQ(g.infoTitle[2], "Info 2");
}

TEST(DocConfig, CurrentGroupFromTheFile)
{
    // Each case gives the ACTUALGROUP text, the element expected to be current, and the name the
    // working group then holds. "5" points past the three groups and falls back to element 1
    // ("A"); "0" and an empty value leave no group current.
    struct Case {
        const char* actual;
        uint16_t element;
        const char* working;
    } cases[] = {{"0", 0, ""}, {"1", 1, "A"}, {"3", 3, "C"}, {"5", 1, "A"}, {"", 0, ""}};
    for (const Case& k : cases) {
        Loaded l(
            std::string("[GENERAL]\nACTUALGROUP=") + k.actual +
            "\n[GROUPS]\n0=A\n1=B\n2=C\n[0]\nGROUPNAME=A\n[1]\nGROUPNAME=B\n[2]\nGROUPNAME=C\n");
        EXPECT_EQ(l.docs->GetCurGroupElement(), k.element) << k.actual;
        EXPECT_EQ(l.docs->GetWorkingGroup().name, k.working) << k.actual;
        // With no group current, nothing was loaded, so the working group keeps the pattern given
        // to the constructor.
        if (k.element == 0) {
            EXPECT_EQ(l.docs->GetWorkingGroup().filePattern, "*.txt");
        }
    }
}

// The file has no [GROUPS] section. The VIEWMODE=SINGLE it does have still ends as 0, the default
// group is made once, the handler runs once, and the group is written to the file at once.
TEST(DocConfig, NoGroupsMakesAndSavesADefaultGroup)
{
    Loaded l("[GENERAL]\nVIEWMODE=SINGLE\n");
    EXPECT_EQ(l.noGroups, 1);
    EXPECT_EQ(l.docs->GetViewMode(), 0);
    ASSERT_EQ(l.docs->GetGroupCount(), 1);
    EXPECT_EQ(l.docs->GetWorkingGroup().name, "Mine");
    EXPECT_EQ(l.docs->GetWorkingGroup().section, "General");
    EXPECT_EQ(l.docs->GetWorkingGroup().filePattern, "*.txt");
    // A second Config on the same path sees the default group without any explicit flush, so the
    // constructor's save must have reached the file itself. The key "FILLTERCONDITION1" is read
    // with the spelling the file uses.
    Config again(l.path);
    again.SetGroup("GROUPS");
    EXPECT_EQ(again.ReadKey("0"), "Mine");
    again.SetGroup("0");
    EXPECT_EQ(again.ReadKey("FILTERFILES"), "*.txt");
    EXPECT_EQ(again.ReadKey("FILLTERCONDITION1"), "0");
}

// Every kind of field is changed in the working group, copied into saved group 1, written and read
// back by a new ImplDocConfig; comparing the two groups' export strings covers all fields at once.
TEST(DocConfig, SaveAndReadAgainKeepsEveryField)
{
    Loaded l(TWO_GROUPS);
    DocGroupConfig& w = l.docs->GetWorkingGroup();
    w.titleFilter = "*report*";
    w.conditionField = {2, 5, 9};
    w.conditionCode = {1, 6, 3};
    w.conditionValue = {"1000", "*x*", ""};
    w.conditionDate[1] = Date(20240229);
    w.conditionTime[2] = Time(10000000);
    w.link = {1, 2};
    w.columnId[0] = 20;
    w.columnWidth[4] = 77;
    w.infoTitle[3] = "Client";
    l.docs->SetGroupByExample(1);
    l.docs->SaveConfig();
    l.docs->SaveGeneralSection();
    // Flushed before the file is read again, so that the new Config sees what SaveConfig and
    // SaveGeneralSection wrote.
    l.config.Flush();

    Config reread(l.path);
    ImplDocConfig again(&reread, "*");
    const DocGroupConfig& g = *again.GetGroup(1);
    EXPECT_EQ(g.name, "Reports");
    EXPECT_EQ(g.Export(), l.docs->GetGroup(1)->Export());
    EXPECT_EQ(again.GetCurGroupElement(), 2);
}

TEST(DocConfig, ExportString)
{
    // ACTUALGROUP=1 loads group G into the working group, so both elements export the same string.
    // VIEWMODE=MULTI exports as "[F]", and the element count is 2: the working group plus the one
    // saved group.
    Loaded l("[GENERAL]\nVIEWMODE=MULTI\nACTUALGROUP=1\n[GROUPS]\n0=G\n"
             "[0]\nGROUPNAME=G\nSECTION=S\nFILTERTITLE=t*\nFILTERDATE0=20240102\nFILTERTIME0=0\n"
             "FILTERDATE1=0\nFILTERTIME1=0\nFILTERDATE2=0\nFILTERTIME2=0\nPATHS=/d\nGUIS=1\n");
    const std::string group =
        "G;S;[t*][][][][*][F]([65535;0;;20240102;0;0;][1;0;;0;0;0;][1;0;;0;0;])65535;T;"
        "[B65535;C65535;D65535;E65535;F65535;G65535;H65535;I65535;J65535;K65535;L65535;M65535;"
        "N65535;O65535;P65535;Q65535;R65535;S65535;T65535;U65535;]3;[Info 0;Info 1;Info 2;Info "
        "3;][/d][1]";
    EXPECT_EQ(l.docs->Export(), "@DocManager[2.1][F][1][2][" + group + "}[" + group + "}!");
}

TEST(DocConfig, CurrentGroupFollowsInsertMoveAndRemove)
{
    // Order of saved groups through the test: A,B,C; after the insert New,A,B,C; after the first
    // move B,New,A,C; after the second C,B,New,A; after the removal B,New,A. Through all of this B
    // stays current.
    Loaded l("[GENERAL]\nACTUALGROUP=2\n[GROUPS]\n0=A\n1=B\n2=C\n"
             "[0]\nGROUPNAME=A\n[1]\nGROUPNAME=B\n[2]\nGROUPNAME=C\n");
    ImplDocConfig& c = *l.docs;
    auto current = [&c] { return c.GetGroup(c.GetCurGroupIndex())->name; };
    ASSERT_EQ(current(), "B");
    c.InsertGroup(0);
    c.GetGroup(0)->name = "New";
    EXPECT_EQ(current(), "B");
    EXPECT_TRUE(c.GetGroup(0)->paths.empty()); // modelled, not copied
    c.MoveGroup(2, 0);                         // B to the front
    EXPECT_EQ(current(), "B");
    c.MoveGroup(3, 0); // C before B
    EXPECT_EQ(current(), "B");
    c.RemoveGroup(0); // C goes
    EXPECT_EQ(current(), "B");
    c.SetGroupByExample(c.GetCurGroupIndex()); // writes into B, nowhere else
    // Removing the current group leaves element 0 current; the last two removals empty the list of
    // saved groups.
    c.RemoveGroup(c.GetCurGroupIndex());
    EXPECT_EQ(c.GetCurGroupElement(), 0);
    c.RemoveGroup(0);
    c.RemoveGroup(0);
    EXPECT_EQ(c.GetGroupCount(), 0);
    c.SetCurGroup(0); // no saved group: nothing to load
    EXPECT_EQ(c.GetCurGroupElement(), 0);
    EXPECT_EQ(c.GetCurGroupIndex(), WORKING_GROUP);
}

// The widths go to a section named after the group index as a number, so the working group's
// section is "65535". They are read back from the file with no flush between.
TEST(DocConfig, ColumnWidthsOfTheWorkingGroupGoToSection65535)
{
    Loaded l(TWO_GROUPS);
    l.docs->GetWorkingGroup().columnWidth[0] = 42;
    l.docs->SaveGroupColumnWidth(WORKING_GROUP);
    Config again(l.path);
    again.SetGroup("65535");
    EXPECT_EQ(again.ReadKey("COLUMNWIDTH0"), "42");
}

} // namespace
} // namespace qk::docmgr
