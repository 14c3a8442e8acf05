// Tests of the resource manager against the fixture files in tests/data.
#include "platform/resources/ResMgr.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace qk;

namespace {

// QK_TEST_SRC_DIR is joined to the literal at compile time, so the fixture folder is fixed by the
// build and not by the working directory.
String DataDir()
{
    return String(QK_TEST_SRC_DIR "/tests/data");
}

// Points QK_RES_PATH at the fixture folder for each test, so CreateResMgr looks for files there.
// It is removed again afterwards, so tests outside this fixture search the default places.
class ResMgrTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("QK_RES_PATH", DataDir().c_str(), 1); }
    void TearDown() override { ::unsetenv("QK_RES_PATH"); }

    // Uses EXPECT_TRUE and not ASSERT_TRUE because gtest's ASSERT macros only work in functions
    // returning void. A failed creation yields a null pointer, which each caller then stops on
    // with ASSERT_TRUE. The default 1033 maps to "en".
    static std::unique_ptr<ResMgr> Make(std::string_view base, uint16_t lang = 1033)
    {
        String error;
        auto mgr = ResMgr::CreateResMgr(base, lang, &error);
        EXPECT_TRUE(mgr) << error;
        return mgr;
    }
};

} // namespace

TEST(ResMgrLang, CodesFromWindowsLanguageIds)
{
    // Several ids share one code, such as 1031, 2055 and 4103 all giving "de". Ids with no listed
    // code, including 0, 1023 and 0xFFFF, fall back to "en".
    const std::pair<uint16_t, const char*> cases[] = {
        {1033, "en"},   {2057, "en"}, {1031, "de"}, {2055, "de"},
        {3079, "de"},   {4103, "de"}, {5127, "de"}, {1036, "fr"},
        {1040, "it"},   {1034, "es"}, {1043, "nl"}, {1053, "sv"},
        {1030, "da"},   {1044, "no"}, {1035, "fi"}, {1046, "pt"},
        {2070, "pt"},   {1023, "en"}, {0, "en"},    {1041, "en"} /* no files for Japanese */,
        {0xFFFF, "en"},
    };
    for (auto [lang, code] : cases)
        EXPECT_EQ(ResMgr::GetLang(lang, 0), code) << lang;
    // The same 1031 that gives "de" above gives "en" when the second argument is 1 instead of 0.
    EXPECT_EQ(ResMgr::GetLang(1031, 1), "en");
}

TEST_F(ResMgrTest, StringsFallBackToEnglishPerIdAndPerFile)
{
    // 3079 maps to "de", so the German file is read first and the English one fills in gaps.
    auto de = Make("tst", 3079);
    ASSERT_TRUE(de);
    ASSERT_TRUE(de);
    EXPECT_EQ(de->GetLangCode(), "de");
    // Id 1 comes from the German file. Id 2 is missing there and is answered from the English
    // file. The largest uint32 id still works as a key.
    EXPECT_EQ(de->GetString(1).value_or("?"), "Öffnen");
    EXPECT_EQ(de->GetString(2).value_or("?"), "Only in English");
    EXPECT_EQ(de->GetString(4294967295u).value_or("?"), "Largest id");

    // Id 3 is in neither file, so the lookup fails. The error names the entry and both files that
    // were tried, in that order.
    EXPECT_FALSE(de->GetString(3));
    EXPECT_NE(de->GetError().find("strings entry 3"), std::string::npos) << de->GetError();
    EXPECT_NE(de->GetError().find("tst364de.json or tst364en.json"), std::string::npos);
    // HasString follows the same fallback as GetString, so id 2 counts as present.
    EXPECT_TRUE(de->HasString(2));
    EXPECT_FALSE(de->HasString(3));

    // No French file: the English one answers alone.
    auto fr = Make("tst", 1036);
    ASSERT_TRUE(fr);
    ASSERT_TRUE(fr);
    // 1036 maps to "fr", but with no French file the manager reports "en" and names only the
    // English path.
    EXPECT_EQ(fr->GetLangCode(), "en");
    EXPECT_EQ(fr->GetString(1).value_or("?"), "Open");
    EXPECT_EQ(fr->GetFileName(), DataDir() + "/tst364en.json");
}

