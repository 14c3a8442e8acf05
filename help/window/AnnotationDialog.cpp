// AnnotationDialog: the note's text with Store, Delete, Copy and Paste.
#include "help/window/AnnotationDialog.h"

#include "help/HelpDLL.h"
#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MultiLineEdit.h"

namespace qk {

AnnotationDialog::AnnotationDialog(Window* parent)
    : ModalDialog(parent, HelpResources(), RID_ANNOTATION_DIALOG)
{
    // Delete starts disabled; only SetAnnotation offers it, for a note that already exists.
    if (auto* b = GetControl<Button>(ID_DELETE)) {
        b->SetClickHdl(Link::Make<&AnnotationDialog::DeleteHdl>(this));
        b->Enable(false);
    }
    if (auto* edit = GetControl<MultiLineEdit>(ID_TEXT)) {
        edit->SetModifyHdl(Link::Make<&AnnotationDialog::ModifyHdl>(this));
        edit->GrabFocus();
    }
    // ModifyHdl is called once directly so that Store and Copy start as an empty text leaves them:
    // both disabled.
    ModifyHdl(nullptr);
    if (auto* b = GetControl<Button>(ID_COPY))
        b->SetClickHdl(Link::Make<&AnnotationDialog::CopyHdl>(this));
    if (auto* b = GetControl<Button>(ID_PASTE))
        b->SetClickHdl(Link::Make<&AnnotationDialog::PasteHdl>(this));
    // A repeating check is needed because neither clipboard changes nor selection changes call
    // ModifyHdl. The direct call sets Paste and Copy before the first tick.
    m_clipboardTimer.SetTimeout(CLIPBOARD_POLL_MS);
    m_clipboardTimer.SetRepeating(true);
    m_clipboardTimer.SetTimeoutHdl(Link::Make<&AnnotationDialog::ClipboardTimerHdl>(this));
    ClipboardTimerHdl(nullptr);
    m_clipboardTimer.Start();
}

AnnotationDialog::~AnnotationDialog()
{
    // The timer is stopped so that no tick reaches the controls once the dialog is gone.
    m_clipboardTimer.Stop();
}

void AnnotationDialog::SetAnnotation(const String& text)
{
    SetText(text);
    if (auto* b = GetControl<Control>(ID_DELETE))
        b->Enable(true);
}

void AnnotationDialog::SetText(const String& text)
{
    if (auto* edit = GetControl<MultiLineEdit>(ID_TEXT))
        edit->SetText(text);
    // ModifyHdl is called so that Store and Copy follow the new text just as they do after typing.
    ModifyHdl(nullptr);
}

long AnnotationDialog::ModifyHdl(void*)
{
    if (auto* ok = GetControl<Control>(ID_STORE))
        ok->Enable(!GetText().empty());
    // Copy is rechecked on every edit as well as on every timer tick.
    UpdateCopy();
    return 0;
}

String AnnotationDialog::GetText() const
{
    auto* edit = GetControl<MultiLineEdit>(ID_TEXT);
    return edit ? edit->GetText() : String();
}

long AnnotationDialog::DeleteHdl(void*)
{
    EndDialog(RESULT_DELETE);
    return 0;
}

void AnnotationDialog::UpdateCopy()
{
    auto* edit = GetControl<MultiLineEdit>(ID_TEXT);
    if (auto* copy = GetControl<Control>(ID_COPY))
        copy->Enable(edit && edit->HasSelection());
}

long AnnotationDialog::CopyHdl(void*)
{
    auto* edit = GetControl<MultiLineEdit>(ID_TEXT);
    if (!edit || !edit->HasSelection())
        return 0;
    Clipboard::CopyString(edit->GetSelected());
    // Paste is rechecked at once rather than on the next tick, since the clipboard now holds text.
    ClipboardTimerHdl(nullptr);
    return 0;
}

long AnnotationDialog::PasteHdl(void*)
{
    if (auto* edit = GetControl<MultiLineEdit>(ID_TEXT))
        edit->Paste();
    return 0;
}

long AnnotationDialog::ClipboardTimerHdl(Timer*)
{
    UpdateCopy();
    if (auto* paste = GetControl<Control>(ID_PASTE))
        paste->Enable(Clipboard::HasFormat(FORMAT_STRING));
    return 0;
}

} // namespace qk
