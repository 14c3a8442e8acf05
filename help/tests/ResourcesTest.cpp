// The help library's resources: every id the code names exists in the
// shipped file with the right kind, and messages that used to be lost (a
// word index that cannot be written, compiler errors) reach the user as
// error boxes through the interaction sink; the command-link icon is a
// real picture.
#include "help/HelpDocInfo.h"
#include "help/HelpDocSearch.h"
#include "help/HelpResId.h"
#include "help/compiler/HelpCompiler.h"
#include "help/search/SearchMonitor.h"
#include "help/tests/HelpTestUtil.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace qk::test {
namespace {

namespace fs = std::filesystem;

// Answers every interaction at once and records the message boxes.
class BoxSink : public InteractionSink {
public:
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.emplace_back(box.GetKind(), box.GetMessText());
        return box.GetDefaultResult();
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    std::vector<std::pair<MessBoxKind, std::string>> boxes;
};

class SinkGuard {
public:
    SinkGuard()
    {
        auto s = std::make_unique<BoxSink>();
        sink = s.get();
        InteractionSink::Set(std::move(s));
    }
    ~SinkGuard() { InteractionSink::Set(nullptr); }
    BoxSink* sink;
};

TEST(HelpResources, EveryIdTheCodeNamesIsShipped)
{
    ResMgr* res = HelpDLL::Get()->GetResMgr();
    ASSERT_NE(res, nullptr);
    std::set<std::string> names;
    for (const HelpResource& r : HELP_RESOURCES) {
        names.insert(r.name);
        bool found = false;
        switch (r.kind) {
        case HelpResKind::STRING: found = res->GetString(r.id).has_value(); break;
        case HelpResKind::IMAGE:
            found = res->GetImage(r.id).has_value() && !HelpResGraphic(r.id).IsEmpty();
            break;
        case HelpResKind::MENU: found = res->GetMenu(r.id).has_value(); break;
        case HelpResKind::DIALOG: found = res->GetDialog(r.id).has_value(); break;
        case HelpResKind::TOOLBOX: found = res->GetToolBox(r.id).has_value(); break;
        case HelpResKind::TABDIALOG: found = res->GetTabDialog(r.id).has_value(); break;
        case HelpResKind::TABPAGE: found = res->GetTabPage(r.id).has_value(); break;
        }
        EXPECT_TRUE(found) << r.name << " " << r.id << ": " << res->GetError();
    }
    // No code of the library names an id the table lacks, or writes one as
    // a bare number.
    const std::regex rid("\\bRID_[A-Z0-9_]+\\b");
    const std::regex number("\\b14[67][0-9][0-9]\\b");
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(QK_TEST_SRC_DIR "/..")) {
        const fs::path& p = e.path();
        if (p.extension() != ".cpp" && p.extension() != ".h")
            continue;
        if (p.parent_path().filename() == "tests" || p.filename() == "HelpResIds.h")
            continue;
        std::ifstream in(p);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ++files;
        for (std::sregex_iterator m(text.begin(), text.end(), rid), end; m != end; ++m)
            EXPECT_TRUE(names.count(m->str())) << m->str() << " in " << p;
        EXPECT_FALSE(std::regex_search(text, number)) << "a bare resource id in " << p;
    }
    EXPECT_GT(files, 50u);
}

TEST(HelpResources, LostMessagesBecomeErrorBoxes)
{
    struct Case {
        const char* what;
        std::function<std::string(TempDir&)> run; // answers the path the box names
        const char* text;                         // the box text, "XX" = that path
    };
    const Case cases[] = {
        {"compiling a missing file",
         [](TempDir& dir) {
             const std::string path = dir / "absent.hcf";
             EXPECT_FALSE(HelpCompiler::CreateHTMLHelpFile(String(path), 1, nullptr, nullptr));
             return path;
         },
         "Cannot read XX."},
        {"a word index that cannot be written",
         [](TempDir& dir) {
             CopySample(dir.Path());
             HelpDocInfo doc;
             EXPECT_EQ(doc.ReadHeader(String(dir / "sample.hcf"), false), 0);
             const std::string index = GetWordIndexFileName(doc);
             fs::remove(index);
             // A folder in the file's place: the finished index cannot be
             // renamed over it (whoever runs the test).
             fs::create_directories(fs::path(index) / "blocker");
             doc.StartSearch(String("print"), SearchMode::ALL_TOPICS, true, nullptr);
             fs::remove_all(index);
             return index;
         },
         "Cannot write XX."},
    };
    for (const Case& c : cases) {
        SinkGuard guard;
        TempDir dir;
        std::string path = c.run(dir);
        ASSERT_EQ(guard.sink->boxes.size(), 1u) << c.what;
        std::string expected = c.text;
        expected.replace(expected.find("XX"), 2, path);
        EXPECT_EQ(guard.sink->boxes[0].first, MessBoxKind::Error) << c.what;
        EXPECT_EQ(guard.sink->boxes[0].second, expected) << c.what;
    }
}

TEST(HelpResources, CommandLinkIconIsAPictureWithItsMaskTransparent)
{
    const Graphic icon = HelpResGraphic(RID_COMMAND_ICON);
    ASSERT_FALSE(icon.IsEmpty());
    EXPECT_EQ(icon.GetSizePixel(), Size(16, 16));
    EXPECT_EQ(qAlpha(icon.GetImage().pixel(0, 0)), 0);   // magenta corner
    EXPECT_EQ(qAlpha(icon.GetImage().pixel(7, 7)), 255); // drawn middle

    // A command link in a page gets it before its words.
    HelpDocInfo doc;
    doc.aFolderURL = "file:///doc/";
    EXPECT_FALSE(doc.GetCommandIcon().IsEmpty());
}

} // namespace
} // namespace qk::test
