// The group, folder, sort and column dialogs driven offscreen: the folder
// tree over a real temporary tree, and each dialog's state machine as
// tables of steps with the values written into the group.
#include "DocTestSink.h"

#include "docmanager/DocColumnsDialog.h"
#include "docmanager/DocDirBox.h"
#include "docmanager/DocGroupsDialog.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocPathsDialog.h"
#include "docmanager/DocSortDialog.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/tools/Config.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MoreButton.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace qk::docmgr::test {
namespace {

std::vector<std::string> Entries(const ListBox& box)
{
    std::vector<std::string> out;
    for (uint16_t i = 0; i < box.GetEntryCount(); ++i)
        out.push_back(box.GetEntry(i));
    return out;
}

// A configuration file with saved groups of the given names (section
// "Office", unless the name is the default group's).
class ConfigFile {
public:
    explicit ConfigFile(const std::vector<std::string>& names, const std::string& extra = {})
    {
        std::string text = "[GENERAL]\nACTUALGROUP=1\n[GROUPS]\n";
        for (size_t i = 0; i < names.size(); ++i)
            text += std::to_string(i) + "=" + names[i] + "\n";
        for (size_t i = 0; i < names.size(); ++i) {
            // Appended piece by piece (GCC 12 warns wrongly about one long sum).
            text += "[";
            text += std::to_string(i);
            text += "]\nGROUPNAME=";
            text += names[i];
            text += "\nSECTION=Office\n";
            if (i == 0)
                text += extra;
        }
        path = dir.Write("dmgdump.cfg", text);
        config = std::make_unique<Config>(path);
        docConfig = std::make_unique<ImplDocConfig>(config.get(), "*");
    }
    qk::test::TempDir dir{"dmggroups"};
    std::string path;
    std::unique_ptr<Config> config;
    std::unique_ptr<ImplDocConfig> docConfig;
};

TEST(DocDirBoxTest, ExpandsCollapsesAndFindsFolders)
{
    qk::test::TempDir tree("dmgtree");
    for (const char* d : {"beta", "Alpha", "alpha2", "gamma ", "Alpha/inner/deep", "beta/x"}) {
        std::error_code error;
        std::filesystem::create_directories(tree.File(d), error);
        ASSERT_FALSE(error) << d;
    }
    tree.Write("Alpha/file.txt", "not a folder");

    DocDirBox box(nullptr);
    EXPECT_EQ(box.GetEntry(0), "/");
    EXPECT_EQ(box.GetSelectEntryPos(), 0);
    EXPECT_EQ(box.GetDir(0), "/");
    ASSERT_NE(box.GetEntryPos("  - tmp"), LISTBOX_ENTRY_NOTFOUND);

    box.SelectDir(tree.Path());
    const uint16_t top = box.GetSelectEntryPos();
    ASSERT_EQ(box.GetDir(top), tree.Path());
    box.ToggleDir(top);
    const size_t depth = box.GetEntry(top).find_first_not_of(' ');
    const std::string pad(depth + 2, ' ');
    // Children sorted without regard to case; the trailing blank is kept.
    EXPECT_EQ(box.GetEntry(uint16_t(top + 1)), pad + "- Alpha");
    EXPECT_EQ(box.GetEntry(uint16_t(top + 2)), pad + "- alpha2");
    EXPECT_EQ(box.GetEntry(uint16_t(top + 3)), pad + "- beta");
    EXPECT_EQ(box.GetEntry(uint16_t(top + 4)), pad + "- gamma ");
    EXPECT_EQ(box.GetDir(uint16_t(top + 4)), tree.File("gamma "));
    EXPECT_EQ(box.GetEntry(top)[depth], '+');

    // Down to a deep folder and back up: collapsing removes every deeper entry.
    const uint16_t count = box.GetEntryCount();
    box.SelectDir(tree.File("Alpha/inner/deep"));
    const uint16_t deep = box.GetSelectEntryPos();
    EXPECT_EQ(box.GetDir(deep), tree.File("Alpha/inner/deep"));
    EXPECT_EQ(box.GetEntryCount(), count + 2);
    box.SelectEntryPos(uint16_t(top + 1));
    box.DoubleClick();
    EXPECT_EQ(box.GetEntryCount(), count);
    EXPECT_EQ(box.GetEntry(uint16_t(top + 1)), pad + "- Alpha");
    // A part that is not there leaves the selection as it is; so does a
    // double click on the root.
    box.SelectDir(tree.File("Alpha/missing"));
    EXPECT_EQ(box.GetSelectEntryPos(), top + 1);
    const uint16_t before = box.GetEntryCount();
    box.SelectEntryPos(0);
    box.DoubleClick();
    EXPECT_EQ(box.GetEntryCount(), before);
}

TEST(DocPathsDialogTest, ShownFoldersFirstKeptFoldersWithTheirMarks)
{
    ScopedSink sink;
    struct Case {
        std::string paths, marks, shown, afterPaths, afterMarks;
    } cases[] = {
        {"/a;/b;/c", "101", "/a|/c", "/a;/c;/b", "110"},
        // A folder without a mark is kept, as not active.
        {"/a;/b;/c", "1", "/a", "/a;/b;/c", "100"},
        {"/a;/b", "00", "", "/a;/b", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths + " " + c.marks);
        ImplDocConfig config(nullptr, "*");
        config.GetWorkingGroup().paths = c.paths;
        config.GetWorkingGroup().pathMarks = c.marks;
        DocPathsDialog dlg(nullptr, &config, WORKING_GROUP);
        std::string shown;
        for (const std::string& e : Entries(*dlg.GetPathsBox()))
            shown += (shown.empty() ? "" : "|") + e;
        EXPECT_EQ(shown, c.shown);
        dlg.OKHdl(nullptr);
        EXPECT_EQ(dlg.GetResult(), RET_OK);
        EXPECT_EQ(config.GetWorkingGroup().paths, c.afterPaths);
        EXPECT_EQ(config.GetWorkingGroup().pathMarks, c.afterMarks);
    }
}

TEST(DocPathsDialogTest, AddRemoveAndSubfolders)
{
    ScopedSink sink;
    qk::test::TempDir tree("dmgpaths");
    ASSERT_EQ(::mkdir(tree.File("docs").c_str(), 0755), 0);
    ImplDocConfig config(nullptr, "*");
    config.GetWorkingGroup().paths = tree.File("docs") + "/*";
    config.GetWorkingGroup().pathMarks = "1";
    DocPathsDialog dlg(nullptr, &config, WORKING_GROUP);
    ListBox& paths = *dlg.GetPathsBox();
    DocDirBox& dirs = *dlg.GetDirBox();
    auto* add = dlg.GetControl<PushButton>(32);
    auto* include = dlg.GetControl<CheckBox>(28);
    EXPECT_TRUE(include->IsChecked());

    // A folder already listed (with or without the suffix) cannot be added.
    dirs.SelectDir(tree.File("docs"));
    dlg.DirectoriesHdl(&dirs);
    EXPECT_FALSE(add->IsEnabled());
    dirs.SelectDir(tree.Path());
    dlg.DirectoriesHdl(&dirs);
    ASSERT_TRUE(add->IsEnabled());
    add->Press();
    EXPECT_EQ(Entries(paths), (std::vector<std::string>{tree.File("docs") + "/*", tree.Path()}));
    EXPECT_FALSE(add->IsEnabled());
    EXPECT_FALSE(include->IsChecked());
    include->Press(); // the selected (new) folder takes the suffix
    EXPECT_EQ(paths.GetEntry(1), tree.Path() + "/*");
    paths.SelectEntryPos(0);
    dlg.PathsHdl(&paths);
    include->Press();
    EXPECT_EQ(paths.GetEntry(0), tree.File("docs"));
    dlg.GetControl<PushButton>(26)->Press(); // remove
    EXPECT_EQ(Entries(paths), std::vector<std::string>{tree.Path() + "/*"});
    dlg.GetControl<PushButton>(33)->Press(); // remove all
    EXPECT_EQ(paths.GetEntryCount(), 0);
    EXPECT_FALSE(include->IsEnabled());
    dlg.OKHdl(nullptr);
    EXPECT_EQ(config.GetWorkingGroup().paths, "");
    EXPECT_EQ(config.GetWorkingGroup().pathMarks, "");
}

TEST(DocSortDialogTest, NoSortingAndTheRememberedDirection)
{
    ScopedSink sink;
    ImplDocConfig config(nullptr, "*");
    DocGroupConfig& g = config.GetWorkingGroup();
    g.sortColumn = 3;
    g.ascending = false;
    struct Step {
        uint16_t pos;
        bool enabled, ascending, descending;
    };
    {
        DocSortDialog dlg(nullptr, &config, WORKING_GROUP);
        ASSERT_EQ(dlg.GetColumnsBox()->GetEntryCount(), 21);
        EXPECT_EQ(dlg.GetColumnsBox()->GetEntry(20), "Folder"); // kind 20
        EXPECT_EQ(dlg.GetColumnsBox()->GetEntry(3), "Title");
        EXPECT_EQ(dlg.GetColumnsBox()->GetSelectEntryPos(), 3);
        const Step steps[] = {{0, false, false, false}, {5, true, false, true}};
        for (const Step& s : steps) {
            dlg.GetColumnsBox()->SelectEntryPos(s.pos);
            dlg.EntriesHdl(dlg.GetColumnsBox());
            EXPECT_EQ(dlg.GetAscending()->IsEnabled(), s.enabled) << s.pos;
            EXPECT_EQ(dlg.GetAscending()->IsChecked(), s.ascending) << s.pos;
            EXPECT_EQ(dlg.GetDescending()->IsChecked(), s.descending) << s.pos;
        }
        dlg.GetColumnsBox()->SelectEntryPos(0);
        dlg.EntriesHdl(dlg.GetColumnsBox());
        dlg.OKHdl(nullptr);
        EXPECT_EQ(g.sortColumn, DOC_NO_COLUMN);
        EXPECT_FALSE(g.ascending); // both buttons were off
    }
    // The next dialog opens on "not sorted"; choosing a column brings back
    // the direction chosen before (descending), which lasts for the process.
    DocSortDialog dlg(nullptr, &config, WORKING_GROUP);
    EXPECT_EQ(dlg.GetColumnsBox()->GetSelectEntryPos(), 0);
    EXPECT_FALSE(dlg.GetAscending()->IsEnabled());
    dlg.GetColumnsBox()->SelectEntryPos(1);
    dlg.EntriesHdl(dlg.GetColumnsBox());
    EXPECT_TRUE(dlg.GetDescending()->IsChecked());
    dlg.GetAscending()->Check();
    dlg.OKHdl(nullptr);
    EXPECT_EQ(g.sortColumn, 1);
    EXPECT_TRUE(g.ascending);
}

TEST(DocColumnsDialogTest, OrderAndFrozenSeparator)
{
    ScopedSink sink;
    struct Case {
        uint16_t frozen;
        std::vector<std::pair<uint16_t, char>> moves; // position, 'u' or 'd'
        std::vector<uint16_t> firstIds;               // COLUMNID0.. after OK
        uint16_t frozenAfter;
    } cases[] = {
        // The separator first; one step down freezes one column.
        {0, {{0, 'd'}}, {1, 2, 3}, 1},
        // A column across the separator moves only the frozen count.
        {3, {{4, 'u'}}, {1, 2, 3, 4}, 4},
        {3, {{2, 'd'}}, {1, 2, 3, 4}, 2},
        // Two columns on one side trade places.
        {3, {{1, 'u'}}, {2, 1, 3}, 3},
        {3, {{5, 'u'}}, {1, 2, 3, 5, 4}, 3},
        {3, {{5, 'd'}, {6, 'd'}}, {1, 2, 3, 4, 6, 7, 5}, 3},
    };
    for (const Case& c : cases) {
        ImplDocConfig config(nullptr, "*");
        DocGroupConfig& g = config.GetWorkingGroup();
        g.frozenColumns = c.frozen;
        g.columnWidth[0] = 111; // width of column 1
        DocColumnsDialog dlg(nullptr, &config, WORKING_GROUP);
        ListBox& list = *dlg.GetColumnsBox();
        ASSERT_EQ(list.GetEntryCount(), 21);
        EXPECT_EQ(list.GetEntry(c.frozen), std::string(20, '-'));
        EXPECT_FALSE(dlg.GetUp()->IsEnabled());
        for (auto [pos, dir] : c.moves) {
            list.SelectEntryPos(pos);
            dlg.EntriesHdl(&list);
            (dir == 'u' ? dlg.GetUp() : dlg.GetDown())->Press();
        }
        dlg.OKHdl(nullptr);
        for (size_t i = 0; i < c.firstIds.size(); ++i)
            EXPECT_EQ(g.columnId[i], c.firstIds[i]) << "frozen " << c.frozen << " index " << i;
        EXPECT_EQ(g.frozenColumns, c.frozenAfter);
        // A width stays with its column.
        const size_t at =
            size_t(std::find(g.columnId.begin(), g.columnId.end(), 1) - g.columnId.begin());
        EXPECT_EQ(g.columnWidth[at], 111);
    }
    // The last entry cannot move down, the first not up.
    ImplDocConfig config(nullptr, "*");
    DocColumnsDialog dlg(nullptr, &config, WORKING_GROUP);
    dlg.GetColumnsBox()->SelectEntryPos(20);
    dlg.EntriesHdl(dlg.GetColumnsBox());
    EXPECT_FALSE(dlg.GetDown()->IsEnabled());
    EXPECT_TRUE(dlg.GetUp()->IsEnabled());
}

// The user types into a field: the text, the modified flag, the handler.
void Type(DocGroupsDialog& dlg, Control* field, const std::string& text)
{
    field->SetText(text);
    if (auto* e = dynamic_cast<Edit*>(field))
        e->SetModifyFlag();
    else if (auto* c = dynamic_cast<ComboBox*>(field))
        c->SetModifyFlag();
    dlg.ModifyHdl(field);
}

TEST(DocGroupsDialogTest, NewRenameAndDeleteInASortedList)
{
    ScopedSink sink;
    ConfigFile file({"Zeta", "My documents", "Alpha"});
    ImplDocConfig& config = *file.docConfig;
    DocGroupsDialog dlg(nullptr, &config);
    ListBox& list = *dlg.GetGroupsBox();
    // Sorted by name, while the configuration keeps its order.
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Alpha", "My documents", "Zeta"}));
    EXPECT_EQ(list.GetSelectEntry(), "Zeta"); // the current group
    EXPECT_FALSE(dlg.GetMore()->GetState());
    EXPECT_FALSE(dlg.GetNameField()->GetQWidget()->isHidden() == true && dlg.GetMore()->GetState());

    // The default group keeps its name, its section and its place.
    list.SelectEntry("My documents");
    dlg.GroupsHdl(&list);
    EXPECT_FALSE(dlg.GetDelete()->IsEnabled());
    EXPECT_FALSE(dlg.GetChange()->IsEnabled());
    EXPECT_FALSE(dlg.GetNameField()->IsEnabled());

    // New groups: "Group 1", then the first free number.
    dlg.GetControl<PushButton>(20)->Press();
    dlg.GetControl<PushButton>(20)->Press();
    EXPECT_EQ(config.GetGroupCount(), 5);
    EXPECT_EQ(config.GetGroup(3)->name, "Group 1");
    EXPECT_EQ(config.GetGroup(4)->name, "Group 2");
    EXPECT_EQ(config.GetGroup(4)->section, "General");
    EXPECT_EQ(list.GetSelectEntry(), "Group 2");

    // Name and section in one Change: spaces go, both land on the edited
    // group although the new name sorts it elsewhere.
    list.SelectEntry("Alpha");
    dlg.GroupsHdl(&list);
    Type(dlg, dlg.GetNameField(), " Omega  Point ");
    Type(dlg, dlg.GetSectionField(), "Arch ive");
    ASSERT_TRUE(dlg.GetChange()->IsEnabled());
    dlg.GetChange()->Press();
    EXPECT_EQ(config.GetGroup(2)->name, "OmegaPoint");
    EXPECT_EQ(config.GetGroup(2)->section, "Archive");
    EXPECT_EQ(list.GetSelectEntry(), "OmegaPoint");
    EXPECT_EQ(list.GetEntry(3), "OmegaPoint");
    EXPECT_EQ(dlg.GroupAt(3), 2);

    // Only spaces: the old name comes back, the section is not touched.
    Type(dlg, dlg.GetNameField(), "   ");
    EXPECT_FALSE(dlg.GetChange()->IsEnabled());
    Type(dlg, dlg.GetSectionField(), "Other");
    dlg.ChangeHdl(nullptr);
    EXPECT_EQ(dlg.GetNameField()->GetText(), "OmegaPoint");
    EXPECT_EQ(config.GetGroup(2)->section, "Archive");
    // Another group's name is refused.
    Type(dlg, dlg.GetNameField(), "Zeta");
    EXPECT_FALSE(dlg.GetChange()->IsEnabled());

    // Deleting through the list position deletes that group, not the
    // group with the position's index; the last entry selects the new last.
    list.SelectEntry("Zeta");
    dlg.GroupsHdl(&list);
    dlg.GetDelete()->Press();
    EXPECT_EQ(list.GetSelectEntry(), "OmegaPoint");
    std::vector<std::string> names;
    for (uint16_t i = 0; i < config.GetGroupCount(); ++i)
        names.push_back(config.GetGroup(i)->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"My documents", "OmegaPoint", "Group 1", "Group 2"}));
    for (uint16_t pos = 0; pos < list.GetEntryCount(); ++pos)
        EXPECT_EQ(config.GetGroup(dlg.GroupAt(pos))->name, list.GetEntry(pos));
    // Zeta was the current group: Close makes the selected group current.
    EXPECT_TRUE(dlg.IsTouched());
    dlg.CloseHdl(nullptr);
    EXPECT_EQ(dlg.GetResult(), RET_OK);
    EXPECT_EQ(config.GetWorkingGroup().name, "OmegaPoint");
    // Everything is in the file.
    Config again(file.path);
    again.SetGroup("GROUPS");
    EXPECT_EQ(again.ReadKey("1"), "OmegaPoint");
    EXPECT_EQ(again.ReadKey("3"), "Group 2");
}

