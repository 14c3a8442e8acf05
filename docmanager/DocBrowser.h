// DocBrowser: the document list of the document manager dialog, a browse
// box over the documents its collector finds, one row per document.
#pragma once

#include "docmanager/DocCollector.h"
#include "platform/controls/browse/BrowseBox.h"
#include "platform/tools/DirEntry.h"

#include <memory>

namespace qk::docmgr {

class DocManager;

class DocBrowser : public BrowseBox {
public:
    explicit DocBrowser(DocManager* parent);
    ~DocBrowser() override;

    // Places the list, sets its font and columns and shows it.
    void Initialize();
    // Scans the folders the dialog names and fills the list (with `once`,
    // only when no scan has run yet).
    void CollectFiles(unsigned char once = 0);
    void SortFiles(unsigned char repaint);
    // Rebuilds the columns from the working group (one name column in
    // view mode "SINGLE").
    void InsertColumns();
    // Removes the rows of `file` (after it was deleted).
    void RowRemoved(const DirEntry& file);
    using BrowseBox::RowRemoved;
    // Prints the list (the columns the user picks) through DocPrintDialog.
    void PrintList();
    // Lets the host edit the first selected document's summary.
    void EditDocInfo();
    // The absolute file of the first / next selected row; null when none.
    // The entry is overwritten by the next call.
    DirEntry* GetFirstDoc();
    DirEntry* GetNextDoc();
    [[nodiscard]] DocCollector& GetCollector() { return m_collector; }

    [[nodiscard]] long GetRowCount() const override { return long(m_collector.GetCount()); }
    bool SeekRow(long row) override;
    void PaintField(OutputDevice& dev, const Rectangle& rect, uint16_t columnId) override;
    void Select() override;
    void ColumnResized(uint16_t columnId) override;
    void MouseButtonDown(const MouseEvent& ev) override;
    void Command(const CommandEvent& ev) override;

private:
    [[nodiscard]] long DefaultWidth(uint16_t kind) const;
    [[nodiscard]] String HeaderText(uint16_t kind) const;
    DirEntry* HandOut(long row);

    DocManager& m_manager;
    DocCollector m_collector;
    long m_currentRow = -1;
    DirEntry m_handedOut;
};

} // namespace qk::docmgr
