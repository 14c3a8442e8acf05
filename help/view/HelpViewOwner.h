// HelpViewOwner: what the topic views, their popups, the print progress
// dialog and the layout ask of the window that owns them (the main help
// window): link handling, history, search, bookmarks, annotations,
// printing and the print-cancel flag.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class HelpViewWin;
class OutputDevice;
class Printer;
class XHelpLink;

class QK_EXPORT HelpViewOwner {
public:
    // Follows a clicked link; `view` is the view it was clicked in, or null
    // for a click in a popup.
    virtual void ProcessLink(XHelpLink* link, HelpViewWin* view) = 0;
    // 1: back in the topic history. False when nothing was loaded.
    virtual bool LoadTopic(uint16_t how) = 0;
    // Opens the search dialog (null: no preset text).
    virtual void StartSearch(const String* text) = 0;
    // Adds a bookmark of the current topic ("" takes the topic title).
    virtual void AddBookmark(const String& title) = 0;
    virtual void AnnotateCurTopic() = 0;
    virtual void ViewWindowScrolled(HelpViewWin* view) = 0;
    // The printer the owner prints on, and printing the current topic on it.
    virtual Printer* GetPrinter() = 0;
    virtual void PrintCurTopic() = 0;
    // 0 plain, 1 tree, 2 embedded.
    [[nodiscard]] virtual uint16_t GetHelpMode() const = 0;
    // The device printing measures the screen against (the main topic
    // view); may be null.
    [[nodiscard]] virtual const OutputDevice* GetScreenReference() const = 0;

    // Set by the print progress dialog's Cancel; layout and painting stop
    // at the next token or line.
    bool bPrintCancelled = false;

protected:
    ~HelpViewOwner() = default;
};

} // namespace qk
