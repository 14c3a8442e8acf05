// FileDialog: asks for a file to open or a name to save under, through the
// interaction sink.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/WinBits.h"

#include <vector>

namespace qk {

class Window;

inline constexpr WinBits WB_OPEN = 0x00200000;
inline constexpr WinBits WB_SAVEAS = 0x00400000;
inline constexpr WinBits WB_PATH = 0x00800000; // choose a folder

class FileDialog {
public:
    struct Filter {
        String name;     // shown to the user
        String wildcard; // "*.qkh", several separated by ';'
        String type;     // the caller's type tag
    };

    FileDialog(Window* parent, WinBits style);

    // True when the user chose; the choice is then GetPath().
    bool Execute();

    void AddFilter(const String& name, const String& wildcard, const String& type = String());
    [[nodiscard]] const std::vector<Filter>& GetFilters() const { return filters_; }
    void SetCurFilter(const String& name) { curFilter_ = name; }
    [[nodiscard]] const String& GetCurFilter() const { return curFilter_; }
    void SetPath(const String& path) { path_ = path; } // start folder or file
    [[nodiscard]] const String& GetPath() const { return path_; }
    void SetDefaultExt(const String& ext) { defExt_ = ext; }
    [[nodiscard]] const String& GetDefaultExt() const { return defExt_; }
    void SetText(const String& title) { title_ = title; }
    [[nodiscard]] const String& GetText() const { return title_; }
    [[nodiscard]] Window* GetParent() const { return parent_; }
    [[nodiscard]] WinBits GetStyle() const { return style_; }

private:
    Window* parent_; // borrowed, nullable
    WinBits style_;
    std::vector<Filter> filters_;
    String curFilter_;
    String path_;
    String defExt_;
    String title_;
};

} // namespace qk
