// SearchTextPage: the full-text search: the words, where to look (every
// topic, the shown one, the last results), whether to build a missing word
// index; the topics found, listed by title while the search runs.
#pragma once

#include "help/window/SearchPage.h"

#include <memory>

namespace qk {

class SearchMonitorWindow;

class QK_EXPORT SearchTextPage : public SearchPage {
public:
    static constexpr uint16_t ID_TEXT = 2, ID_MODE_ALL = 4, ID_MODE_CURRENT = 5,
                              ID_MODE_PREVIOUS = 6, ID_SEARCH = 8, ID_RESULT_LABEL = 9,
                              ID_RESULTS = 10, ID_DISPLAY = 11, ID_USE_INDEX = 12;

    SearchTextPage(Window* parent, const ResMgr& mgr, uint32_t id, SearchDialog* dialog);
    ~SearchTextPage() override;

    void ProcessRETURN() override;
    // The words as if typed.
    void SetSearchText(const String& text);

    long SearchButtonHdl(void*);
    long TextFoundHdl(void* topicId);
    long TopicDoubleClickHdl(void*);
    long SearchTextModifyHdl(void*);
    // The monitor of the search running now, else null.
    [[nodiscard]] SearchMonitorWindow* GetMonitor() const { return m_monitor.get(); }

private:
    String aResultLabel;
    std::unique_ptr<SearchMonitorWindow> m_monitor;
};

} // namespace qk
