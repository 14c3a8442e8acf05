// GalleryExplorer: the gallery as the application's explorer: the themes of
// a folder (GalleryTheme files), the pictures of the chosen theme, a preview
// of the chosen picture, and a button that inserts it (slot 10280 with the
// insert flag, which the document's view carries out).
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/framework/GalleryTheme.h"
#include "platform/framework/ZfxExplorer.h"
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

namespace qk {

class ListBox;
class PushButton;

class GalleryExplorer : public Window, public ZfxExplorer {
public:
    static constexpr uint16_t SID_GALLERY = 10280;
    // The value bit of the slot's argument that asks for insertion.
    static constexpr uint32_t GALLERY_INSERT = 0x10;

    // Shows the themes of `folder` (GetDefaultFolder() when empty).
    explicit GalleryExplorer(Window* parent, const String& folder = String());
    ~GalleryExplorer() override;

    // The per-user gallery folder: "gallery" in the user configuration folder.
    [[nodiscard]] static String GetDefaultFolder();
    // Reads the themes of `folder` again; nothing is chosen afterwards.
    void SetFolder(const String& folder);
    [[nodiscard]] const String& GetFolder() const { return m_folder; }
    [[nodiscard]] size_t GetThemeCount() const { return m_themes.size(); }
    [[nodiscard]] const GalleryTheme* GetTheme() const;
    void SelectTheme(size_t index);
    void SelectEntry(size_t index);
    // Runs the insert command for the chosen picture.
    void Insert();

    [[nodiscard]] std::optional<ZfxExplorerContent> GetCurrent() const override;
    // The picture of an entry; false (graphic empty) when it cannot be read.
    static bool GetGraphic(const ZfxExplorerContent& content, Graphic& graphic);

    [[nodiscard]] static Size GetOptimalSize();
    void Paint(const Rectangle& rect) override;

private:
    long ThemeSelected(void*);
    long EntrySelected(void*);
    long InsertClicked(void*);
    [[nodiscard]] static Rectangle PreviewRect();

    String m_folder;
    std::vector<GalleryTheme> m_themes;
    size_t m_theme = SIZE_MAX;
    size_t m_entry = SIZE_MAX;
    Graphic m_preview;
    std::unique_ptr<ListBox> m_themeList;
    std::unique_ptr<ListBox> m_entryList;
    std::unique_ptr<PushButton> m_insert;
};

} // namespace qk
