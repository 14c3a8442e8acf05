// The browse box over a list of words: selection in both modes, row
// notifications, column geometry, sizing by the mouse and painting.
#include "platform/controls/browse/BrowseBox.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

namespace qk {
namespace {

class WordBox : public BrowseBox {
public:
    // Builds a 300 by 200 box whose three columns are 100, 60 and 400 pixels wide, 560 in all, so
    // the box can scroll across. Only column 1 is frozen, at 0..99; columns 2 and 3 scroll behind
    // it.
    explicit WordBox(uint16_t mode) : BrowseBox(nullptr, 0, mode)
    {
        SetSizePixel(Size(300, 200));
        InsertDataColumn(1, "Word", 100);
        InsertDataColumn(2, "Length", 60);
        InsertDataColumn(3, "Wide", 400);
        FreezeColumn(1);
    }
    long GetRowCount() const override { return long(words.size()); }
    // Remembers the row for the following PaintField calls and answers false past the last word.
    bool SeekRow(long row) override
    {
        current = row;
        return row < GetRowCount();
    }
    // Column 1 gets the word and any other column its length, and each call counts one painted
    // cell.
    void PaintField(OutputDevice& dev, const Rectangle& r, uint16_t id) override
    {
        const std::string& w = words[size_t(current)];
        dev.DrawText(r.TopLeft(), id == 1 ? w : std::to_string(w.size()));
        ++painted;
    }
    void Select() override { ++selects; }
    void ColumnResized(uint16_t id) override { resized.push_back(id); }
    // Pushes the word first, then reports its index, size minus one, as one inserted row.
    void Add(const std::string& w)
    {
        words.push_back(w);
        RowInserted(long(words.size()) - 1);
    }
    // Collects the selection in ascending order by walking the box's iterator until
    // BROWSER_ENDOFSELECTION.
    std::vector<long> Selected()
    {
        std::vector<long> rows;
        for (long r = FirstSelectedRow(); r != BROWSER_ENDOFSELECTION; r = NextSelectedRow())
            rows.push_back(r);
        return rows;
    }