TEST_F(ResMgrTest, FileErrorsAreReportedNotFatal)
{
    // Each base name picks a fixture file that fails in one way when loaded. The last two are
    // rejected as names: one climbs out of the folder and one is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"nosuch", "nosuch364en.json not found in "}, {"broken", "not valid JSON"},
        {"badsec", "unknown section \"dialog\""},     {"badid", "\"012\" is not a resource id"},
        {"../tst", "invalid resource base name"},     {"", "invalid resource base name"},
    };
    for (auto [base, fragment] : cases) {
        String error;
        // Load errors make CreateResMgr return null, not throw, and the reason goes into the error
        // string.
        EXPECT_FALSE(ResMgr::CreateResMgr(base, 1033, &error)) << base;
        EXPECT_NE(error.find(fragment), std::string::npos) << base << ": " << error;
    }
    // Without an error pointer the failure is still reported by the null result alone.
    EXPECT_FALSE(ResMgr::CreateResMgr("nosuch", 1033)); // no error sink
}

TEST_F(ResMgrTest, StringListsAndImages)
{
    auto mgr = Make("tst");
    ASSERT_TRUE(mgr);
    // The entries keep their file order, and each pairs a text with a number.
    auto list = mgr->GetStringList(10);
    ASSERT_TRUE(list) << mgr->GetError();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].text, "SELECT");
    EXPECT_EQ((*list)[0].value, 0);
    EXPECT_EQ((*list)[1].text, "FROM");
    EXPECT_EQ((*list)[1].value, 7);

    auto logo = mgr->GetImage(20);
    ASSERT_TRUE(logo) << mgr->GetError();
    // An image file name is turned into a full path below the resource folder.
    EXPECT_EQ(logo->path, DataDir() + "/img/logo.pbm");
    // maskColor is optional: absent for image 20, and 0xFF00FF for image 21.
    EXPECT_FALSE(logo->maskColor);
    auto open = mgr->GetImage(21);
    ASSERT_TRUE(open) << mgr->GetError();
    EXPECT_EQ(open->maskColor, 0xFF00FFu);
}

TEST_F(ResMgrTest, MenuWithSubmenuSeparatorAndAccelText)
{
    auto mgr = Make("tst");
    ASSERT_TRUE(mgr);
    auto menu = mgr->GetMenu(261);
    ASSERT_TRUE(menu) << mgr->GetError();
    ASSERT_EQ(menu->items.size(), 2u);
    // The first item holds a submenu of three items: a normal item with its accelerator text, a
    // separator and a checkable item.
    const ResMenuItem& file = menu->items[0];
    EXPECT_EQ(file.text, "~File");
    ASSERT_EQ(file.submenu.size(), 3u);
    EXPECT_EQ(file.submenu[0].id, 5);
    EXPECT_EQ(file.submenu[0].accelText, "Ctrl+O");
    EXPECT_TRUE(file.submenu[1].separator);
    EXPECT_TRUE(file.submenu[2].checkable);
    // An item without a submenu has an empty submenu list, not a missing one.
    EXPECT_EQ(menu->items[1].id, 7);
    EXPECT_TRUE(menu->items[1].submenu.empty());

    // Ids are per kind: 261 is a menu, not a dialog.
    EXPECT_FALSE(mgr->GetDialog(261));
    EXPECT_NE(mgr->GetError().find("no dialogs entry 261"), std::string::npos) << mgr->GetError();
}

TEST_F(ResMgrTest, ToolBoxAndAccelerators)
{
    auto mgr = Make("tst");
    ASSERT_TRUE(mgr);
    // A toolbox item's image is resolved like an image record. An item with no image gets an empty
    // path, as the third item shows.
    auto box = mgr->GetToolBox(30152);
    ASSERT_TRUE(box) << mgr->GetError();
    ASSERT_EQ(box->items.size(), 3u);
    EXPECT_EQ(box->items[0].image, DataDir() + "/img/open.pbm");
    EXPECT_EQ(box->items[0].helpText, "Opens a picture");
    EXPECT_TRUE(box->items[1].separator);
    EXPECT_TRUE(box->items[2].image.empty());
    EXPECT_TRUE(box->items[2].checkable);

    auto accel = mgr->GetAccelerator(262);
    ASSERT_TRUE(accel) << mgr->GetError();
    ASSERT_EQ(accel->entries.size(), 4u);
    struct Want {
        uint16_t id, key, mods;
    };
    // Modifiers are flag values combined with |. The key codes are checked as plain numbers.
    const Want want[] = {
        {5, 0x20E, RES_KEY_MOD1},
        {8, 0x500, 0},
        {9, 0x207, RES_KEY_MOD1},
        {10, 0x207, RES_KEY_SHIFT | RES_KEY_MOD1 | RES_KEY_MOD2},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(accel->entries[i].id, want[i].id) << i;
        EXPECT_EQ(accel->entries[i].keyCode, want[i].key) << i;
        EXPECT_EQ(accel->entries[i].modifiers, want[i].mods) << i;
    }
    // The expected 0x7207 is key 0x207 plus 0x7000 for the three modifiers of entry 3.
    EXPECT_EQ(accel->entries[3].GetFullCode(), 0x7207);
}

