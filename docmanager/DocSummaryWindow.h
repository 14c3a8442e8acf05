// DocSummaryWindow: the summary of the first chosen document, as label and
// value lines, beside the document list.
#pragma once

#include "docmanager/DocInfo.h"
#include "platform/ui/Window.h"

#include <ctime>
#include <memory>

namespace qk::docmgr {

class DocManager;

class DocSummaryWindow : public Window {
public:
    explicit DocSummaryWindow(DocManager* parent);
    ~DocSummaryWindow() override;

    void Paint(const Rectangle& rect) override;
    // How often the host was asked for a summary (tests).
    [[nodiscard]] unsigned GetReadCount() const { return m_reads; }

private:
    // The summary of `file`, read from the host only when another
    // document is shown or the file changed since it was read; null when
    // the host has none.
    const DocInfo* Summary(const DirEntry& file);

    DocManager& m_manager;
    std::unique_ptr<DocInfo> m_info;
    String m_infoPath;
    timespec m_infoTime{};
    long m_infoSize = -1;
    unsigned m_reads = 0;
    // Measures taken once (logic units of the window).
    long m_labelWidth = 0, m_charWidth = 0, m_lineHeight = 0;
    long m_dateWidth = 0, m_timeWidth = 0, m_timeLabelWidth = 0, m_authorLabelWidth = 0;
};

} // namespace qk::docmgr
