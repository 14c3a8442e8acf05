// GalleryTheme: one theme of the gallery: a name and a list of pictures,
// kept in a plain INI text file ("<name>.gallery") that a user can read and
// edit. Pictures are ordinary picture files; a relative file name is taken
// from the theme file's folder.
//
// File form:
//   [Theme]
//   Name=Flowers
//   [Picture1]
//   File=rose.png
//   Title=Rose
//   [Picture2]
//   File=/home/me/pictures/tulip.jpg
// Pictures are the groups named "Picture..." in file order; one without a
// File key is skipped; a missing Title shows the file's name.
#pragma once

#include "platform/tools/String.h"

#include <vector>

namespace qk {

struct GalleryEntry {
    String file;  // as written in the theme file
    String title; // never empty: the file's name when the file gives none
};

class GalleryTheme {
public:
    static constexpr const char* EXTENSION = ".gallery";

    GalleryTheme() = default;
    // Reads `path`; false (and an empty theme) when it cannot be read.
    bool Load(const String& path);
    // Writes the theme to `path` (its own path when empty); false on failure.
    bool Save(const String& path = String());

    [[nodiscard]] const String& GetPath() const { return m_path; }
    [[nodiscard]] const String& GetName() const { return m_name; }
    void SetName(const String& name) { m_name = name; }
    [[nodiscard]] size_t Count() const { return m_entries.size(); }
    // Null past the end.
    [[nodiscard]] const GalleryEntry* GetEntry(size_t index) const;
    // The picture file of entry `index` as a path (relative names taken
    // from the theme's folder); empty past the end.
    [[nodiscard]] String GetFilePath(size_t index) const;
    void AddEntry(const String& file, const String& title = String());
    bool RemoveEntry(size_t index);

    // The theme files of `folder`, sorted by file name.
    [[nodiscard]] static std::vector<String> ListThemes(const String& folder);

private:
    String m_path;
    String m_name;
    std::vector<GalleryEntry> m_entries;
};

} // namespace qk
