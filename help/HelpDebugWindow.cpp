// HelpDebugWindow: log lines and their copy.
//
// The line counter is shared by all logs of the process: every sixth line,
// whichever log it went to, forces a repaint of that log.
#include "help/HelpDebugWindow.h"

namespace qk {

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
