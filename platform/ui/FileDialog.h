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
    [[nodiscard]] const std::vector<Filter>& GetFilters() const { return m_filters; }
    void SetCurFilter(const String& name) { m_curFilter = name; }
    [[nodiscard]] const String& GetCurFilter() const { return m_curFilter; }
    void SetPath(const String& path) { m_path = path; } // start folder or file
    [[nodiscard]] const String& GetPath() const { return m_path; }
    void SetDefaultExt(const String& ext) { m_defExt = ext; }
    [[nodiscard]] const String& GetDefaultExt() const { return m_defExt; }
    void SetText(const String& title) { m_title = title; }
    [[nodiscard]] const String& GetText() const { return m_title; }
    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] WinBits GetStyle() const { return m_style; }

private:
    Window* m_parent; // borrowed, nullable
    WinBits m_style;
    std::vector<Filter> m_filters;
    String m_curFilter;
    String m_path;
    String m_defExt;
    String m_title;
};

} // namespace qk
