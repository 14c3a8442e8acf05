// GalleryExplorer: two lists, a preview painted scaled to fill its square
// (ratio kept), and the insert button.
#include "platform/framework/visual/GalleryExplorer.h"

#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/visual/ZfxResMgr.h"
#include "platform/tools/Config.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PushButton.h"

#include <algorithm>

namespace qk {

namespace {
constexpr long MARGIN = 8;
constexpr long LIST_WIDTH = 140;
constexpr long LIST_HEIGHT = 250;
constexpr long PREVIEW_SIDE = 128;
constexpr long PREVIEW_X = MARGIN + 2 * (LIST_WIDTH + MARGIN);
constexpr uint32_t STR_TITLE = 28;
constexpr uint32_t STR_INSERT = 29;
} // namespace

// SetFolder comes last because it clears and refills m_themeList, m_entryList and m_insert, so all
// three must exist before it runs.
GalleryExplorer::GalleryExplorer(Window* parent, const String& folder) : Window(parent)
{
    SetText(GetZfxString(STR_TITLE, "Gallery"));
    SetBackground(Color(0xEFEFEF));
    // With the layout constants the window is 440 by 266 pixels: PREVIEW_X is 8 + 2 * (140 + 8) =
    // 304, plus the 128 preview and the 8 margin.
    SetSizePixel(GetOptimalSize());
    m_themeList = std::make_unique<ListBox>(this);
    m_themeList->SetPosSizePixel(Point(MARGIN, MARGIN), Size(LIST_WIDTH, LIST_HEIGHT));
    m_themeList->SetSelectHdl(Link::Make<&GalleryExplorer::ThemeSelected>(this));
    m_themeList->Show();
    m_entryList = std::make_unique<ListBox>(this);
    m_entryList->SetPosSizePixel(Point(MARGIN + LIST_WIDTH + MARGIN, MARGIN),
                                 Size(LIST_WIDTH, LIST_HEIGHT));
    m_entryList->SetSelectHdl(Link::Make<&GalleryExplorer::EntrySelected>(this));
    // A double-click on an entry inserts it, just as the button does.
    m_entryList->SetDoubleClickHdl(Link::Make<&GalleryExplorer::InsertClicked>(this));
    m_entryList->Show();
    m_insert = std::make_unique<PushButton>(this);
    m_insert->SetText(GetZfxString(STR_INSERT, "Insert"));
    // The button is 26 high at y = 8 + 250 - 26 = 232, so its bottom lines up with the bottom of
    // the lists (258), under the preview square.
    m_insert->SetPosSizePixel(Point(PREVIEW_X, MARGIN + LIST_HEIGHT - 26), Size(PREVIEW_SIDE, 26));
    m_insert->SetClickHdl(Link::Make<&GalleryExplorer::InsertClicked>(this));
    m_insert->Show();
    SetFolder(folder.empty() ? GetDefaultFolder() : folder);
}

GalleryExplorer::~GalleryExplorer() = default;

Size GalleryExplorer::GetOptimalSize()
{
    return {PREVIEW_X + PREVIEW_SIDE + MARGIN, LIST_HEIGHT + 2 * MARGIN};
}

String GalleryExplorer::GetDefaultFolder()
{
    // Falls back to Config::GetDefDirectory() when there is no application, no ini manager, or an
    // empty user-configuration key.
    ZfxApplication* app = ZfxApplication::Get();
    const ZfxIniManager* ini = app ? app->GetIniManager() : nullptr;
    String base = ini ? ini->Get(ZfxIniManager::KEY_USERCONFIG) : String();
    if (base.empty())
        base = Config::GetDefDirectory();
    return base + "/gallery";
}

void GalleryExplorer::SetFolder(const String& folder)
{
    m_folder = folder;
    m_themes.clear();
    // Themes that fail to load are dropped before the list is filled. A theme-list position is
    // therefore always an index into m_themes, which ThemeSelected relies on.
    for (const String& path : GalleryTheme::ListThemes(folder)) {
        GalleryTheme theme;
        if (theme.Load(path))
            m_themes.push_back(std::move(theme));
    }
    m_themeList->Clear();
    for (const GalleryTheme& theme : m_themes)
        m_themeList->InsertEntry(theme.GetName());
    m_entryList->Clear();
    // SIZE_MAX marks "nothing chosen". GetTheme and GetCurrent test the index against the sizes,
    // so no separate flag is needed.
    m_theme = SIZE_MAX;
    m_entry = SIZE_MAX;
    m_preview = Graphic();
    m_insert->Enable(false);
    Invalidate();
}

const GalleryTheme* GalleryExplorer::GetTheme() const
{
    // Returns null both for SIZE_MAX and for any index past the loaded themes.
    return m_theme < m_themes.size() ? &m_themes[m_theme] : nullptr;
}

void GalleryExplorer::SelectTheme(size_t index)
{
    if (index >= m_themes.size())
        return;
    // The position is narrowed to uint16_t because the list addresses entries that way.
    m_themeList->SelectEntryPos(uint16_t(index));
    // Runs the same handler a user selection does, so the entry list, the preview and the button
    // follow the new choice.
    ThemeSelected(nullptr);
}

void GalleryExplorer::SelectEntry(size_t index)
{
    const GalleryTheme* theme = GetTheme();
    if (!theme || index >= theme->Count())
        return;
    m_entryList->SelectEntryPos(uint16_t(index));
    EntrySelected(nullptr);
}

long GalleryExplorer::ThemeSelected(void*)
{
    const uint16_t pos = m_themeList->GetSelectEntryPos();
    // Choosing another theme always drops the entry choice and the preview. The insert button
    // stays off until an entry is chosen.
    m_theme = pos == LISTBOX_ENTRY_NOTFOUND ? SIZE_MAX : pos;
    m_entry = SIZE_MAX;
    m_preview = Graphic();
    m_entryList->Clear();
    // A theme with LISTBOX_APPEND - 1 or more entries shows only that many titles. List positions
    // still equal entry indices.
    if (const GalleryTheme* theme = GetTheme())
        for (size_t i = 0; i < theme->Count() && i < LISTBOX_APPEND - 1; ++i)
            m_entryList->InsertEntry(theme->GetEntry(i)->title);
    m_insert->Enable(false);
    // Only the preview square is repainted, because the lists redraw themselves.
    Invalidate(PreviewRect());
    return 0;
}

long GalleryExplorer::EntrySelected(void*)
{
    const uint16_t pos = m_entryList->GetSelectEntryPos();
    m_entry = pos == LISTBOX_ENTRY_NOTFOUND ? SIZE_MAX : pos;
    m_preview = Graphic();
    // The picture is read from the theme file on disk, not taken from the loaded theme. Insert is
    // enabled only when that read gives a non-empty graphic.
    if (const std::optional<ZfxExplorerContent> content = GetCurrent())
        GetGraphic(*content, m_preview);
    m_insert->Enable(!m_preview.IsEmpty());
    Invalidate(PreviewRect());
    return 0;
}

long GalleryExplorer::InsertClicked(void*)
{
    Insert();
    return 0;
}

void GalleryExplorer::Insert()
{
    ZfxApplication* app = ZfxApplication::Get();
    // Does nothing when there is no application or no entry is chosen. The slot gets only the flag
    // item, not the entry.
    if (!app || !GetCurrent())
        return;
    const ZfxUInt32Item flag(SID_GALLERY, GALLERY_INSERT);
    app->GetDispatcher()->Execute(SID_GALLERY, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API, {&flag});
}

std::optional<ZfxExplorerContent> GalleryExplorer::GetCurrent() const
{
    const GalleryTheme* theme = GetTheme();
    if (!theme || m_entry >= theme->Count())
        return std::nullopt;
    // Uses the theme's path, so GetGraphic can reload the theme on its own without this window.
    return ZfxExplorerContent{theme->GetPath(), m_entry};
}

bool GalleryExplorer::GetGraphic(const ZfxExplorerContent& content, Graphic& graphic)
{
    // The graphic is emptied first, so every false return leaves it empty.
    graphic = Graphic();
    GalleryTheme theme;
    if (!theme.Load(content.theme))
        return false;
    const String file = theme.GetFilePath(content.index);
    if (file.empty())
        return false;
    GraphicFilter filter;
    // Succeeds only when the filter reports GRFILTER_OK and the imported picture is non-empty.
    return filter.ImportGraphic(graphic, file) == GRFILTER_OK && !graphic.IsEmpty();
}

Rectangle GalleryExplorer::PreviewRect()
{
    return {Point(PREVIEW_X, MARGIN), Size(PREVIEW_SIDE, PREVIEW_SIDE)};
}

void GalleryExplorer::Paint(const Rectangle&)
{
    const Rectangle box = PreviewRect();
    SetLineColor(Color(0x808080));
    SetFillColor(COL_WHITE);
    DrawRect(box);
    if (m_preview.IsEmpty())
        return;
    const Size pixels = m_preview.GetSizePixel();
    // Fits the picture into 124 pixels, which leaves a 2-pixel border inside the frame, and keeps
    // its ratio, growing small pictures too. For example, 400x200 gives scale min(0.31, 0.62) =
    // 0.31, so the picture is shown as 124x62 at (306, 41).
    const double scale = std::min(double(PREVIEW_SIDE - 4) / double(pixels.width),
                                  double(PREVIEW_SIDE - 4) / double(pixels.height));
    // At least one pixel on each side, so a 1000x1 strip (0.124 high after scaling) still draws
    // one line.
    const Size shown(std::max(1L, long(pixels.width * scale)),
                     std::max(1L, long(pixels.height * scale)));
    const Point at(box.left + (PREVIEW_SIDE - shown.width) / 2,
                   box.top + (PREVIEW_SIDE - shown.height) / 2);
    DrawImage(at, shown, m_preview.GetImage());
}

} // namespace qk
