// PrintDialog: lets the user choose the printer and its settings before a
// job, through the interaction sink.
#pragma once

namespace qk {

class Printer;
class Window;

class PrintDialog {
public:
    PrintDialog(Window* parent, Printer* printer) : parent_(parent), printer_(printer) {}
    // True when the user confirmed; the printer then has the chosen settings.
    bool Execute();
    [[nodiscard]] Window* GetParent() const { return parent_; }
    [[nodiscard]] Printer* GetPrinter() const { return printer_; }

private:
    Window* parent_;   // borrowed, nullable
    Printer* printer_; // borrowed
};

} // namespace qk
