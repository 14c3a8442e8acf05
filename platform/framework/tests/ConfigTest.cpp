// Settings: a configuration item written to the ini file and read back by
// the next run of the application; damaged or foreign records give the
// built-in values; the ini manager's numbered entries and path variables.
#include "ToyFixture.h"

#include "platform/framework/ZfxConfigManager.h"
#include "platform/tools/Config.h"

namespace toy::test {
namespace {

using namespace qk;

class Settings : public ToyFixture {
protected:
    String StoredRecord() const
    {
        Config ini(iniPath);
        ini.SetGroup("ConfigItems");
        return ini.ReadKey(std::to_string(TOY_CONFIG_ID));
    }
    void StoreRecord(std::string_view hex)
    {
        StopApp();
        {
            Config ini(iniPath);
            ini.SetGroup("ConfigItems");
            ini.WriteKey(std::to_string(TOY_CONFIG_ID), hex);
        }
        StartApp();
    }
};

TEST_F(Settings, ConfigItemSurvivesARestart)
{
    EXPECT_TRUE(module->GetConfig().IsDefault()) << "no record yet";
    NewDoc();
    String error;
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".ToyLevel 6004=300; .ToyLabel 6005=\"Ab\"", &error))
        << error;
    ASSERT_TRUE(app->SaveConfiguration());
    // u16 version 1, i32 300, String "Ab": 01 00 | 2C 01 00 00 | 02 00 41 62
    EXPECT_EQ(StoredRecord(), "01002C01000002004162");

    StopApp();
    StartApp();
    EXPECT_EQ(module->GetConfig().level, 300);
    EXPECT_EQ(module->GetConfig().label, "Ab");
    EXPECT_FALSE(module->GetConfig().IsDefault());

    // Back to default mode: the record goes at the next save.
    module->GetConfig().UseDefault();
    ASSERT_TRUE(app->SaveConfiguration());
    EXPECT_EQ(StoredRecord(), "");
}

TEST_F(Settings, UnusableRecordsGiveTheBuiltInValues)
{
    const char* const records[] = {
        "01002C01000002004162Z", // odd length
        "01002C010000020041XY",  // not hex
        "02002C01000002004162",  // version 2
        "01002C0100000500",      // text cut short
    };
    for (const char* hex : records) {
        StoreRecord(hex);
        EXPECT_TRUE(module->GetConfig().IsDefault()) << hex;
        EXPECT_EQ(module->GetConfig().level, ToyConfig::DEFAULT_LEVEL) << hex;
    }
}

TEST_F(Settings, IniManagerEntriesAndPathVariables)
{
    ZfxIniFileManager ini(iniPath);
    EXPECT_EQ(ini.Get(ZfxIniManager::KEY_USERCONFIG), Config::GetDefDirectory());
    EXPECT_EQ(ini.Get(ZfxIniManager::KEY_PALETTE), Config::GetDefDirectory()) << "$(user)";
    EXPECT_FALSE(ini.Get(ZfxIniManager::KEY_PROGRAM_DIR).empty());
    EXPECT_EQ(ini.Get(ZfxIniManager::KEY_HTTP_PROXY_NAME), "");

    ASSERT_TRUE(ini.Set(ZfxIniManager::KEY_WORK, "/data/pictures"));
    ASSERT_TRUE(ini.Set(ZfxIniManager::KEY_MODULES, "$(work)/a;/b;$(nosuch)/c"));
    EXPECT_EQ(ini.Get(ZfxIniManager::KEY_MODULES), "/data/pictures/a;/b;$(nosuch)/c");
    EXPECT_EQ(ini.Get(ZfxIniManager::KEY_MODULES, 1), "/b");
    EXPECT_EQ(ini.Get(ZfxIniManager::KEY_MODULES, 3), "");
    String path("$(work)/x.png");
    ini.SubstPathVars(path);
    EXPECT_EQ(path, "/data/pictures/x.png");

    // An entry that names itself ends instead of looping.
    ASSERT_TRUE(ini.Set(ZfxIniManager::KEY_WORK, "$(work)/deeper"));
    EXPECT_NE(ini.Get(ZfxIniManager::KEY_WORK).find("deeper"), String::npos);

    ASSERT_TRUE(ini.WriteKey("Viewer", "Zoom", "150"));
    ASSERT_TRUE(ini.Flush());
    Config file(iniPath);
    file.SetGroup("Settings");
    EXPECT_EQ(file.ReadKey("Modules"), "$(work)/a;/b;$(nosuch)/c") << "stored as written";
    file.SetGroup("Viewer");
    EXPECT_EQ(file.ReadKey("Zoom"), "150");
}

} // namespace
} // namespace toy::test
