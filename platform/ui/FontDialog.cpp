// FontDialog: execution through the interaction sink.
#include "platform/ui/FontDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

short FontDialog::Execute()
{
    Application::EnterModalMode();
    const bool ok = InteractionSink::Get().ExecuteFontDialog(*this);
    Application::LeaveModalMode();
    return ok ? 1 : 0;
}

} // namespace qk