TEST(DocGroupsDialogTest, SettingsGoToTheSelectedGroup)
{
    ScopedSink sink;
    ConfigFile file({"Zeta", "Alpha"});
    ImplDocConfig& config = *file.docConfig;
    DocGroupsDialog dlg(nullptr, &config);
    ListBox& list = *dlg.GetGroupsBox();
    list.SelectEntry("Alpha"); // position 0, group 1
    dlg.GroupsHdl(&list);
    sink->script = [](Dialog& d) {
        auto* sort = dynamic_cast<DocSortDialog*>(&d);
        ASSERT_NE(sort, nullptr);
        sort->GetColumnsBox()->SelectEntryPos(2);
        sort->OKHdl(nullptr);
    };
    dlg.RunSetting(12);
    EXPECT_EQ(config.GetGroup(1)->sortColumn, 2);
    EXPECT_NE(config.GetGroup(0)->sortColumn, 2);
    EXPECT_FALSE(dlg.IsTouched()); // Zeta is the group shown
    // OK saves and makes the selected group current.
    dlg.OKHdl(nullptr);
    EXPECT_EQ(dlg.GetResult(), RET_OK);
    EXPECT_EQ(config.GetCurGroupIndex(), 1);
    EXPECT_EQ(config.GetWorkingGroup().sortColumn, 2);
}

} // namespace
} // namespace qk::docmgr::test
