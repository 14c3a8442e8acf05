// AnnotationDialog: edits the free-text note of the topic on display.
// Execute answers RESULT_STORE, RESULT_DELETE or 0 (cancelled); the window
// stores or removes the note itself. Store is offered for a text, Delete for
// an existing note. Copy puts the note's text on the clipboard; Paste is
// offered while the clipboard holds text (checked once a second).
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Timer.h"

namespace qk {

class QK_EXPORT AnnotationDialog : public ModalDialog {
public:
    static constexpr short RESULT_STORE = 1, RESULT_DELETE = 2;
    static constexpr uint16_t ID_TEXT = 1, ID_LABEL = 2, ID_STORE = 3, ID_CANCEL = 4, ID_DELETE = 5,
                              ID_COPY = 6, ID_PASTE = 7;
    static constexpr unsigned long CLIPBOARD_POLL_MS = 1000;

    explicit AnnotationDialog(Window* parent);
    ~AnnotationDialog() override;

    // An existing note: shown, and Delete offered.
    void SetAnnotation(const String& text);
    // Sets the text as if typed (Store is offered only for a text).
    void SetText(const String& text);
    [[nodiscard]] String GetText() const;
    long ModifyHdl(void*);
    long DeleteHdl(void*);
    long CopyHdl(void*);
    long PasteHdl(void*);
    long ClipboardTimerHdl(Timer*);

private:
    // Copy is enabled exactly while some text is selected.
    void UpdateCopy();
    Timer m_clipboardTimer;
};

} // namespace qk