    std::vector<std::string> words;
    long current = -1;
    int painted = 0, selects = 0;
    std::vector<uint16_t> resized;
};

// A left-button event at (x, y); the sizing test also passes it to MouseMove.
MouseEvent Click(long x, long y, uint16_t modifiers = 0, uint16_t clicks = 1)
{
    return MouseEvent(Point(x, y), clicks, MOUSE_LEFT, modifiers);
}

TEST(BrowseBox, SelectionFollowsModeClicksAndRowChanges)
{
    WordBox box(BROWSER_MULTISELECT);
    for (const char* w : {"alpha", "beta", "gamma", "delta", "epsilon"})
        box.Add(w);
    // y0 is one pixel below the header, so y0 + k * h lands in row k while row 0 is the top row.
    const long y0 = box.GetTitleHeight() + 1, h = box.GetDataRowHeight();
    box.MouseButtonDown(Click(10, y0 + h));               // row 1
    box.MouseButtonDown(Click(10, y0 + 3 * h, KEY_MOD1)); // + row 3
    EXPECT_EQ(box.Selected(), (std::vector<long>{1, 3}));
    // The anchor is row 3, set by the Mod1 click, so Shift replaces {1, 3} with 3..4.
    box.MouseButtonDown(Click(10, y0 + 4 * h, KEY_SHIFT)); // 3..4 from the anchor
    EXPECT_EQ(box.Selected(), (std::vector<long>{3, 4}));

    box.words.erase(box.words.begin());
    // Removing row 0 moves {3, 4} to {2, 3}; removing row 2 then drops that selection and moves 3
    // to 2.
    box.RowRemoved(0); // selections move up with their rows
    EXPECT_EQ(box.Selected(), (std::vector<long>{2, 3}));
    box.words.erase(box.words.begin() + 2);
    box.RowRemoved(2);
    EXPECT_EQ(box.Selected(), (std::vector<long>{2}));
    box.words.insert(box.words.begin(), "zero");
    box.RowInserted(0);
    EXPECT_EQ(box.Selected(), (std::vector<long>{3}));

    // In multiselect mode this adds row 0 to {3}; switching to single mode leaves one row
    // selected.
    box.SelectRow(0);
    box.SetSelectionMode(BROWSER_SINGLESELECT);
    EXPECT_EQ(box.GetSelectRowCount(), 1);
    // In single mode Mod1 does not add to the selection, so only row 2 remains.
    box.MouseButtonDown(Click(10, y0 + 2 * h, KEY_MOD1));
    EXPECT_EQ(box.Selected(), (std::vector<long>{2}));
    // Only four words are left here, so row 20 is below the last row.
    box.MouseButtonDown(Click(10, y0 + 20 * h)); // below the rows: nothing changes
    EXPECT_EQ(box.Selected(), (std::vector<long>{2}));
    EXPECT_GT(box.selects, 0);
}

TEST(BrowseBox, ColumnsScrollBehindTheFrozenOnesAndSizeByMouse)
{
    WordBox box(BROWSER_MULTISELECT);
    box.Add("word");
    EXPECT_EQ(box.GetColumnAtXPosPixel(50), 1);
    EXPECT_EQ(box.GetColumnAtXPosPixel(120), 2);
    box.KeyInput(KeyEvent(0, KeyCode(KEY_RIGHT)));
    box.KeyInput(KeyEvent(0, KeyCode(KEY_RIGHT))); // 32 pixels across
    EXPECT_EQ(box.GetColumnAtXPosPixel(50), 1);    // frozen stays
    // After 32 pixels, Length spans 68..127, Wide starts at 128, and 100 + 60 - 32 gives the same
    // left edge below.
    EXPECT_EQ(box.GetColumnAtXPosPixel(120), 2);   // "Length" now 68..127, half behind
    EXPECT_EQ(box.GetColumnAtXPosPixel(140), 3);
    EXPECT_EQ(box.GetFieldRectPixel(0, 3).left, 100 + 60 - 32);

    const long edge = 100; // right edge of the frozen column
    // Pressing on the frozen column's right edge and dragging 40 pixels widens it from 100 to 140.
    // ColumnResized reports id 1 once.
    box.MouseButtonDown(Click(edge, 5));
    box.MouseMove(Click(edge + 40, 5));
    box.MouseButtonUp(Click(edge + 40, 5));
    EXPECT_EQ(box.GetColumnWidth(1), 140);
    EXPECT_EQ(box.resized, std::vector<uint16_t>{1});

    box.RemoveColumns();
    EXPECT_EQ(box.ColCount(), 0);
    EXPECT_EQ(box.GetColumnAtXPosPixel(50), BROWSER_INVALIDID);
}

TEST(BrowseBox, PaintsOnlyWhileUpdating)
{
    WordBox box(BROWSER_MULTISELECT);
    box.Show();
    box.SetUpdateMode(false);
    for (int i = 0; i < 50; ++i)
        box.Add(std::string(1, 'w').append(std::to_string(i)));
    box.Update();
    EXPECT_EQ(box.painted, 0);
    box.SelectRow(0);
    box.SetUpdateMode(true);
    box.Update();
    // Only visible rows are painted, and a selected row is highlighted.
    EXPECT_GT(box.painted, 0);
    // Counts the rows from the top row down to the one under the bottom edge. Each row has at most
    // three cells, which bounds the painted count.
    const long visible = box.GetRowAtYPosPixel(200) - box.GetTopRow() + 1;
    EXPECT_LT(visible, 50);
    EXPECT_LE(box.painted, 3 * visible);
    const QImage& img = box.GetBackingStore();
    // x = 60 lies in the frozen Word column, halfway down row 0, which was selected before
    // updating resumed.
    const QColor c = img.pixelColor(60, int(box.GetTitleHeight() + box.GetDataRowHeight() / 2));
    EXPECT_LT(c.red(), 120);
    EXPECT_GT(c.blue(), 120);
}

} // namespace
} // namespace qk