TEST_F(ResMgrTest, DialogsTabDialogsAndPagesShareIds)
{
    auto mgr = Make("tst");
    ASSERT_TRUE(mgr);
    // Id 400 is used in both the dialogs and the tabdialogs sections, and each lookup reads its
    // own section.
    auto poster = mgr->GetDialog(400);
    ASSERT_TRUE(poster) << mgr->GetError();
    EXPECT_EQ(poster->type, ResDialogType::Dialog);
    EXPECT_EQ(poster->title, "Poster");
    EXPECT_EQ(poster->width, 160);
    EXPECT_EQ(poster->height, 60);
    ASSERT_EQ(poster->controls.size(), 5u);
    EXPECT_EQ(poster->controls[0].kind, ResControlKind::FixedText);
    EXPECT_EQ(poster->controls[0].id, 0);

    // FindControl looks controls up by their local id, not by their position in the list.
    const ResControl* colours = poster->FindControl(2);
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->kind, ResControlKind::NumericField);
    EXPECT_EQ(colours->x, 60);
    EXPECT_EQ(colours->y, 6);
    EXPECT_EQ(colours->minValue, 2);
    EXPECT_EQ(colours->maxValue, 256);
    EXPECT_EQ(colours->value, 16);
    const ResControl* list = poster->FindControl(3);
    ASSERT_TRUE(list);
    // A list control's entries keep their file order, and the sorted flag is read separately.
    EXPECT_EQ(list->entries, (std::vector<String>{String("Fast"), String("Best")}));
    EXPECT_TRUE(list->sorted);
    EXPECT_TRUE(poster->FindControl(1)->isDefault);
    EXPECT_FALSE(poster->FindControl(0)); // 0 addresses no control
    EXPECT_FALSE(poster->FindControl(99));

    auto options = mgr->GetTabDialog(400);
    ASSERT_TRUE(options) << mgr->GetError();
    EXPECT_EQ(options->type, ResDialogType::TabDialog);
    EXPECT_EQ(options->title, "Options");
    const ResControl* tabs = options->FindControl(1);
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->pages.size(), 2u);
    // A tab names its page by a tabpages id.
    EXPECT_EQ(tabs->pages[1].pageId, 402);
    EXPECT_EQ(tabs->pages[1].text, "Print");

    auto page = mgr->GetTabPage(401);
    ASSERT_TRUE(page) << mgr->GetError();
    EXPECT_EQ(page->type, ResDialogType::TabPage);
    EXPECT_TRUE(page->FindControl(1)->checked);
    // Page 402 is named by the tab dialog but has no tabpages record. The manager and the tab
    // dialog still load, so that link is not checked when loading.
    EXPECT_FALSE(mgr->GetTabPage(402));
}

