// libFuzzer target over the resource file reader: the input is parsed as a
// resource file and every record of every section is read as the resource
// manager reads it. Image names resolve below a folder that does not exist.
#include "platform/resources/ResFile.h"
#include "platform/resources/ResReader.h"

#include <nlohmann/json.hpp>

namespace {

using namespace qk;

void ReadRecord(const ResReader& reader, std::string_view section, uint32_t id,
                const nlohmann::json& node)
{
    String error;
    if (section == "strings")
        (void)reader.ReadString(node, error);
    else if (section == "stringlists")
        (void)reader.ReadStringList(node, error);
    else if (section == "images")
        (void)reader.ReadImage(node, id, error);
    else if (section == "menus")
        (void)reader.ReadMenu(node, id, error);
    else if (section == "toolboxes")
        (void)reader.ReadToolBox(node, id, error);
    else if (section == "accelerators")
        (void)reader.ReadAccelerator(node, id, error);
    else if (section == "dialogs")
        (void)reader.ReadDialog(node, id, ResDialogType::Dialog, error);
    else if (section == "tabdialogs")
        (void)reader.ReadDialog(node, id, ResDialogType::TabDialog, error);
    else if (section == "tabpages")
        (void)reader.ReadDialog(node, id, ResDialogType::TabPage, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    String error;
    const auto file =
        ResFile::Parse(String("/nonexistent/res/fuzz364en.json"),
                       std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!file)
        return 0;
    const ResReader reader(file->GetDir());
    for (std::string_view section : {"strings", "stringlists", "images", "menus", "toolboxes",
                                     "accelerators", "dialogs", "tabdialogs", "tabpages"}) {
        for (uint32_t id : file->GetIds(section))
            ReadRecord(reader, section, id, *file->Find(section, id));
    }
    return 0;
}
