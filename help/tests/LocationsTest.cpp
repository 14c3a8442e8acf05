// Ini lookup, config directory, help file search, archives, resources.
#include "help/tests/HelpTestUtil.h"

#include "help/HelpDLL.h"
#include "help/HelpGraphicFilter.h"
#include "help/HelpLocations.h"
#include "help/HelpResId.h"
#include "platform/archive/SimpleFileArchive.h"
#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace qk {
namespace {

using test::TempDir;
using test::WriteFile;

class HelpLocations : public ::testing::Test {
protected:
    // Runs before each test and points the help environment at this fixture's own temporary home,
    // so lookups cached by an earlier test do not carry over.
    void SetUp() override { test::ResetHelpEnvironment(m_home.Path()); }
    // Joins a name onto the temporary home path: "zhelp.ini" gives that folder plus "/zhelp.ini".
    std::string home(const std::string& name) const { return m_home / name; }
    TempDir m_home;
};

TEST_F(HelpLocations, NothingAnywhereGivesHelpIniAndCaches)
{
    const String expected(home("zhelp.ini"));
    EXPECT_EQ(FindININame(true, nullptr), expected);
    EXPECT_EQ(FindININame(false, nullptr), expected);
    // The suite ini is written only after the first lookups, so an unchanged answer shows the
    // result is cached.
    WriteFile(home("zorpa.ini"), "[Directories-UNIX]\n");
    EXPECT_EQ(FindININame(true, nullptr), expected); // cached, never looked up again
}

TEST_F(HelpLocations, SuiteIniInConfigHome)
{
    WriteFile(home("zorpa.ini"), "[Directories-UNIX]\nConfig-Dir=/opt/conf\n");
    EXPECT_EQ(FindININame(true, nullptr), home("zorpa.ini"));
    // A suite ini in home does not change the help lookup, which still answers zhelp.ini there.
    EXPECT_EQ(FindININame(false, nullptr), home("zhelp.ini"));
    // With a file name: the configured directory, nothing cached.
    EXPECT_EQ(FindININame(true, "other.ini"), "/opt/conf/other.ini");
    // The config directory is Config-Dir from [Directories-UNIX] with "/help" appended.
    EXPECT_EQ(HelpDLL::Get()->GetConfigDir(), "/opt/conf/help");
}

TEST_F(HelpLocations, VersionRegistry)
{
    TempDir install;
    // Only a "Vell..." key: its value is the install directory. The suite
    // ini is missing there, so the suite lookup answers the help ini.
    WriteFile(home("qkversion.ini"),
              "[Versions]\nOther=/nowhere\nvELL Office=" + install.Path() + "\n");
    // "vELL Office" differs in case from "Vell" and still matches, while "Other" is passed over.
    EXPECT_EQ(FindININame(true, nullptr), install / "zhelp.ini");
    EXPECT_EQ(FindININame(false, nullptr), install / "zhelp.ini");
}

TEST_F(HelpLocations, VersionRegistryByAppName)
{
    TempDir install;
    WriteFile(install / "zorpa.ini", "");
    // The application name is tried as a registry key ahead of "Vell": with both keys present, the
    // named entry's folder and its zorpa.ini win.
    Application::SetAppName(String("Help Test Program"));
    WriteFile(home("qkversion.ini"),
              "[Versions]\nVell=/wrong\nHelp Test Program=" + install.Path() + "\n");
    EXPECT_EQ(FindININame(true, nullptr), install / "zorpa.ini");
    // Clears the application name so later tests see the default again.
    Application::SetAppName(String());
}

TEST_F(HelpLocations, ConfigDirWithoutSettingIsTheIniFolder)
{
    // With no Config-Dir setting, the config directory is the ini's folder itself, without
    // "/help".
    EXPECT_EQ(HelpDLL::Get()->GetConfigDir(), m_home.Path());
}

TEST_F(HelpLocations, FindHelpFileAlongSearchPaths)
{
    TempDir a;
    TempDir b;
    WriteFile(b / "x.hcf", ";QKH");
    setenv("HELP", (a.Path() + ":/nowhere").c_str(), 1);
    // The empty entry between the two colons does not stop the search from reaching b.
    setenv("HELPPATH", ("/nowhere::" + b.Path()).c_str(), 1);
    EXPECT_EQ(FindHelpFile(String("x.hcf")), b / "x.hcf");
    WriteFile(a / "x.hcf", ";QKH");
    EXPECT_EQ(FindHelpFile(String("x.hcf")), a / "x.hcf"); // HELP comes first
    // Nowhere: the name made absolute against the current directory.
    EXPECT_EQ(FindHelpFile(String("missing.hcf")),
              (std::filesystem::current_path() / "missing.hcf").string());
}

TEST_F(HelpLocations, ArchivesAreKeptPerPathIgnoringCase)
{
    TempDir dir;
    HelpDLL* dll = HelpDLL::Get();
    SimpleFileArchive* a = dll->GetFileArchive(String(dir / "zhelp"));
    // An upper-case spelling of the same path returns the same archive object.
    EXPECT_EQ(dll->GetFileArchive(String(dir / "ZHELP")), a);
    EXPECT_FALSE(a->IsOpen()); // a missing archive is still kept
    // Made later: ResetFileArchives reopens in place.
    test::MakeArchive(dir / "zhelp", {QK_TEST_SRC_DIR "/data/sample/intro.htm"});
    // Reopening the kept archive lets the same lookup see the archive made after the first
    // request.
    dll->ResetFileArchives();
    SimpleFileArchive* again = dll->GetFileArchive(String(dir / "zhelp"));
    EXPECT_TRUE(again->HasFile(String("intro.htm")));
}

TEST_F(HelpLocations, ResourceTexts)
{
    const ResId id = HelpResId(14601);
    ASSERT_NE(id.GetResMgr(), nullptr);
    EXPECT_EQ(id.GetRT(), RSC_NOTYPE);
    const auto text = id.GetResMgr()->GetString(id.GetId());
    ASSERT_TRUE(text);
    // The text must contain the "XX" marker.
    EXPECT_NE(text->find("XX"), String::npos);
}

// A host's settings by key.
class MapIniManager : public ZfxIniManager {
public:
    // Takes the key-to-value map by value and moves it into the member.
    explicit MapIniManager(std::map<uint16_t, String> values) : m_values(std::move(values)) {}
    // Answers the stored value for a key, or an empty String for an unknown key; any call with an
    // index other than NO_INDEX fails the test.
    String Get(uint16_t key, uint16_t index) const override
    {
        EXPECT_EQ(index, NO_INDEX);
        auto it = m_values.find(key);
        return it == m_values.end() ? String() : it->second;
    }

private:
    std::map<uint16_t, String> m_values;
};

TEST_F(HelpLocations, GraphicFilterPathsFromTheSuiteIni)
{
    // The program's folder, which $(INST) expands to.
    const std::string programDir =
        std::filesystem::path(std::string(Application::GetAppFileName())).parent_path();
    // Each pair is a Modules-Path setting and the modules folder it must resolve to; for example,
    // "$(INST)/modules" becomes programDir + "/modules".
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/suite/modules", "/opt/suite/modules"},
        {"$(INST)/modules", programDir + "/modules"}, // any case
        {"/x/$(inst)/m", "/x" + programDir + "/m"},   // only the macro's seven characters go
    };
    for (const auto& [setting, modules] : cases) {
        // Resets before each case so the suite ini written next is read afresh instead of an
        // earlier cached answer.
        test::ResetHelpEnvironment(m_home.Path());
        WriteFile(home("zorpa.ini"), "[Directories-UNIX]\nModules-Path=" + setting + "\n");
        const auto filter = CreateGraphicFilter();
        // install.ini and the filter folder both sit directly under the resolved modules folder.
        EXPECT_EQ(filter->GetConfigPath(), modules + "/install.ini") << setting;
        EXPECT_EQ(filter->GetFilterPath(), modules + "/filter") << setting;
    }
}

