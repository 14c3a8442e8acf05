// DocSummaryWindow: thirteen lines centred vertically (never above the
// top): name, size, title, topic, created / changed / printed with time
// and author, description, keywords and the four info fields. A printed
// date and time equal to the created ones show "---".
//
// The host is asked for the summary once per document (and again when the
// file changes), not on every paint, so a host's own windows never run
// inside Paint and repaints stay cheap.
#include "docmanager/DocSummaryWindow.h"

#include "docmanager/DocFields.h"
#include "docmanager/DocManager.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinBits.h"

#include <sys/stat.h>

#include <algorithm>

namespace qk::docmgr {

namespace {

// Name, size, title, topic, three stamps, description, keywords and four info lines give 13; the
// count is used only for vertical centring.
constexpr long LINES = 13;
// Label text ids; the widest label sets m_labelWidth, so every value starts in one column.
constexpr uint16_t LABELS[] = {15700, 15701, 15703, 15704, 15705, 15708, 15711, 15714, 15715};
// Replaces the printed date, time and author when they equal the created date and time.
const char NOT_PRINTED[] = "---";

} // namespace

DocSummaryWindow::DocSummaryWindow(DocManager* parent)
    : Window(parent, WB_BORDER), m_manager(*parent)
{
    SetBackground(COL_WHITE);
    Font f = Application::GetAppFont();
    f.SetColor(COL_BLACK);
    f.SetTransparent(true);
    SetFont(f);
    for (uint16_t id : LABELS)
        m_labelWidth = std::max(m_labelWidth, GetTextWidth(DocMgrText(id)));
    m_charWidth = GetTextWidth("X");
    m_lineHeight = GetTextHeight();
    // Today's date and the current time serve as samples for the width of the date and time
    // columns.
    m_dateWidth = GetTextWidth(FormatDocDate(Date::Today()));
    m_timeWidth = GetTextWidth(FormatDocTime(Time::Now()));
    m_timeLabelWidth = GetTextWidth(DocMgrText(STR_TIME_LABEL));
    m_authorLabelWidth = GetTextWidth(DocMgrText(STR_AUTHOR_LABEL));
}

DocSummaryWindow::~DocSummaryWindow() = default;

const DocInfo* DocSummaryWindow::Summary(const DirEntry& file)
{
    struct stat st {};
    // When stat fails, size is -1 and the cache test below never matches, so the host is asked
    // again on every paint.
    const bool known = ::stat(file.GetFull().c_str(), &st) == 0;
    const long size = known ? long(st.st_size) : -1;
    // A hit needs the same path, the same modification time to the nanosecond and the same size.
    if (m_infoPath == file.GetFull() && known && st.st_mtim.tv_sec == m_infoTime.tv_sec &&
        st.st_mtim.tv_nsec == m_infoTime.tv_nsec && size == m_infoSize)
        return m_info.get();
    ++m_reads;
    // From here m_info owns the pointer the host returned, and it frees the previous summary.
    m_info.reset(m_manager.ReadDocInfo(file));
    if (m_info) {
        m_info->file = file;
        // A negative size becomes 0 and large sizes are capped; for example, a 5 GB file stores
        // 0xFFFFFFFE.
        m_info->size = size < 0 ? 0 : uint32_t(std::min<long>(size, 0xFFFFFFFE));
    }
    // Recorded even when the host returned null, so a null answer is also kept until the file
    // changes.
    m_infoPath = file.GetFull();
    m_infoTime = known ? st.st_mtim : timespec{};
    m_infoSize = size;
    return m_info.get();
}

void DocSummaryWindow::Paint(const Rectangle&)
{
    const DirEntry* chosen = m_manager.GetFirstDoc();
    if (!chosen)
        return;
    const DirEntry file = *chosen;
    const DocInfo* doc = Summary(file);
    if (!doc)
        return;
    const Size out = PixelToLogic(GetOutputSizePixel());
    long y = std::max(0L, (out.height - LINES * m_lineHeight) / 2);
    // Only a stamp that differs from the created one is shown; otherwise the printed line shows
    // "---".
    const bool printed =
        doc->printedDate != doc->createdDate || doc->printedTime != doc->createdTime;
    // Each column starts one character width after the widest possible content of the column
    // before it; with a char width of 8 and a label width of 80, values start at 96.
    const long x = m_charWidth, valueX = 2 * m_charWidth + m_labelWidth;
    const long timeLabelX = 3 * m_charWidth + m_labelWidth + m_dateWidth;
    const long timeX = 4 * m_charWidth + m_labelWidth + m_dateWidth + m_timeLabelWidth;
    const long authorLabelX =
        5 * m_charWidth + m_labelWidth + m_dateWidth + m_timeLabelWidth + m_timeWidth;
    const long authorX = 6 * m_charWidth + m_labelWidth + m_dateWidth + m_timeLabelWidth +
                         m_timeWidth + m_authorLabelWidth;

    Font labelFont = GetFont();
    Font valueFont = labelFont;
    valueFont.SetWeight(WEIGHT_NORMAL);
    SetTextAlign(ALIGN_TOP);
    // Font and alignment are set again on each call because line and stamp switch between the two
    // fonts.
    const auto line = [&](const String& label, const String& value) {
        SetFont(labelFont);
        SetTextAlign(ALIGN_TOP);
        DrawText(Point(x, y), label);
        SetFont(valueFont);
        SetTextAlign(ALIGN_TOP);
        DrawText(Point(valueX, y), value);
    };
    const auto stamp = [&](uint16_t label, Date date, Time time, const String& by, bool shown) {
        line(DocMgrText(label), shown ? FormatDocDate(date) : String(NOT_PRINTED));
        SetFont(labelFont);
        SetTextAlign(ALIGN_TOP);
        DrawText(Point(timeLabelX, y), DocMgrText(STR_TIME_LABEL));
        DrawText(Point(authorLabelX, y), DocMgrText(STR_AUTHOR_LABEL));
        SetFont(valueFont);
        SetTextAlign(ALIGN_TOP);
        DrawText(Point(timeX, y), shown ? FormatDocTime(time) : String(NOT_PRINTED));
        DrawText(Point(authorX, y), shown ? by : String(NOT_PRINTED));
    };

    line(DocMgrText(15700), file.GetFull());
    y += m_lineHeight;
    // The size shown comes from stat (m_infoSize), not from doc->size; a failed stat shows 0.
    line(DocMgrText(15701), std::to_string(m_infoSize < 0 ? 0 : m_infoSize));
    y += m_lineHeight;
    line(DocMgrText(15703), doc->title);
    y += m_lineHeight;
    line(DocMgrText(15704), doc->topic);
    y += m_lineHeight;
    stamp(15705, doc->createdDate, doc->createdTime, doc->createdBy, true);
    y += m_lineHeight;
    stamp(15708, doc->changedDate, doc->changedTime, doc->changedBy, true);
    y += m_lineHeight;
    stamp(15711, doc->printedDate, doc->printedTime, doc->printedBy, printed);
    y += m_lineHeight;
    line(DocMgrText(15714), doc->description);
    y += m_lineHeight;
    line(DocMgrText(15715), doc->keywords);
    y += m_lineHeight;
    // The four info labels are the working group's titles, not fixed texts.
    const DocGroupConfig& g = m_manager.GetDocConfig()->GetWorkingGroup();
    for (size_t i = 0; i < 4; ++i, y += m_lineHeight)
        line(g.infoTitle[i], doc->info[i]);
    // Leaves the label font selected, as the constructor set it.
    SetFont(labelFont);
}

} // namespace qk::docmgr
