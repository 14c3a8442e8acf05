// AnnotationDialog: edits the free-text note of the topic on display.
// Execute answers RESULT_STORE, RESULT_DELETE or 0 (cancelled); the window
// stores or removes the note itself. Copy and Paste work on the text; Paste
// is offered while the clipboard holds text (checked once a second).
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Timer.h"

namespace qk {

class QK_EXPORT AnnotationDialog : public ModalDialog {
public:
    static constexpr short RESULT_STORE = 1, RESULT_DELETE = 2;
    static constexpr uint16_t ID_TEXT = 1, ID_STORE = 2, ID_DELETE = 3, ID_CANCEL = 4, ID_COPY = 5,
                              ID_PASTE = 6;
    static constexpr unsigned long CLIPBOARD_POLL_MS = 1000;

    explicit AnnotationDialog(Window* parent);
    ~AnnotationDialog() override;

    void SetText(const String& text);
    [[nodiscard]] String GetText() const;
    long DeleteHdl(void*);
    long CopyHdl(void*);
    long PasteHdl(void*);
    long ClipboardTimerHdl(Timer*);

private:
    Timer m_clipboardTimer;
};

} // namespace qk
