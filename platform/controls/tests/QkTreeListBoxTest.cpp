// The tree list box offscreen: entries and their order, children made once
// on demand, state images, selection by code and by the user, in-place
// editing kept, refused and cancelled, removal with children.
#include "platform/controls/QkTreeListBox.h"

#include "platform/ui/WorkWindow.h"

#include <QTreeView>
#include <gtest/gtest.h>

namespace qk {
namespace {

// Counts the callbacks QkTreeListBox makes. Children are made only in RequestingChilds: two per
// parent, named after it with ".0" and ".1".
class RecordingTree : public QkTreeListBox {
public:
    using QkTreeListBox::QkTreeListBox;
    void RequestingChilds(QkLBoxEntry* parent) override
    {
        ++requests;
        // Each child is inserted with the last flag true, as the root is, so a child can be opened
        // in turn; the view test below relies on it.
        for (int i = 0; i < 2; ++i)
            InsertEntry(GetEntryText(parent) + "." + std::to_string(i), Image(), Image(), parent,
                        true);
    }
    void SelectHdl() override { ++selects; }
    // Only entries whose user data is 7 may be edited.
    bool EditingEntry(QkLBoxEntry* entry) override { return entry->GetUserData() == 7; }
    bool EditedEntry(QkLBoxEntry*, const String& text) override
    {
        // Every text that reaches the callback is recorded, refused or not; "refused" is turned
        // down and the old text stays.
        edits.push_back(text);
        return text != "refused";
    }
    int requests = 0, selects = 0;
    std::vector<std::string> edits;
};

Image Square(Qt::GlobalColor colour)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(colour);
    return Image(img);
}

// Sizes and shows both windows so that rows get on-screen rectangles that indexAt can find.
class TreeListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.SetSizePixel(Size(300, 300));
        tree.SetSizePixel(Size(300, 300));
        tree.Show();
        frame.Show();
    }
    WorkWindow frame{nullptr};
    RecordingTree tree{&frame};
};

TEST_F(TreeListBox, ChildrenAreMadeOnceWhenFirstOpened)
{
    // The true flag marks root as able to open though it has no children yet. The position 0 given
    // for "first" below puts it ahead of root and leaf.
    QkLBoxEntry* root = tree.InsertEntry("root", Square(Qt::red), Square(Qt::blue), nullptr, true);
    QkLBoxEntry* leaf = tree.InsertEntry("leaf", Image(), Image());
    tree.InsertEntry("first", Image(), Image(), nullptr, false, 0);
    EXPECT_EQ(tree.GetEntryText(tree.First()), "first");
    EXPECT_EQ(tree.NextSibling(tree.First()), root);
    EXPECT_EQ(tree.GetChildCount(root), 0u);
    EXPECT_EQ(tree.requests, 0);

    EXPECT_TRUE(tree.Expand(root));
    EXPECT_TRUE(tree.IsExpanded(root));
    ASSERT_EQ(tree.GetChildCount(root), 2u);
    EXPECT_EQ(tree.GetEntryText(tree.FirstChild(root)), "root.0");
    EXPECT_EQ(tree.GetParent(tree.FirstChild(root)), root);
    tree.Collapse(root);
    EXPECT_FALSE(tree.IsExpanded(root));
    tree.Expand(root);
    // Collapsing and opening again reuse the children made the first time.
    EXPECT_EQ(tree.requests, 1); // never twice
    // first, root, leaf, root.0 and root.1.
    EXPECT_EQ(tree.GetEntryCount(), 5u);
    // An entry without children cannot open.
    EXPECT_FALSE(tree.Expand(leaf));

    // Opening through the view asks too.
    QkLBoxEntry* child = tree.FirstChild(root);
    auto* view = static_cast<QTreeView*>(tree.GetQWidget());
    // The index is found by position; 2 pixels inside the entry's rectangle lands on its row.
    const QModelIndex index = view->indexAt(
        QPoint(tree.GetEntryRectPixel(child).left + 2, tree.GetEntryRectPixel(child).top + 2));
    ASSERT_TRUE(index.isValid());
    view->expand(index);
    EXPECT_EQ(tree.requests, 2);
    EXPECT_EQ(tree.GetChildCount(child), 2u);

    // Removing an entry takes its children with it.
    tree.RemoveEntry(root);
    // root goes with root.0, root.1 and root.0's two children, leaving first and leaf.
    EXPECT_EQ(tree.GetEntryCount(), 2u);
    tree.Clear();
    EXPECT_EQ(tree.GetEntryCount(), 0u);
    EXPECT_EQ(tree.First(), nullptr);
}

TEST_F(TreeListBox, SelectionByCodeCallsNoHandler)
{
    QkLBoxEntry* a = tree.InsertEntry("a", Image(), Image());
    QkLBoxEntry* b = tree.InsertEntry("b", Image(), Image());
    tree.Select(b);
    EXPECT_TRUE(tree.IsSelected(b));
    EXPECT_EQ(tree.FirstSelected(), b);
    // Select by code calls no SelectHdl.
    EXPECT_EQ(tree.selects, 0);
    tree.Select(b, false);
    EXPECT_EQ(tree.FirstSelected(), nullptr);
    // The user's move does.
    auto* view = static_cast<QTreeView*>(tree.GetQWidget());
    const Rectangle r = tree.GetEntryRectPixel(a);
    // setCurrentIndex counts as the user's move: SelectHdl runs once and a becomes the current
    // entry.
    view->setCurrentIndex(view->indexAt(QPoint(int(r.left) + 2, int(r.top) + 2)));
    EXPECT_EQ(tree.selects, 1);
    EXPECT_EQ(tree.GetCurEntry(), a);
    EXPECT_EQ(tree.GetEntry(Point(r.left + 2, r.top + 2)), a);
}

TEST_F(TreeListBox, InPlaceEditingIsKeptRefusedOrCancelled)
{
    QkLBoxEntry* editable = tree.InsertEntry("mark", Square(Qt::red), Square(Qt::red));
    editable->SetUserData(7);
    QkLBoxEntry* fixed = tree.InsertEntry("fixed", Image(), Image());

    // EditEntry does nothing until in-place editing is enabled.
    tree.EditEntry(editable); // not enabled yet
    EXPECT_FALSE(tree.IsEditingActive());
    tree.EnableInplaceEditing(true);
    tree.EditEntry(fixed); // EditingEntry says no
    EXPECT_FALSE(tree.IsEditingActive());

    const struct {
        const char* typed;
        bool cancel;
        const char* shown;
    } cases[] = {{"renamed", false, "renamed"},
                 {"refused", false, "renamed"},
                 {"dropped", true, "renamed"},
                 {"", false, ""}};
    size_t calls = 0;
    for (const auto& c : cases) {
        tree.EditEntry(editable);
        ASSERT_TRUE(tree.IsEditingActive()) << c.typed;
        tree.SetEditText(c.typed);
        tree.EndEditing(c.cancel);
        EXPECT_FALSE(tree.IsEditingActive());
        EXPECT_EQ(tree.GetEntryText(editable), c.shown) << c.typed;
        // Every edit ended without cancel reaches EditedEntry, whether it is kept or refused.
        if (!c.cancel)
            ++calls;
        EXPECT_EQ(tree.edits.size(), calls) << c.typed;
    }
    // Text set by code is no edit.
    tree.SetEntryText(editable, "by code");
    EXPECT_EQ(tree.edits.size(), calls);
    EXPECT_EQ(tree.GetEntryText(editable), "by code");
}

} // namespace
} // namespace qk
