// DocPrintDialog: prints the document list as a plain table, the columns
// chosen by their titles; each page holds the header line and the rows
// that fit below it.
#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>
#include <map>
#include <memory>

namespace qk {
class Button;
class ListBox;
class Printer;
} // namespace qk

namespace qk::docmgr {

class DocBrowser;

class DocPrintDialog : public ModalDialog {
public:
    DocPrintDialog(Window* parent, DocBrowser& browser);
    ~DocPrintDialog() override;

    long PrintSettingsHdl(Button* button);
    long FontSettingsHdl(Button* button);
    long OkHdl(Button* button);
    long ColumnsHdl(ListBox* box);
    // Prints page `page` (from 1) of the running job; false when the page
    // would hold no row (page 1 always prints, the header at least) or
    // the paper holds fewer than two lines.
    bool PrintPage(uint16_t page);

    [[nodiscard]] Printer& GetPrinter() const { return *m_printer; }
    [[nodiscard]] ListBox* GetColumnsBox() const { return m_columns; }
    [[nodiscard]] Button* GetOK() const { return m_ok; }

private:
    // Chosen columns by id (ascending) with their widths in twips, measured
    // in the printer's font over the title and every row.
    void MeasureColumns();

    DocBrowser& m_browser;
    std::unique_ptr<Printer> m_printer;
    ListBox* m_columns;
    Button* m_ok;
    std::map<uint16_t, long> m_widths;
};

} // namespace qk::docmgr
