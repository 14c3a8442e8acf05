// SearchMonitorWindow: the small window a full-text search shows while it
// scans pages: the words searched over a bar on which a marker moves one
// step per page, and Cancel. Hiding the window (Cancel, or closing it)
// cancels the search; the search reaches it through GetMonitor().
#pragma once

#include "help/search/SearchMonitor.h"
#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

#include <memory>

namespace qk {

class QK_EXPORT SearchMonitorWindow : public ModelessDialog {
public:
    static constexpr uint16_t ID_CANCEL = 1, ID_PICTURE = 3;
    static constexpr long MARKER_WIDTH = 10, TEXT_HEIGHT = 10;

    explicit SearchMonitorWindow(Window* parent);
    ~SearchMonitorWindow() override;

    void SetSearchText(const String& text);
    // `count` pages to scan; the marker advances by the bar's width / (count + 1).
    void SetStateCount(uint16_t count);
    // One more page scanned: the marker moves and is shown at once.
    void NextState();
    void ShowState();
    // Cancel and the window's close: hides the window, which the search
    // takes as cancellation.
    bool Close() override;

    [[nodiscard]] uint16_t GetState() const { return nState; }
    [[nodiscard]] uint16_t GetStateCount() const { return nStateCount; }
    [[nodiscard]] const String& GetSearchText() const { return aText; }
    // The marker's left edge in pixels of the bar.
    [[nodiscard]] long GetMarkerX() const { return long(uint64_t(nState) * nStep / 100); }
    [[nodiscard]] SearchMonitor& GetMonitor();
    [[nodiscard]] Window* GetPicture() const;

private:
    class Picture;
    class Face;
    long CancelHdl(void*);

    std::unique_ptr<Picture> m_picture;
    std::unique_ptr<Face> m_face;
    String aText;
    uint32_t nStep = 1; // the marker's advance per state, in hundredths of a pixel
    uint16_t nStateCount = 0;
    uint16_t nState = 0;
};

} // namespace qk