// Each malformed record fails only its own lookup, with a message that
// names the file, the record and the fault.
TEST_F(ResMgrTest, MalformedRecordsAreClearErrors)
{
    // The manager loads even though the file is full of bad records. Each record is checked only
    // when it is looked up.
    auto mgr = Make("bad");
    ASSERT_TRUE(mgr);
    ASSERT_TRUE(mgr);
    // Each case pairs a label with one lookup and a text that its error must contain.
    struct Case {
        const char* what;
        std::function<bool(const ResMgr&)> lookup;
        const char* fragment;
    };
    const Case cases[] = {
        {"string not text", [](const ResMgr& m) { return m.GetString(1).has_value(); },
         "strings 1: expected text"},
        {"list entry without text", [](const ResMgr& m) { return m.GetStringList(1).has_value(); },
         "entry 1: missing field \"text\""},
        {"image outside", [](const ResMgr& m) { return m.GetImage(1).has_value(); },
         "leaves the resource folder"},
        {"image absolute", [](const ResMgr& m) { return m.GetImage(2).has_value(); },
         "must be a relative file name"},
        {"image missing", [](const ResMgr& m) { return m.GetImage(3).has_value(); },
         "img/missing.png not found"},
        {"bad mask", [](const ResMgr& m) { return m.GetImage(4).has_value(); },
         "expected \"#RRGGBB\""},
        {"menu id range", [](const ResMgr& m) { return m.GetMenu(1).has_value(); },
         "70000 is out of range"},
        {"menu item text", [](const ResMgr& m) { return m.GetMenu(2).has_value(); },
         "missing field \"text\""},
        {"separator false", [](const ResMgr& m) { return m.GetMenu(3).has_value(); },
         "may only be true"},
        {"toolbox image escape", [](const ResMgr& m) { return m.GetToolBox(1).has_value(); },
         "leaves the resource folder"},
        {"accel key text", [](const ResMgr& m) { return m.GetAccelerator(1).has_value(); },
         "expected a key code"},
        {"accel modifier", [](const ResMgr& m) { return m.GetAccelerator(2).has_value(); },
         "unknown modifier \"meta\""},
        {"accel no key", [](const ResMgr& m) { return m.GetAccelerator(3).has_value(); },
         "missing field \"key\""},
        {"control kind", [](const ResMgr& m) { return m.GetDialog(1).has_value(); },
         "control 0: unknown control kind \"buton\""},
        {"misspelt field", [](const ResMgr& m) { return m.GetDialog(2).has_value(); },
         "unknown field \"chekced\""},
        {"duplicate local id", [](const ResMgr& m) { return m.GetDialog(3).has_value(); },
         "local id 5 is used twice"},
        {"no position", [](const ResMgr& m) { return m.GetDialog(4).has_value(); },
         "missing field \"pos\""},
        {"negative size", [](const ResMgr& m) { return m.GetDialog(5).has_value(); },
         "field \"size\": value out of range"},
        {"min above max", [](const ResMgr& m) { return m.GetDialog(6).has_value(); },
         "\"min\" is greater than \"max\""},
        {"title not text", [](const ResMgr& m) { return m.GetDialog(7).has_value(); },
         "field \"title\": expected text"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.lookup(*mgr)) << c.what;
        String error = mgr->GetError();
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
        // rfind with start 0 only matches at the start, so this checks that the message begins
        // with the file name.
        EXPECT_EQ(error.rfind("bad364en.json: ", 0), 0u) << c.what << ": " << error;
    }

    auto deep = Make("deep");
    ASSERT_TRUE(deep);
    // Menu nesting past a limit fails the lookup instead of being read.
    EXPECT_FALSE(deep->GetMenu(1));
    EXPECT_NE(deep->GetError().find("nested too deeply"), std::string::npos) << deep->GetError();
}

// A changed file is parsed again; a manager made before keeps its own copy.
TEST_F(ResMgrTest, CacheFollowsChangedFiles)
{
    const test::TempDir dir("qkres");
    ::setenv("QK_RES_PATH", dir.Path().c_str(), 1);
    const String path(dir.File("chg364en.json"));
    // The two writes get fixed times of 1000000 and 2000000 seconds, so they never share a
    // timestamp even when both happen within the same second.
    auto write = [&](const char* text, time_t mtime) {
        dir.Write("chg364en.json", std::string(R"({"strings": {"1": ")") + text + R"("}})");
        struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    write("first", 1000000);
    // Two managers made from one unchanged file.
    auto a = Make("chg");
    ASSERT_TRUE(a);
    auto b = Make("chg");
    ASSERT_TRUE(b);
    EXPECT_EQ(a->GetString(1).value_or("?"), "first");
    write("second", 2000000);
    // Made after the rewrite, so it sees the new text. The older managers a and b still answer
    // "first".
    auto c = Make("chg");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetString(1).value_or("?"), "second");
    EXPECT_EQ(a->GetString(1).value_or("?"), "first");
    EXPECT_EQ(b->GetString(1).value_or("?"), "first");
}

// Without QK_RES_PATH the files are found beside the built libraries
// (the test program lives in bin/, resources in lib/res).
TEST(ResMgrLocate, FindsResourcesBesideTheLibraries)
{
    ::unsetenv("QK_RES_PATH");
    String error;
    // This is not a fixture test, so QK_RES_PATH is unset and the default search finds the
    // installed qkrestest file. 1031 is "de", yet the answer shows the string that file holds.
    auto mgr = ResMgr::CreateResMgr("qkrestest", 1031, &error);
    ASSERT_TRUE(mgr) << error;
    EXPECT_EQ(mgr->GetString(1).value_or("?"), "installed");
}
