// The menu button, image button, number, date and time fields as dialog
// layouts make them: ranges held, menus run through the sink, values
// round-tripped.
#include "platform/resources/ResMgr.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpinField.h"

#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qk;

namespace {

// Answers only popup menus, with a fixed item id, and counts how often a menu was opened; every
// other interaction gets a null answer.
class MenuAnswer : public InteractionSink {
public:
    // The item id to return; 0 stands for a menu that was dismissed.
    uint16_t answer = 0;
    int opened = 0;
    short ExecuteDialog(Dialog&) override { return 0; }
    short ExecuteMessBox(MessBox&) override { return 0; }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    uint16_t ExecutePopupMenu(PopupMenu&, Window*, Point) override
    {
        ++opened;
        return answer;
    }
};

class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QK_RES_PATH", "tests/data", 1);
        mgr = ResMgr::CreateResMgr("uitest", 1033, &err);
        ASSERT_TRUE(mgr) << err;
        auto s = std::make_unique<MenuAnswer>();
        sink = s.get();
        InteractionSink::Set(std::move(s));
        // Built after the sink is installed; dialog 102 supplies every control these tests use.
        dlg = std::make_unique<Dialog>(nullptr, *mgr, 102);
        ASSERT_TRUE(dlg->IsValid()) << dlg->GetError();
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the sink and the resource manager it was built with
        // still exist.
        dlg.reset();
        InteractionSink::Set(nullptr);
    }
    String err;
    std::unique_ptr<ResMgr> mgr;
    MenuAnswer* sink = nullptr;
    std::unique_ptr<Dialog> dlg;
};

TEST_F(FieldsTest, NumberFieldsKeepTheirRange)
{
    auto* num = dlg->GetControl<NumericField>(3);
    ASSERT_TRUE(num);
    // The range is 10 to 20: the resource's 50 is clamped down to 20, and the 3 below is raised to
    // 10.
    EXPECT_EQ(num->GetValue(), 20); // 50 is above the maximum
    num->SetValue(3);
    EXPECT_EQ(num->GetValue(), 10);
    num->SetMax(15);
    num->SetValue(99);
    // Lowering the maximum to 15 clamps later values, so 99 becomes 15.
    EXPECT_EQ(num->GetValue(), 15);
    int modified = 0;
    num->SetModifyHdl(Link([&](void*) { return long(++modified); }));
    // A change through the Qt widget counts as the user's and calls the modify handler once,
    // taking 15 down to 14.
    static_cast<QSpinBox*>(num->GetQWidget())->stepDown(); // as the down button does
    EXPECT_EQ(num->GetValue(), 14);
    EXPECT_EQ(modified, 1);
    num->SetValue(12); // set by code: no modify call
    EXPECT_EQ(modified, 1);
    auto* spin = dlg->GetControl<SpinField>(4);
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->GetValue(), 7);
    EXPECT_EQ(spin->GetText(), "7");
}

TEST_F(FieldsTest, MenuButtonRunsItsMenuAndReportsTheItem)
{
    auto* button = dlg->GetControl<MenuButton>(1);
    ASSERT_TRUE(button);
    PopupMenu menu(*mgr, 200);
    button->SetPopupMenu(&menu);
    int selected = 0;
    button->SetSelectHdl(Link([&](void*) { return long(++selected); }));
    // The sink answers with the first item's id, as a user who picks that item would.
    sink->answer = menu.GetItemId(0);
    button->Press();
    EXPECT_EQ(sink->opened, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(button->GetCurItemId(), menu.GetItemId(0));
    sink->answer = 0; // dismissed
    button->Press();
    EXPECT_EQ(selected, 1);
    // A dismissal sets the current item to 0 and does not call the select handler.
    EXPECT_EQ(button->GetCurItemId(), 0);
}

TEST_F(FieldsTest, ImageButtonShowsItsPicture)
{
    auto* button = dlg->GetControl<ImageButton>(2);
    ASSERT_TRUE(button);
    // The picture is loaded from the resource into the Qt button's icon.
    EXPECT_FALSE(static_cast<QPushButton*>(button->GetQWidget())->icon().isNull());
    EXPECT_EQ(button->GetText(), "Tool");
}

TEST_F(FieldsTest, DateAndTimeRoundTrip)
{
    auto* date = dlg->GetControl<DateField>(5);
    auto* time = dlg->GetControl<TimeField>(6);
    ASSERT_TRUE(date && time);
    // Dates are yyyymmdd numbers, and this one is a leap day.
    date->SetDate(Date(20240229));
    EXPECT_EQ(date->GetDate().GetDate(), 20240229u);
    // 2023 has no 29 February, so the invalid date is rejected and the old value stays.
    date->SetDate(Date(20230229)); // no such day: unchanged
    EXPECT_EQ(date->GetDate().GetDate(), 20240229u);
    date->SetMin(Date(20240301));
    // Raising the minimum above the current date moves the date up to that minimum.
    EXPECT_EQ(date->GetDate().GetDate(), 20240301u);
    // Times are hhmmss followed by hundredths, so 13:05:45.99 comes back as 13:05:45.00.
    time->SetTime(Time(13054599));
    EXPECT_EQ(time->GetTime().GetTime(), 13054500u); // hundredths dropped
}

} // namespace
