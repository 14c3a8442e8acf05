// ResReader: turns the JSON records of a resource file into the plain
// resource records of ResTypes.h, checking every field.
#pragma once

#include "platform/resources/ResTypes.h"
#include "platform/tools/String.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace qk {

class ResReader {
public:
    // resDir: the folder image file names are relative to.
    explicit ResReader(String resDir) : m_resDir(std::move(resDir)) {}

    // Each reader returns the record, or nothing with a message in error.
    std::optional<String> ReadString(const nlohmann::json& node, String& error) const;
    std::optional<std::vector<ResStringListEntry>> ReadStringList(const nlohmann::json& node,
                                                                  String& error) const;
    std::optional<ResImage> ReadImage(const nlohmann::json& node, uint32_t id, String& error) const;
    std::optional<ResMenu> ReadMenu(const nlohmann::json& node, uint32_t id, String& error) const;
    std::optional<ResToolBox> ReadToolBox(const nlohmann::json& node, uint32_t id,
                                          String& error) const;
    std::optional<ResAccelerator> ReadAccelerator(const nlohmann::json& node, uint32_t id,
                                                  String& error) const;
    std::optional<ResDialog> ReadDialog(const nlohmann::json& node, uint32_t id, ResDialogType type,
                                        String& error) const;

    // The absolute path of an image file name, which must stay inside the
    // resource folder (relative, no ".." component).
    std::optional<String> ResolveImage(const String& name, String& error) const;

private:
    bool ReadMenuItems(const nlohmann::json& list, std::vector<ResMenuItem>& items, int depth,
                       String& error) const;
    std::optional<ResControl> ReadControl(const nlohmann::json& node, String& error) const;

    String m_resDir;
};

} // namespace qk
