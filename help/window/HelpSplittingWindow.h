// HelpSplittingWindow: the split area of the main help window: the
// contents tree (tree mode only) beside the main area.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/SplitWindow.h"

#include <memory>

namespace qk {

class HelpDocInfo;
class HelpMainAreaWindow;
class HelpTreeViewWindow;

class QK_EXPORT HelpSplittingWindow : public SplitWindow {
public:
    static constexpr uint16_t ITEM_SET = 1000, ITEM_MAIN = 1001, ITEM_TREE = 1003;

    HelpSplittingWindow(Window* parent, WinBits style, HelpDocInfo* info, uint16_t mode);
    ~HelpSplittingWindow() override;

    std::unique_ptr<HelpTreeViewWindow> pTreeWin;
    std::unique_ptr<HelpMainAreaWindow> pMainArea;
};

} // namespace qk
