// HelpTreeListBox: the contents tree of the main help window: the document
// (its headings grown on demand) and a folder of bookmarks. Selecting an
// entry loads it once the selection has rested 200 ms; bookmarks are
// renamed in place and deleted with the Delete key or the context menu.
#pragma once

#include "platform/controls/QkTreeListBox.h"
#include "platform/tools/Export.h"
#include "platform/ui/Timer.h"

namespace qk {

class ComplexHelpWindow;

class QK_EXPORT HelpTreeListBox : public QkTreeListBox {
public:
    static constexpr unsigned long SELECT_DELAY_MS = 200;
    static constexpr long INDENT = 10;
    // Context menu items.
    static constexpr uint16_t MENU_MARK = 100, MENU_ADD_BOOKMARK = 101, MENU_DELETE_BOOKMARK = 102;

    explicit HelpTreeListBox(Window* parent);
    ~HelpTreeListBox() override;

    // A click on an entry's image opens or closes the entry.
    void MouseButtonDown(const MouseEvent& ev) override;
    void Command(const CommandEvent& ev) override;
    void SelectHdl() override;
    void RequestingChilds(QkLBoxEntry* parent) override;
    bool EditingEntry(QkLBoxEntry* entry) override;
    bool EditedEntry(QkLBoxEntry* entry, const String& newText) override;
    bool KeyInputUsed(const KeyEvent& ev) override;
    long TimeoutHdl(Timer* timer);
    // Opens a closed entry and closes an open one.
    void ToggleEntry(QkLBoxEntry* entry);
    [[nodiscard]] bool IsBookmarkEntry(const QkLBoxEntry* entry) const;

    ComplexHelpWindow* pOwner = nullptr;
    Timer aSelectTimer;
    bool bSelectSeen = false;
};

} // namespace qk
