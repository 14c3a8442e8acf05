// ZfxFileDialog: the framework's document file dialog: what to ask (open or
// save, the folder, the title, the file types of a document factory) and
// what the user chose. Running it is the visual layer's job (it installs a
// runner); headless hosts and tests install their own.
#pragma once

#include "platform/framework/ZfxItemSet.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qk {

class Window;
class ZfxObjectFactory;

// Style bits the framework reads; other bits are kept as given.
inline constexpr uint32_t ZFX_FILEDLG_SAVE = 0x00200000; // a save dialog (else open)

class ZfxFileDialog {
public:
    using Runner = std::function<bool(ZfxFileDialog&)>;

    // `parent`, `factory` and the pool of `set` are borrowed; `set` is copied.
    ZfxFileDialog(Window* parent, uint32_t styleBits, const ZfxObjectFactory* factory,
                  const ZfxItemSet* set = nullptr);

    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] uint32_t GetStyle() const { return m_style; }
    [[nodiscard]] bool IsSave() const { return (m_style & ZFX_FILEDLG_SAVE) != 0; }
    [[nodiscard]] const ZfxObjectFactory* GetFactory() const { return m_factory; }
    [[nodiscard]] const ZfxItemSet* GetItemSet() const { return m_set.get(); }

    // The folder (or file) shown first; after Execute the file chosen.
    void SetPath(String path) { m_path = std::move(path); }
    [[nodiscard]] const String& GetPath() const { return m_path; }
    void SetTitle(String title) { m_title = std::move(title); }
    [[nodiscard]] const String& GetTitle() const { return m_title; }
    // File types offered: a name and its patterns ("*.png;*.jpg").
    void AddFilter(String name, String wildcard);
    [[nodiscard]] const std::vector<std::pair<String, String>>& GetFilters() const
    {
        return m_filters;
    }
    void SetCurFilter(String name) { m_curFilter = std::move(name); }
    [[nodiscard]] const String& GetCurFilter() const { return m_curFilter; }

    // Asks the user; true when a file was chosen (GetPath names it). False
    // without a runner.
    bool Execute();
    static void SetRunner(Runner runner);

private:
    Window* m_parent;
    uint32_t m_style;
    const ZfxObjectFactory* m_factory;
    std::unique_ptr<ZfxItemSet> m_set;
    String m_path;
    String m_title;
    std::vector<std::pair<String, String>> m_filters;
    String m_curFilter;
};

} // namespace qk
