// Every resource file installed beside the built libraries is read record
// by record, so an authoring mistake in any component fails here.
#include "platform/resources/ResFile.h"
#include "platform/resources/ResReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

using namespace qk;

TEST(ShippedResources, EveryRecordReads)
{
    // QK_TEST_RES_DIR is given by the build, and the test fails at once if that folder is missing.
    std::filesystem::path dir = QK_TEST_RES_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    // The folder is read only one level deep, and every file not ending in .json is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json")
            continue;
        ++files;
        String error;
        auto file = ResFile::Load(String(entry.path().string()), error);
        // A file that does not parse stops the test. A bad record inside a file only fails an
        // EXPECT, so every bad record gets reported.
        ASSERT_TRUE(file) << error;
        ResReader reader(file->GetDir());
        // read gets a record's node, its id and an error string to fill. A failure prints the
        // file, section, id and reason.
        auto check = [&](const char* section, auto read) {
            for (uint32_t id : file->GetIds(section)) {
                String why;
                EXPECT_TRUE(read(*file->Find(section, id), id, why))
                    << file->GetName() << ": " << section << " " << id << ": " << why;
            }
        };
        using J = nlohmann::json;
        check("strings",
              [&](const J& n, uint32_t, String& e) { return reader.ReadString(n, e).has_value(); });
        check("stringlists", [&](const J& n, uint32_t, String& e) {
            return reader.ReadStringList(n, e).has_value();
        });
        check("images", [&](const J& n, uint32_t id, String& e) {
            return reader.ReadImage(n, id, e).has_value();
        });
        check("menus", [&](const J& n, uint32_t id, String& e) {
            return reader.ReadMenu(n, id, e).has_value();
        });
        check("toolboxes", [&](const J& n, uint32_t id, String& e) {
            return reader.ReadToolBox(n, id, e).has_value();
        });
        check("accelerators", [&](const J& n, uint32_t id, String& e) {
            return reader.ReadAccelerator(n, id, e).has_value();
        });
        // The three dialog sections share one reader, which is told the type. type is copied into
        // the lambda by name because C++17 lambdas cannot capture structured bindings.
        for (auto [section, type] : {std::pair{"dialogs", ResDialogType::Dialog},
                                     std::pair{"tabdialogs", ResDialogType::TabDialog},
                                     std::pair{"tabpages", ResDialogType::TabPage}})
            check(section, [&, type = type](const J& n, uint32_t id, String& e) {
                return reader.ReadDialog(n, id, type, e).has_value();
            });
    }
    EXPECT_GT(files, 0); // at least the search-path test's own file
}