TEST_F(HelpLocations, HostIniManagerReplacesTheSuiteIni)
{
    WriteFile(home("zorpa.ini"),
              "[Directories-UNIX]\nConfig-Dir=/from/ini\nModules-Path=/ini/modules\n");
    // KEY_USERCONFIG supplies the config dir and KEY_MODULES the modules path, both overriding the
    // suite ini's values.
    MapIniManager host({{ZfxIniManager::KEY_USERCONFIG, String("/from/host")},
                        {ZfxIniManager::KEY_MODULES, String("/host/modules")}});
    // Installed before the first GetConfigDir call, because that value is cached once asked.
    HelpDLL::Get()->SetIniManager(&host);
    EXPECT_EQ(HelpDLL::Get()->GetConfigDir(), "/from/host/help");
    EXPECT_EQ(CreateGraphicFilter()->GetFilterPath(), "/host/modules/filter");
    // Detaches the host before the stack object goes out of scope at the end of the test.
    HelpDLL::Get()->SetIniManager(nullptr);

    // Without the host the suite ini answers (the config dir is cached, so
    // ask a fresh singleton).
    test::ResetHelpEnvironment(m_home.Path());
    EXPECT_EQ(HelpDLL::Get()->GetConfigDir(), "/from/ini/help");
    EXPECT_EQ(CreateGraphicFilter()->GetFilterPath(), "/ini/modules/filter");
}

} // namespace
} // namespace qk
