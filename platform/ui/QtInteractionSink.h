// QtInteractionSink: the default interaction sink; shows each interaction
// with Qt and waits for the user.
#pragma once

#include "platform/ui/InteractionSink.h"

namespace qk {

class QtInteractionSink : public InteractionSink {
public:
    short ExecuteDialog(Dialog& dlg) override;
    short ExecuteMessBox(MessBox& box) override;
    bool ExecuteFileDialog(FileDialog& dlg) override;
    bool ExecutePrintDialog(PrintDialog& dlg) override;
    uint16_t ExecutePopupMenu(PopupMenu& menu, Window* parent, Point posPixel) override;
    int8_t ExecuteDrag(QDrag& drag, int8_t allowedActions) override;
    bool ExecutePrinterSetupDialog(PrinterSetupDialog& dlg) override;
    bool ExecuteFontDialog(FontDialog& dlg) override;
};

} // namespace qk
