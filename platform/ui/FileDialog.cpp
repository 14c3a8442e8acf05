// FileDialog: execution through the interaction sink.
#include "platform/ui/FileDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

FileDialog::FileDialog(Window* parent, WinBits style)
    : parent_(parent ? parent : Application::GetDefDialogParent()), style_(style)
{
}

void FileDialog::AddFilter(const String& name, const String& wildcard, const String& type)
{
    filters_.push_back({name, wildcard, type});
}

bool FileDialog::Execute()
{
    Application::EnterModalMode();
    const bool ok = InteractionSink::Get().ExecuteFileDialog(*this);
    Application::LeaveModalMode();
    return ok;
}

} // namespace qk
