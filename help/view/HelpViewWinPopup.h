// HelpViewWinPopup: a popup topic in a small floating window over a topic
// view; a popup link inside it opens a nested popup. Any key, a lost focus
// or a click beside a link closes it; the view deletes it later.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rectangle.h"
#include "platform/graphics/Size.h"
#include "platform/tools/Export.h"
#include "platform/ui/FloatingWindow.h"

#include <memory>

namespace qk {

class HelpDoc;
class HelpDocInfo;
class HelpLink;
class HelpViewWin;

class QK_EXPORT HelpViewWinPopup : public FloatingWindow {
public:
    static constexpr long MIN_WIDTH = 2500;      // twips at 100 %
    static constexpr long MIN_TABLE_WIDTH = 500; // relative tables wider than this are sized twice
    static constexpr long OFFSET = 10;           // pixels between the click and the popup
    static constexpr Size EXTRA{5, 10};          // pixels around the text

    // Reads the document's current topic (through `link`, which may be
    // null) into a popup at `clickPos` (logical units of the parent) and
    // files it in the parent's popups.
    HelpViewWinPopup(HelpViewWin* parent, const HelpLink* link, HelpDocInfo* info, Point clickPos);
    ~HelpViewWinPopup() override;

    // Where a popup of `size` pixels opens for a click at `p` (pixels in the
    // application window's frame of width R and height B).
    [[nodiscard]] static Point CalcPosition(Point p, Size size, long frameWidth, long frameHeight);

    void ImpKillMyself();
    [[nodiscard]] HelpDoc* GetDoc() const { return pDoc.get(); }
    [[nodiscard]] bool IsAlive() const { return bAlive; }
    [[nodiscard]] bool HasTokens() const;

    void MouseMove(const MouseEvent& ev) override;
    void MouseButtonDown(const MouseEvent& ev) override;
    void KeyInput(const KeyEvent& ev) override;
    void Paint(const Rectangle& rect) override;
    void LoseFocus() override;

private:
    std::unique_ptr<HelpDoc> pDoc;
    HelpViewWin* pParentView;
    uint16_t nFrameInset = 1;
    bool bAlive = true;
};

} // namespace qk
