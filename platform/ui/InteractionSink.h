// InteractionSink: the one place every modal interaction runs through
// (dialogs, message boxes, file and print dialogs). The default sink shows
// them with Qt and waits for the user; tests install their own and answer
// at once.
#pragma once

#include "platform/graphics/Point.h"

#include <cstdint>
#include <memory>

class QDrag;

namespace qk {

class Window;
class PopupMenu;
class Dialog;
class MessBox;
class FileDialog;
class PrintDialog;
class PrinterSetupDialog;
class FontDialog;

class InteractionSink {
public:
    virtual ~InteractionSink() = default;
    // Each answers what the interaction's Execute returns.
    virtual short ExecuteDialog(Dialog& dlg) = 0;
    virtual short ExecuteMessBox(MessBox& box) = 0;
    virtual bool ExecuteFileDialog(FileDialog& dlg) = 0;
    virtual bool ExecutePrintDialog(PrintDialog& dlg) = 0;
    // The id of the item chosen from a popup menu opened at `posPixel` of
    // `parent`, or 0. The base answers 0 (dismissed).
    virtual uint16_t ExecutePopupMenu(PopupMenu& menu, Window* parent, Point posPixel);
    // Runs a drag of prepared data and answers the DragAction the target
    // took (DRAG_NONE when dropped nowhere). The base drops nothing.
    virtual int8_t ExecuteDrag(QDrag& drag, int8_t allowedActions);
    // The printer settings and font choices; the base answers false
    // (cancelled, nothing changed).
    virtual bool ExecutePrinterSetupDialog(PrinterSetupDialog& dlg);
    // The dialog's font is set to the choice before true is answered.
    virtual bool ExecuteFontDialog(FontDialog& dlg);

    // The sink in force (the Qt one unless replaced).
    static InteractionSink& Get();
    // Installs `sink` (null restores the Qt sink); returns the previous one
    // if it was installed through this call.
    static std::unique_ptr<InteractionSink> Set(std::unique_ptr<InteractionSink> sink);
};

} // namespace qk
