// HelpDebugWindow: log lines, their copy and the window that shows them.
//
// The line counter is shared by all logs of the process: every sixth line,
// whichever log it went to, forces a repaint of that log. The lines are
// kept whether or not a window shows them, so a log made before the user
// interface still shows everything once opened.
#include "help/HelpDebugWindow.h"

#include "platform/ui/ListBox.h"
#include "platform/ui/WorkWindow.h"

#include <QApplication>

namespace qk {

// The top-level window: a list filling it, scrolled to the newest line.
class DebugLogWindow : public WorkWindow {
public:
    DebugLogWindow() : WorkWindow(nullptr), m_list(this)
    {
        SetPosSizePixel(Point(0, 150), Size(400, 150));
        m_list.Show();
    }
    void Resize() override { m_list.SetPosSizePixel(Point(0, 0), GetOutputSizePixel()); }
    void Append(const String& line)
    {
        const uint16_t pos = m_list.InsertEntry(line);
        if (pos != LISTBOX_ENTRY_NOTFOUND)
            m_list.SelectEntryPos(pos);
    }
    ListBox m_list;
};

HelpDebugWindow::HelpDebugWindow() = default;
HelpDebugWindow::~HelpDebugWindow() = default;

void HelpDebugWindow::Show(bool minimized)
{
    if (!QApplication::instance())
        return;
    if (!m_window) {
        m_window = std::make_unique<DebugLogWindow>();
        for (const String& line : m_lines)
            m_window->Append(line);
    }
    m_window->SetText(m_caption);
    m_window->Show();
    if (minimized)
        m_window->Minimize();
}

size_t HelpDebugWindow::GetShownCount() const
{
    return m_window ? m_window->m_list.GetEntryCount() : 0;
}

void HelpDebugWindow::Update()
{
    if (m_window)
        m_window->m_list.Update();
}

namespace {
unsigned g_linesSinceUpdate = 0;

// Characters, not bytes: UTF-8 continuation bytes do not count.
size_t charCount(const String& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}
} // namespace

String HelpDebugWindow::FormatLine(const String& title, const String& text)
{
    String line(title);
    if (line.find(':') == String::npos && line.find('.') == String::npos)
        line += ':';
    const size_t n = charCount(line);
    if (n < TITLE_WIDTH)
        line.append(TITLE_WIDTH - n, ' ');
    line += text;
    return line;
}

void HelpDebugWindow::ShowDebugInfo(const String& title, const String& text)
{
    m_lines.push_back(FormatLine(title, text));
    if (m_window)
        m_window->Append(m_lines.back());
    if (++g_linesSinceUpdate >= UPDATE_EVERY) {
        Update();
        g_linesSinceUpdate = 0;
    }
}

void HelpDebugWindow::CopyLog(QkStream& stream) const
{
    for (const String& line : m_lines)
        stream.WriteString(line) << endl;
}

} // namespace qk
