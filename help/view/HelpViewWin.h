// HelpViewWin: the window that shows one laid-out topic. It formats lazily
// when painted, scrolls with a vertical bar and the keys, highlights links
// under the mouse and follows clicked ones through its owner, selects text
// with the mouse (scrolling on its own while the mouse is above or below),
// copies and drags the selection, offers a context menu, shows balloons
// and keeps the popup windows of popup topics.
#pragma once

#include "help/view/HelpDoc.h"
#include "platform/tools/Export.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WorkWindow.h"

#include <memory>
#include <vector>

namespace qk {

class HelpDocInfo;
class HelpViewOwner;
class HelpViewWinPopup;
class ScrollBar;
class XHelpLink;

class QK_EXPORT HelpViewWin : public DockingWindow {
public:
    // nViewFlags bits.
    static constexpr uint16_t VIEW_NO_SELECTION = 1;
    static constexpr uint16_t VIEW_TITLE_REGION = 2; // relayout on every resize, bottom separator
    static constexpr long SCROLL_LINE = 300, SCROLL_PAGE = 2000;
    static constexpr unsigned long AUTO_SCROLL_MS = 20, HOVER_MS = 1000, POPUP_KILL_MS = 20;
    static constexpr long LINK_RUN_GAP = 200; // entries of one wrapped link lie this close
    static constexpr Color HIGHLIGHT{128, 0, 0};

    HelpViewWin(Window* parent, HelpDocInfo* info, bool scrollBar);
    ~HelpViewWin() override;

    void ResetDoc(HelpDocInfo* info);
    void SetTokenList(std::unique_ptr<HelpTokenList> list);
    [[nodiscard]] HelpDoc* GetDoc() const { return pDoc.get(); }

    void FormatDoc();
    void ShowToken(uint32_t token);
    void Clear(long x);
    void Scroll(long dy);
    void UpdateScrollBar();
    [[nodiscard]] Rectangle CalcVisArea() const;
    void DrawDoc(const Rectangle& rect, bool background);
    void ImpDelPopups();
    void HighlightLink(XHelpLink* link);
    void DrawHighlightLink(XHelpLink* link, bool on);
    void CreateSelection(Point pt, bool start);
    void DrawSelection();
    void DrawSelection(uint32_t lineA, Point a, uint32_t lineB, Point b);
    void DrawSelection(Point pt);
    long ScrollHdl(ScrollBar* bar);
    long TimerAction(Timer* timer);

    void MouseMove(const MouseEvent& ev) override;
    void MouseButtonDown(const MouseEvent& ev) override;
    void MouseButtonUp(const MouseEvent& ev) override;
    void KeyInput(const KeyEvent& ev) override;
    void Paint(const Rectangle& rect) override;
    void Resize() override;
    void Command(const CommandEvent& ev) override;

    // The scroll bar's range (total height), visible size and page size in
    // logical units, as the view set them; 0 without a bar.
    [[nodiscard]] long GetScrollRange() const { return m_barRange; }
    [[nodiscard]] long GetScrollVisible() const { return m_barVisible; }
    [[nodiscard]] bool IsScrollBarVisible() const;
    [[nodiscard]] ScrollBar* GetScrollBar() const { return pScrollBar.get(); }
    [[nodiscard]] const std::vector<HelpViewWinPopup*>& GetPopups() const { return aPopups; }
    // The scroll bar's width in logical units, borders included.
    [[nodiscard]] long ScrollBarWidth() const;

    std::unique_ptr<HelpDoc> pDoc;
    HelpViewOwner* pOwner = nullptr;
    XHelpLink* pHotLink = nullptr; // first entry of the highlighted link's run
    std::unique_ptr<Bitmap> pWallpaper;
    std::unique_ptr<Gradient> pGradient;
    std::vector<HelpViewWinPopup*> aPopups; // owned; deleted by ImpDelPopups
    std::unique_ptr<ScrollBar> pScrollBar;
    long nLastWidth = 0, nLastHeight = 0;
    uint16_t nViewFlags = 0;
    bool bDragPending = false;
    Timer aScrollTimer;
    Point aPressPos; // pixels
    Timer aHoverTimer;
    Timer aPopupKillTimer;

private:
    [[nodiscard]] Point ToLogic(const MouseEvent& ev) const;
    [[nodiscard]] XHelpLink* LinkAt(Point logic) const;
    [[nodiscard]] bool IsUsableLink(const XHelpLink* link) const;
    void SetPointerFor(Point logic);
    void ScrollBy(long dy); // a key's step, cut at the ends
    // The first entry of the run `link` belongs to.
    [[nodiscard]] XHelpLink* RunHead(XHelpLink* link) const;
    [[nodiscard]] static bool SameRun(const HelpLink* a, const HelpLink* b);
    // Debug builds: pHotLink heads a run of the current layout (invariant 2).
    void CheckHotLink() const;

    long m_barRange = 0, m_barVisible = 0, m_barPage = 0;
    Point m_mousePos; // pixels, last seen
};

} // namespace qk
