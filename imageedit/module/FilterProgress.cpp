// FilterProgress: status-bar progress of a filter run.
#include "imageedit/module/FilterProgress.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimResId.h"

#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxStatusBarManager.h"

namespace zim {

namespace {

// The range given to StartProgressMode; Update passes the filter's GetPercent value to the bar
// unscaled, so the two have to agree.
constexpr uint32_t PROGRESS_RANGE = 100;

} // namespace

FilterProgress::FilterProgress(qk::GraphicFilter& filter) : m_statusBar(nullptr), m_filter(filter)
{
    // Without an application or a status bar manager, m_statusBar stays null. The object then only
    // holds the filter's link, and Update and the destructor skip the bar.
    if (qk::ZfxApplication* app = qk::ZfxApplication::Get())
        m_statusBar = app->GetStatusBarManager();
    if (m_statusBar) {
        m_statusBar->StartProgressMode(ZimResId(STR_ZIM_FILTER_PROGRESS).GetString(),
                                       PROGRESS_RANGE);
        m_statusBar->SetProgressState(0);
    }
    // The link is set last, after the bar is in progress mode at 0, so the first Update lands on a
    // started bar.
    m_filter.SetUpdatePercentHdl(qk::Link::Make<&FilterProgress::Update>(this));
}

FilterProgress::~FilterProgress()
{
    // The link is cleared before progress mode ends, so the filter cannot reach Update on an
    // object that is being destroyed.
    m_filter.SetUpdatePercentHdl(qk::Link());
    if (m_statusBar)
        m_statusBar->EndProgressMode();
}

long FilterProgress::Update(qk::GraphicFilter* filter)
{
    if (filter && m_statusBar)
        m_statusBar->SetProgressState(filter->GetPercent());
    return 0;
}

} // namespace zim
