// The environment of the mail window tests: one QApplication, and a sink
// that runs a script for each dialog shown, answers message boxes and
// popup menus, and records what it was shown.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <functional>
#include <memory>
#include <vector>

namespace qk::mailtest {

class ScriptSink : public InteractionSink {
public:
    // Called with each dialog run; it ends the dialog through its handlers
    // (or leaves it, which answers the dialog's result so far).
    std::vector<std::function<void(Dialog&)>> scripts;
    std::vector<String> messages;
    short messAnswer = RET_YES;
    uint16_t menuAnswer = 0;
    int dialogs = 0;

    short ExecuteDialog(Dialog& d) override;
    short ExecuteMessBox(MessBox& box) override
    {
        messages.push_back(box.GetMessText());
        return messAnswer;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    uint16_t ExecutePopupMenu(PopupMenu&, Window*, Point) override { return menuAnswer; }
};

// Installs a fresh sink for the scope; the Qt one comes back after.
class SinkScope {
public:
    SinkScope();
    ~SinkScope();
    ScriptSink& operator*() const { return *m_sink; }
    ScriptSink* operator->() const { return m_sink; }

private:
    ScriptSink* m_sink;
};

} // namespace qk::mailtest
