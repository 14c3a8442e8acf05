// PrinterSetupDialog: lets the user change a printer's settings (printer,
// paper, orientation, margins) through the interaction sink, without
// starting a job.
#pragma once

namespace qk {

class Printer;
class Window;

class PrinterSetupDialog {
public:
    PrinterSetupDialog(Window* parent, Printer* printer) : m_parent(parent), m_printer(printer) {}
    // True when the user confirmed; the printer then has the new settings.
    bool Execute();
    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] Printer* GetPrinter() const { return m_printer; }

private:
    Window* m_parent;   // borrowed, nullable
    Printer* m_printer; // borrowed
};

} // namespace qk
