// FileDialog: execution through the interaction sink.
#include "platform/ui/FileDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"

namespace qk {

// A null parent is replaced by the application's default dialog parent.
FileDialog::FileDialog(Window* parent, WinBits style)
    : m_parent(parent ? parent : Application::GetDefDialogParent()), m_style(style)
{
}

void FileDialog::AddFilter(const String& name, const String& wildcard, const String& type)
{
    m_filters.push_back({name, wildcard, type});
}

bool FileDialog::Execute()
{
    // Modal mode brackets the sink's call on both outcomes; the sink's answer is returned
    // unchanged.
    Application::EnterModalMode();
    const bool ok = InteractionSink::Get().ExecuteFileDialog(*this);
    Application::LeaveModalMode();
    return ok;
}

} // namespace qk
