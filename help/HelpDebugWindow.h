// HelpDebugWindow: the help library's log: a list of lines, one per event
// (help requests, missing pages, bad ids), that can be copied to a stream.
//
// This is the log itself; the window that shows it arrives with the main
// help window and keeps these operations.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <vector>

namespace qk {

class QK_EXPORT HelpDebugWindow {
public:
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
    // Repaints the list at once (no window yet: nothing to do).
    void Update() {}

    [[nodiscard]] const std::vector<String>& GetLines() const { return m_lines; }
    // The line ShowDebugInfo makes.
    [[nodiscard]] static String FormatLine(const String& title, const String& text);

private:
    String m_caption;
    std::vector<String> m_lines;
};

} // namespace qk
