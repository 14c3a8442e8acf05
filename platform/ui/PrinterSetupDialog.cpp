// PrinterSetupDialog: execution through the interaction sink.
#include "platform/ui/PrinterSetupDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

// Without a printer nothing is shown and the answer is false; modal mode brackets the sink's call
// whatever the dialog answers.
bool PrinterSetupDialog::Execute()
{
    if (!m_printer)
        return false;
    Application::EnterModalMode();
    const bool ok = InteractionSink::Get().ExecutePrinterSetupDialog(*this);
    Application::LeaveModalMode();
    return ok;
}

} // namespace qk
