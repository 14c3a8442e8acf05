// PrintDialog: lets the user choose the printer and its settings before a
// job, through the interaction sink.
#pragma once

namespace qk {

class Printer;
class Window;

class PrintDialog {
public:
    PrintDialog(Window* parent, Printer* printer) : m_parent(parent), m_printer(printer) {}
    // True when the user confirmed; the printer then has the chosen settings.
    bool Execute();
    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] Printer* GetPrinter() const { return m_printer; }

private:
    Window* m_parent;   // borrowed, nullable
    Printer* m_printer; // borrowed
};

} // namespace qk
