// PrintDialog: execution through the interaction sink.
#include "platform/ui/PrintDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

bool PrintDialog::Execute()
{
    if (!m_printer)
        return false;
    Application::EnterModalMode();
    const bool ok = InteractionSink::Get().ExecutePrintDialog(*this);
    Application::LeaveModalMode();
    return ok;
}

} // namespace qk
