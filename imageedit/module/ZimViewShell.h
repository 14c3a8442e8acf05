// ZimViewShell: the base view of an image document. It owns the view's
// panes (one, or up to 2 x 2 when the user drags the split bars), their
// scroll bars, the two split bars and the corner box; lays them out when
// the frame resizes the view; keeps the panes of a column at one
// horizontal and the panes of a row at one vertical position; spreads
// zoom changes over all panes; and forwards key and mouse events of its
// panes to the current function object.
//
// Function objects: the permanent one (a tool; the selection unless a
// paint tool was chosen) and, while a one-shot object runs, that object as
// the current one. Cancel ends only a one-shot object: the permanent tool
// is never deleted by it.
#pragma once

#include "imageedit/module/ZimFuPoor.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/visual/ZfxViewShell.h"
#include "platform/graphics/Fraction.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"
#include "platform/tools/Link.h"

#include <map>
#include <memory>

namespace qk {
class DropEvent;
class ScrollBar;
class Splitter;
class Window;
} // namespace qk

namespace zim {

class ZimView;

class ZimViewShell : public qk::ZfxViewShell {
public:
    // Scroll bars run from 0 to this.
    static constexpr long SCROLL_RANGE = 32000;
    // A split bar closer than this to an edge removes the split; the first
    // scroll bar is never shorter.
    static constexpr long MIN_SPLIT = 50;
    static constexpr uint16_t VIEW_FLAGS = 0x23;

    ZimViewShell(qk::ZfxViewFrame* frame, qk::Window* parent, bool limitView);
    ~ZimViewShell() override;
    ZFX_DECL_TYPE()

    [[nodiscard]] ZimView* GetView() const { return m_view; }
    // Pane [column][row]; null where the view is not split.
    [[nodiscard]] ZimWindow* GetZimWindow(int column = 0, int row = 0) const
    {
        return m_windows[column][row].get();
    }
    [[nodiscard]] ZimWindow* GetActiveWindow() const { return m_activeWindow; }
    [[nodiscard]] qk::ScrollBar* GetHScrollBar(int i) const { return m_hScroll[i].get(); }
    [[nodiscard]] qk::ScrollBar* GetVScrollBar(int i) const { return m_vScroll[i].get(); }
    [[nodiscard]] qk::Splitter& GetHSplitter() const { return *m_hSplitter; }
    [[nodiscard]] qk::Splitter& GetVSplitter() const { return *m_vSplitter; }
    [[nodiscard]] qk::Window& GetScrollBarBox() const { return *m_scrollBox; }
    [[nodiscard]] bool IsSplitHorz() const { return m_splitHorz; }
    [[nodiscard]] bool IsSplitVert() const { return m_splitVert; }
    [[nodiscard]] qk::Size GetScrollBarSize() const { return m_scrollBarSize; }

    [[nodiscard]] ZimFuPoor* GetCurrentFunction() const
    {
        return m_oneShot ? m_oneShot.get() : m_permanent.get();
    }
    [[nodiscard]] ZimFuPoor* GetPermanentFunction() const { return m_permanent.get(); }
    // Runs `fu` as a one-shot object over the permanent tool (activated).
    void SetOneShotFunction(std::unique_ptr<ZimFuPoor> fu);
    // Ends a one-shot object and activates the permanent tool again.
    void Cancel();

    void OuterResizePixel(qk::Point pos, qk::Size size) override;
    void InnerResizePixel(qk::Point pos, qk::Size size) override;
    [[nodiscard]] qk::Size GetOptimalSizePixel() const override;
    void SetZoomFactor(const qk::Fraction& x, const qk::Fraction& y) override;
    void Activate(bool mdi) override;
    void Deactivate(bool mdi) override;
    std::unique_ptr<qk::PrintDialog> CreatePrintDialog(qk::Window* parent) override;

