// The tab list box offscreen: rows split into columns at tabs, user data,
// check buttons set by code (no handler) and by a click (handler, with the
// row), tab stops as column starts, positions behind the end ignored.
#include "platform/controls/QkTabListBox.h"

#include "platform/ui/WorkWindow.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qk {
namespace {

TEST(QkTabListBox, RowsColumnsChecksAndHandlers)
{
    WorkWindow frame(nullptr);
    QkTabListBox box(&frame);
    int a = 1, b = 2;
    box.InsertEntry("help\tmain\t3", QkTabListBox::LIST_APPEND, &a);
    EXPECT_EQ(box.InsertEntry("help\tmain\t10\t  2 KB", 0, &b), 0u);
    box.EnableCheckButton(true); // turned on after rows exist, too
    box.InsertEntry("x\ty", 99);
    ASSERT_EQ(box.GetEntryCount(), 3u);
    EXPECT_EQ(box.GetEntryText(0, 2), "10");
    EXPECT_EQ(box.GetEntryText(0, 3), "  2 KB");
    EXPECT_EQ(box.GetEntryText(1, 3), "") << "behind the row's last column";
    EXPECT_EQ(box.GetEntryData(0), &b);
    EXPECT_EQ(box.GetEntryData(1), &a);
    box.SetEntryText("a description", 1, 4);
    EXPECT_EQ(box.GetEntryText(1, 4), "a description");

    std::vector<uint32_t> heard;
    int selects = 0;
    box.SetCheckButtonHdl(Hdl([&](void*) -> long {
        heard.push_back(box.GetHdlEntryPos());
        box.SetCheckButtonState(2, true); // a handler's own changes call nothing
        return 0;
    }));
    box.SetSelectHdl(Hdl([&](void*) -> long { return ++selects; }));
    box.SetCheckButtonState(1, true);
    box.SelectEntryPos(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(selects, 0);
    EXPECT_TRUE(box.GetCheckButtonState(1));
    EXPECT_EQ(box.GetSelectEntryPos(), 1u);

    box.ClickCheckButton(0);
    EXPECT_EQ(heard, std::vector<uint32_t>{0});
    EXPECT_TRUE(box.GetCheckButtonState(0));
    EXPECT_TRUE(box.GetCheckButtonState(2));
    box.ClickCheckButton(0);
    EXPECT_FALSE(box.GetCheckButtonState(0));
    EXPECT_EQ(heard.size(), 2u);

    // Positions behind the end do nothing.
    box.RemoveEntry(3);
    box.SetCheckButtonState(7, true);
    box.ClickCheckButton(7);
    EXPECT_FALSE(box.GetCheckButtonState(7));
    EXPECT_EQ(box.GetEntryCount(), 3u);
    box.RemoveEntry(0);
    EXPECT_EQ(box.GetEntryData(0), &a);
    EXPECT_TRUE(box.GetCheckButtonState(0));
}

TEST(QkTabListBox, TabStopsAreColumnStarts)
{
    WorkWindow frame(nullptr);
    QkTabListBox box(&frame);
    box.EnableCheckButton(true);
    const long w = box.GetCheckButtonWidth();
    EXPECT_GT(w, 0);
    box.SetTabs({w + 8, w + 38, w + 138});
    box.InsertEntry("a\tb\tc");
    auto* view = static_cast<QTreeWidget*>(box.GetQWidget());
    EXPECT_EQ(view->columnWidth(0), w + 8);
    EXPECT_EQ(view->columnWidth(1), 30);
    EXPECT_EQ(view->columnWidth(2), 100);
    box.EnableCheckButton(false);
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_FALSE(box.GetCheckButtonState(0));
}

} // namespace
} // namespace qk
