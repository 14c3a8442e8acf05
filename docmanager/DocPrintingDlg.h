// DocPrintingDlg: names the printer while a job prints and lets the user
// abort it; closes itself once the printer is done.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Timer.h"

namespace qk {
class Button;
class Printer;
} // namespace qk

namespace qk::docmgr {

class DocPrintingDlg : public ModalDialog {
public:
    DocPrintingDlg(Window* parent, Printer* printer);

    long AbortPrintingHdl(Button* button);
    long FinishPrintHdl(Timer* timer);
    [[nodiscard]] Timer& GetTimer() { return m_timer; }

private:
    Printer* m_printer; // not owned
    Timer m_timer;      // polls the printer every 2 s
};

} // namespace qk::docmgr
