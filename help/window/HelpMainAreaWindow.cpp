// HelpMainAreaWindow: placing the title region, the view and the tab bar.
#include "help/window/HelpMainAreaWindow.h"

#include "help/view/HelpDoc.h"
#include "help/view/HelpViewWin.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/TabBar.h"

namespace qk {

namespace {
constexpr Color VIEW_YELLOW(0xFF, 0xFF, 0xE0);
constexpr Color TITLE_BLUE(0, 0, 0xFF);
constexpr Color TITLE_NAVY(0, 0, 0x80);
constexpr long TAB_BAR_HEIGHT = 26; // pixels
} // namespace

HelpMainAreaWindow::HelpMainAreaWindow(Window* parent, HelpDocInfo* info, uint16_t mode)
    : DockingWindow(parent)
{
    SetBackground(COL_WHITE);
    pView = std::make_unique<HelpViewWin>(this, info, true);
    pView->SetBackground(VIEW_YELLOW);
    pView->Show();
    if (mode == 1) {
        pTabBar = std::make_unique<TabBar>(this);
        pTabBar->Show();
    }
}

HelpMainAreaWindow::~HelpMainAreaWindow() = default;

void HelpMainAreaWindow::Resize()
{
    AdjustWindows();
}

long HelpMainAreaWindow::TitleHeight(long pixels)
{
    return ((pixels - 1) / 10 + 1) * 10 + 5;
}

void HelpMainAreaWindow::AdjustWindows()
{
    const Size area = GetOutputSizePixel();
    long h = 0, t = 0;
    if (pTitleView) {
        pTitleView->SetPosSizePixel(Point(0, 0),
                                    Size(area.width, pTitleView->GetSizePixel().height));
        HelpDoc* doc = pTitleView->GetDoc();
        const long logic = doc && doc->pLineList ? doc->pLineList->GetHeight() : 0;
        const long p = pTitleView->LogicToPixel(Size(0, logic)).height;
        // A title region taller than half the area would leave no room for
        // the topic: it is cut there and scrolls on its own.
        h = std::min(TitleHeight(p), std::max(area.height / 2, 15L));
        pTitleView->SetPosSizePixel(Point(0, 0), Size(area.width, h));
        pTitleView->Show();
    }
    if (pTabBar) {
        t = TAB_BAR_HEIGHT;
        pTabBar->SetPosSizePixel(Point(0, area.height - t), Size(area.width, t));
    }
    pView->SetPosSizePixel(Point(0, h), Size(area.width, std::max(area.height - h - t, 0L)));
}

void HelpMainAreaWindow::CreateSpecialViewWindow()
{
    DeleteSpecialViewWindow();
    // With a scroll bar, shown only when the region is cut (AdjustWindows).
    pTitleView = std::make_unique<HelpViewWin>(this, pView->GetDoc()->pDocInfo, true);
    pTitleView->SetPosSizePixel(Point(0, 0), Size(pView->GetSizePixel().width, 0));
    pTitleView->nViewFlags = HelpViewWin::VIEW_NO_SELECTION | HelpViewWin::VIEW_TITLE_REGION;
    Gradient g(GRADIENT_LINEAR, TITLE_NAVY, TITLE_BLUE);
    g.SetAngle(900);
    g.SetBorder(60);
    pTitleView->pGradient = std::make_unique<Gradient>(g);
    pTitleView->SetBackground(TITLE_BLUE);
}

void HelpMainAreaWindow::DeleteSpecialViewWindow()
{
    pTitleView.reset();
}

} // namespace qk
