// HelpDebugWindow: the help library's log: a list of lines, one per event
// (help requests, missing pages, bad ids), that can be copied to a stream,
// and shown in a top-level window with a list once Show is called.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <memory>
#include <vector>

namespace qk {

class DebugLogWindow;

class QK_EXPORT HelpDebugWindow {
public:
    HelpDebugWindow();
    ~HelpDebugWindow();
    HelpDebugWindow(const HelpDebugWindow&) = delete;
    HelpDebugWindow& operator=(const HelpDebugWindow&) = delete;

    // Width to which the title part of a line is padded.
    static constexpr size_t TITLE_WIDTH = 30;
    // Every this many lines (over all logs) the list is repainted at once.
    static constexpr unsigned UPDATE_EVERY = 6;

    // The caption (the document's file URL for a document's log).
    void SetText(const String& caption) { m_caption = caption; }
    [[nodiscard]] const String& GetText() const { return m_caption; }

    // Appends "title" (":" added when it has neither ':' nor '.'), padded
    // with blanks to 30 characters, followed by `text`.
    void ShowDebugInfo(const String& title, const String& text);
    // Every line in order, each followed by a line end.
    void CopyLog(QkStream& stream) const;
    // Shows the log in its window (made on first use; nothing without a
    // user interface), optionally minimised.
    void Show(bool minimized);
    [[nodiscard]] bool IsShown() const { return m_window != nullptr; }
    // The lines the window's list holds (0 without a window).
    [[nodiscard]] size_t GetShownCount() const;
    // Repaints the list at once.
    void Update();

    [[nodiscard]] const std::vector<String>& GetLines() const { return m_lines; }
    // The line ShowDebugInfo makes.
    [[nodiscard]] static String FormatLine(const String& title, const String& text);

private:
    String m_caption;
    std::unique_ptr<DebugLogWindow> m_window;
    std::vector<String> m_lines;
};

} // namespace qk
