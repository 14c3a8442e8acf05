// The filter dialog's state machine offscreen: which condition controls
// are enabled and visible for a stored filter, the pattern condition
// offered only for text fields, and the codes written back on OK.
#include "DocTestSink.h"

#include "docmanager/DocFilterDialog.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMoreButton.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Edit.h"

#include <gtest/gtest.h>

namespace qk::docmgr::test {
namespace {

bool Shown(const Window* w)
{
    return !w->GetQWidget()->isHidden();
}

// One letter per row control: field, condition, value (the visible one:
// T text, D date, H time, - none), then the link lists; upper case when
// enabled, lower case when disabled.
std::string State(const DocFilterDialog& dlg)
{
    std::string s;
    const auto mark = [&](char c, const Window* w) {
        s += w->IsEnabled() ? c : char(c - 'A' + 'a');
    };
    for (size_t r = 0; r < 3; ++r) {
        mark('F', dlg.GetFieldBox(r));
        mark('C', dlg.GetConditionBox(r));
        if (Shown(dlg.GetValueField(r)))
            mark('T', dlg.GetValueField(r));
        else if (Shown(dlg.GetDateField(r)))
            mark('D', dlg.GetDateField(r));
        else if (Shown(dlg.GetTimeField(r)))
            mark('H', dlg.GetTimeField(r));
        else
            s += '-';
        const int shownCount =
            Shown(dlg.GetValueField(r)) + Shown(dlg.GetDateField(r)) + Shown(dlg.GetTimeField(r));
        if (shownCount > 1)
            s += '!';
        if (r < 2)
            mark('L', dlg.GetLinkBox(r));
        s += ' ';
    }
    s.pop_back();
    return s;
}

void Choose(DocFilterDialog& dlg, ComboBox* box, uint16_t pos)
{
    box->SelectEntryPos(pos);
    dlg.SelectHdl(box); // as the user's choice does
}

TEST(DocFilterDialogTest, StoredFiltersOpenInTheirStates)
{
    ScopedSink sink;
    struct Case {
        std::array<uint16_t, 3> fields;
        std::array<int32_t, 2> links;
        std::string state; // after pressing "more"
    } cases[] = {
        // No condition: only row 1's field list, whatever the rest holds.
        {{DOC_NO_COLUMN, 5, 6}, {1, 1}, "Fctl fcdl fch"},
        // One text row; the link ends the chain.
        {{3, 5, 6}, {0, 1}, "FCTL fcdl fch"},
        // Row 2 a date (stored 5 at list position 4), row 3 a time.
        {{3, 5, 6}, {1, 2}, "FCTL FCDL FCH"},
        {{8, 12, 20}, {2, 0}, "FCDL FCHL fct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ImplDocConfig config(nullptr, "*");
        DocGroupConfig& g = config.GetWorkingGroup();
        g.conditionField = c.fields;
        g.link = c.links;
        DocFilterDialog dlg(nullptr, &config, WORKING_GROUP);
        // The condition rows start hidden, and with them every value control.
        EXPECT_FALSE(dlg.GetMore()->GetState());
        EXPECT_FALSE(Shown(dlg.GetFieldBox(0)));
        dlg.GetMore()->Click();
        EXPECT_EQ(State(dlg), c.state);
        dlg.GetMore()->Click();
        EXPECT_FALSE(Shown(dlg.GetValueField(0)) || Shown(dlg.GetDateField(1)));
        dlg.GetMore()->Click();
        EXPECT_EQ(State(dlg), c.state);
    }
}

TEST(DocFilterDialogTest, PatternConditionOnlyForTexts)
{
    ScopedSink sink;
    ImplDocConfig config(nullptr, "*");
    DocGroupConfig& g = config.GetWorkingGroup();
    g.conditionField = {3, 1, 1};
    g.conditionCode = {6, 0, 0};
    DocFilterDialog dlg(nullptr, &config, WORKING_GROUP);
    ComboBox* cond = dlg.GetConditionBox(0);
    ASSERT_EQ(cond->GetEntryCount(), 7);
    EXPECT_EQ(cond->GetSelectEntry(), "~");
    Choose(dlg, dlg.GetFieldBox(0), 5); // created (a date)
    EXPECT_EQ(cond->GetEntryCount(), 6);
    EXPECT_EQ(cond->GetSelectEntryPos(), 0);
    EXPECT_EQ(cond->GetEntryPos("~"), 0xFFFF);
    Choose(dlg, dlg.GetFieldBox(0), 9); // changed at (a time): still none
    EXPECT_EQ(cond->GetEntryCount(), 6);
    Choose(dlg, dlg.GetFieldBox(0), 7); // created by: back, at the end
    EXPECT_EQ(cond->GetEntry(6), "~");
    EXPECT_EQ(cond->GetSelectEntryPos(), 0);
    // Rows 2 and 3 count from kind 1: position 4 is kind 5, a date.
    Choose(dlg, dlg.GetLinkBox(0), 1);
    Choose(dlg, dlg.GetFieldBox(1), 4);
    EXPECT_EQ(dlg.GetConditionBox(1)->GetEntryPos("~"), 0xFFFF);
    dlg.OKHdl(nullptr);
    EXPECT_EQ(g.conditionField[0], 7);
    EXPECT_EQ(g.conditionField[1], 5);
    EXPECT_EQ(g.conditionCode[0], 0);
}

TEST(DocFilterDialogTest, OkWritesEveryRowAndTheCodes)
{
    ScopedSink sink;
    ImplDocConfig config(nullptr, "*");
    DocGroupConfig& g = config.GetWorkingGroup();
    g.titleFilter = "Report*";
    g.filePattern = "*.txt";
    g.caseSensitive = true;
    g.conditionField = {DOC_NO_COLUMN, 5, 6};
    g.conditionCode = {2, 3, 4};
    g.conditionValue = {"one", "two", "three"};
    g.conditionDate = {Date(20240101), Date(20240202), Date(20240303)};
    g.conditionTime = {Time(1010100), Time(2020200), Time(3030300)};
    g.link = {1, 2};
    g.infoTitle[2] = "Project";
    {
        // OK at once writes back what was stored, the disabled rows too.
        DocFilterDialog dlg(nullptr, &config, WORKING_GROUP);
        EXPECT_EQ(dlg.GetFieldBox(0)->GetEntry(18), "Project"); // kind 18
        EXPECT_EQ(dlg.GetFieldBox(1)->GetEntry(17), "Project");
        EXPECT_EQ(dlg.GetFieldBox(0)->GetEntry(20), "Folder");
        DocGroupConfig before;
        before = g;
        dlg.OKHdl(nullptr);
        EXPECT_EQ(dlg.GetResult(), RET_OK);
        EXPECT_EQ(g.conditionField, before.conditionField);
        EXPECT_EQ(g.conditionCode, before.conditionCode);
        EXPECT_EQ(g.conditionValue, before.conditionValue);
        EXPECT_EQ(g.conditionDate, before.conditionDate);
        EXPECT_EQ(g.conditionTime[1], before.conditionTime[1]);
        EXPECT_EQ(g.link, before.link);
        EXPECT_EQ(g.titleFilter, "Report*");
        EXPECT_EQ(g.filePattern, "*.txt");
        EXPECT_TRUE(g.caseSensitive);
    }
    // Edits: a condition on the folder (kind 20) linked to a size row.
    DocFilterDialog dlg(nullptr, &config, WORKING_GROUP);
    Choose(dlg, dlg.GetFieldBox(0), 20);
    Choose(dlg, dlg.GetConditionBox(0), 6);
    dlg.GetValueField(0)->SetText("*/letters");
    Choose(dlg, dlg.GetLinkBox(0), 2);
    Choose(dlg, dlg.GetFieldBox(1), 1); // size
    dlg.GetValueField(1)->SetText("1000");
    Choose(dlg, dlg.GetLinkBox(1), 0);
    dlg.GetPatternField(2)->SetText("Anna");
    dlg.GetCaseBox()->Check(false);
    dlg.OKHdl(nullptr);
    EXPECT_EQ(g.conditionField[0], 20);
    EXPECT_EQ(g.conditionCode[0], 6);
    EXPECT_EQ(g.conditionValue[0], "*/letters");
    EXPECT_EQ(g.conditionField[1], 2);
    EXPECT_EQ(g.conditionValue[1], "1000");
    EXPECT_EQ(g.link[0], 2);
    EXPECT_EQ(g.link[1], 0);
    EXPECT_EQ(g.authorFilter, "Anna");
    EXPECT_FALSE(g.caseSensitive);
    // Cancel leaves the group alone.
    DocFilterDialog again(nullptr, &config, WORKING_GROUP);
    again.GetPatternField(0)->SetText("changed");
    again.EndDialog(RET_CANCEL);
    EXPECT_EQ(g.titleFilter, "Report*");
}

} // namespace
} // namespace qk::docmgr::test