    long SplitHdl(qk::Splitter* splitter);
    long HScrollHdl(qk::ScrollBar* bar);
    long VScrollHdl(qk::ScrollBar* bar);
    void CreateHSplitElems(long pixelOffset);
    void CreateVSplitElems(long pixelOffset);
    void UpdateScrollBars();
    void ScrollLines(long dx, long dy);

    void SetZoom(long percent);
    void SetZoomRect(const qk::Rectangle& rect);
    void SetZoomPoint(qk::Point point, long percent);
    void InitWindows(qk::Point viewOrigin, qk::Size viewSize, qk::Point winViewPos);
    void InvalidateWindows(bool flag = true);
    // Calls `link` with each pane: [0][0], [0][1], [1][0], [1][1].
    void EnumZimWindows(const qk::Link& link) const;
    void SwitchObjectBar(uint16_t id);
    void WriteStatus(const qk::String& text);

    [[nodiscard]] bool IsOwnDrag() const { return m_ownDrag; }
    void SetOwnDrag(bool running) { m_ownDrag = running; }

    virtual bool KeyInput(const qk::KeyEvent& event, ZimWindow* window);
    virtual bool MouseMove(const qk::MouseEvent& event, ZimWindow* window);
    virtual bool MouseButtonUp(const qk::MouseEvent& event, ZimWindow* window);
    virtual bool MouseButtonDown(const qk::MouseEvent& event, ZimWindow* window);
    // Drags and drops over a pane go to the view; drops are refused while
    // the view drags its own picture.
    virtual bool QueryDrop(qk::DropEvent& event, ZimWindow* window);
    virtual bool Drop(const qk::DropEvent& event, ZimWindow* window);
    using qk::ZfxViewShell::KeyInput;

protected:
    // A pane was added to or removed from the view.
    virtual void AddWindow(ZimWindow* window);
    virtual void RemoveWindow(ZimWindow* window);
    // Repaints every view of the document (Shift+Ctrl+R).
    virtual void RepaintDocument();
    void SetView(ZimView* view) { m_view = view; }
    // The permanent tool; the previous one goes.
    void SetPermanentFunction(std::unique_ptr<ZimFuPoor> fu);
    std::unique_ptr<ZimFuPoor> TakePermanentFunction() { return std::move(m_permanent); }
    std::unique_ptr<ZimFuPoor> TakeOneShotFunction() { return std::move(m_oneShot); }
    void ClearObjectBarSwitching() { m_objectBarSwitching = false; }
    // Deletes the function objects (the view's destructor does it first).
    void DeleteFunctions();

private:
    void Construct();
    void MakeActive(ZimWindow* window, bool focus);
    // Gives the other panes the active pane's zoom, keeping its column's x
    // and its row's y.
    void SpreadZoom();
    std::unique_ptr<ZimWindow> NewPane();
    std::unique_ptr<qk::ScrollBar> NewScrollBar(bool horizontal);
    // Column and row of `window`; false when it is none of the panes.
    bool Locate(const ZimWindow* window, int& column, int& row) const;

    std::map<uint32_t, qk::ZfxShell*> m_subShells; // borrowed; nothing fills it yet
    std::unique_ptr<qk::Splitter> m_hSplitter;
    std::unique_ptr<qk::Splitter> m_vSplitter;
    qk::Size m_scrollBarSize;
    ZimView* m_view = nullptr; // made and owned by the draw view shell
    std::unique_ptr<ZimWindow> m_windows[2][2];
    std::unique_ptr<qk::ScrollBar> m_hScroll[2];
    std::unique_ptr<qk::ScrollBar> m_vScroll[2];
    ZimWindow* m_activeWindow = nullptr;
    std::unique_ptr<ZimFuPoor> m_oneShot;
    std::unique_ptr<ZimFuPoor> m_permanent;
    std::unique_ptr<qk::Window> m_scrollBox;
    qk::Point m_areaPos;
    qk::Size m_areaSize;
    uint16_t m_objectBar = 0;
    bool m_objectBarSwitching = true;
    bool m_limitView;
    bool m_splitHorz = false;
    bool m_splitVert = false;
    bool m_ownDrag = false;
};

} // namespace zim
