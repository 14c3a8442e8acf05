// HelpMainAreaWindow: the topic view, the title-region view above it (only
// while the topic has a title region) and, in tree mode, the tab bar of
// the topic's headings below it.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/WorkWindow.h"

#include <memory>

namespace qk {

class HelpDocInfo;
class HelpViewWin;
class TabBar;

class QK_EXPORT HelpMainAreaWindow : public DockingWindow {
public:
    HelpMainAreaWindow(Window* parent, HelpDocInfo* info, uint16_t mode);
    ~HelpMainAreaWindow() override;

    void Resize() override;
    void GetFocus() override {}
    void AdjustWindows();
    void CreateSpecialViewWindow();
    void DeleteSpecialViewWindow();
    // The title region's height in pixels for laid-out lines `pixels` high:
    // the next multiple of 10 not below it, plus 5 (AdjustWindows cuts it at
    // half the area).
    [[nodiscard]] static long TitleHeight(long pixels);

    std::unique_ptr<HelpViewWin> pView;
    std::unique_ptr<HelpViewWin> pTitleView;
    std::unique_ptr<TabBar> pTabBar;
};

} // namespace qk
