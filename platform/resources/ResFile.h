// ResFile: one parsed resource file, indexed by section and numeric id, and
// the process-wide cache of parsed files.
#pragma once

#include "platform/tools/String.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qk {

class ResFileIndex;

class ResFile {
public:
    // The parsed file at path, from the cache when the file has not changed
    // since it was parsed. nullptr when it cannot be read or is malformed;
    // error then says why.
    static std::shared_ptr<const ResFile> Load(const String& path, String& error);
    // `text` parsed as the file at `path` (which is not read), past the
    // cache; nullptr with error set when it is malformed.
    static std::shared_ptr<const ResFile> Parse(const String& path, std::string_view text,
                                                String& error);

    ~ResFile();
    ResFile(const ResFile&) = delete;
    ResFile& operator=(const ResFile&) = delete;

    // The record with this id in a section ("strings", "dialogs" ...), or nullptr.
    [[nodiscard]] const nlohmann::json* Find(std::string_view section, uint32_t id) const;

    // The ids of a section, ascending.
    [[nodiscard]] std::vector<uint32_t> GetIds(std::string_view section) const;

    [[nodiscard]] const String& GetPath() const { return m_path; }
    // The folder the file lies in; image file names are relative to it.
    [[nodiscard]] const String& GetDir() const { return m_dir; }
    // The file name without its folder ("zim364en.json").
    [[nodiscard]] String GetName() const;

    // Whether a section name is one the reader knows.
    static bool IsKnownSection(std::string_view section);

private:
    ResFile(String path, std::unique_ptr<nlohmann::json> root, std::unique_ptr<ResFileIndex> index);
    String m_path;
    String m_dir;
    std::unique_ptr<nlohmann::json> m_root;
    std::unique_ptr<ResFileIndex> m_index; // points into *m_root
};

} // namespace qk
