// HelpTreeListBox: loading after a resting selection, children on demand,
// the context menu, deleting and renaming bookmarks.
#include "help/window/HelpTreeListBox.h"

#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpResIds.h"
#include "help/window/ComplexHelpWindow.h"
#include "platform/ui/CommandEvent.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/PopupMenu.h"

namespace qk {

HelpTreeListBox::HelpTreeListBox(Window* parent) : QkTreeListBox(parent, WB_TABSTOP)
{
    SetIndent(INDENT + 10); // the expander's room besides the indent
    // Each selection after the first starts this timer. TimeoutHdl then loads whatever entry is
    // current when it fires, not the entry that started it.
    aSelectTimer.SetTimeout(SELECT_DELAY_MS);
    aSelectTimer.SetTimeoutHdl(Link::Make<&HelpTreeListBox::TimeoutHdl>(this));
    // EditingEntry limits in-place editing to bookmark entries.
    EnableInplaceEditing(true);
}

HelpTreeListBox::~HelpTreeListBox()
{
    // Stopped here so no timeout reaches TimeoutHdl after the box is gone.
    aSelectTimer.Stop();
}

// Bookmarks are recognised only by their user data; a null entry is never one.
bool HelpTreeListBox::IsBookmarkEntry(const QkLBoxEntry* entry) const
{
    return entry && entry->GetUserData() == ComplexHelpWindow::TREE_BOOKMARK;
}

void HelpTreeListBox::SelectHdl()
{
    // The first call is the selection the control makes by itself.
    if (!bSelectSeen) {
        bSelectSeen = true;
        return;
    }
    // Later selections reach here, so the one made before any user action never loads a topic.
    aSelectTimer.Start();
}

// Without an owner, a current entry or a document, nothing loads. User data below
// TREE_BOOKMARK_FOLDER is a topic id. A bookmark is looked up by its displayed text. Any other
// value, such as the folder itself, loads nothing.
long HelpTreeListBox::TimeoutHdl(Timer*)
{
    QkLBoxEntry* entry = GetCurEntry();
    if (!pOwner || !entry || !pOwner->GetDocInfo())
        return 0;
    const uintptr_t value = entry->GetUserData();
    if (value < ComplexHelpWindow::TREE_BOOKMARK_FOLDER) {
        pOwner->LoadTopic(uint32_t(value), uint32_t(0));
    } else if (value == ComplexHelpWindow::TREE_BOOKMARK) {
        if (Bookmark* b = pOwner->GetDocInfo()->aBookmarks.Find(GetEntryText(entry)))
            pOwner->LoadTopic(*b);
    }
    return 0;
}

// Entries with user data 0 never get children; otherwise the user data is passed as the parent's
// id.
void HelpTreeListBox::RequestingChilds(QkLBoxEntry* parent)
{
    if (pOwner && parent && parent->GetUserData() != 0)
        pOwner->UpdateTreeViewEntries(parent, uint32_t(parent->GetUserData()));
}

void HelpTreeListBox::ToggleEntry(QkLBoxEntry* entry)
{
    if (!entry)
        return;
    if (IsExpanded(entry))
        Collapse(entry);
    else
        Expand(entry);
}

// A left click on the entry's image toggles it instead of going to the base class; all other
// clicks get the default handling.
void HelpTreeListBox::MouseButtonDown(const MouseEvent& ev)
{
    if (ev.IsLeft() && IsOnEntryImage(ev.GetPosPixel()))
        ToggleEntry(GetEntry(ev.GetPosPixel()));
    else
        QkTreeListBox::MouseButtonDown(ev);
}

// Return is always consumed, even when there is no entry to toggle. Delete is consumed only when a
// bookmark entry is selected and the owner deletes it. Otherwise false leaves the key to the base
// class.
bool HelpTreeListBox::KeyInputUsed(const KeyEvent& ev)
{
    const KeyCode& key = ev.GetKeyCode();
    if (key.GetCode() == KEY_RETURN) {
        ToggleEntry(FirstSelected() ? FirstSelected() : GetCurEntry());
        return true;
    }
    if (key.GetCode() == KEY_DELETE) {
        QkLBoxEntry* entry = FirstSelected();
        return IsBookmarkEntry(entry) && pOwner && pOwner->DeleteBookmarkEntry(entry);
    }
    return false;
}

// With no owner, document or resource manager, no menu appears. A context menu opened from the
// keyboard is placed at Point(), the window's origin.
void HelpTreeListBox::Command(const CommandEvent& ev)
{
    if (ev.GetCommand() != COMMAND_CONTEXTMENU || !pOwner || !pOwner->GetDocInfo())
        return;
    HelpDLL* dll = HelpDLL::Get();
    ResMgr* res = dll ? dll->GetResMgr() : nullptr;
    if (!res)
        return;
    PopupMenu menu(*res, RID_TREE_MENU);
    // The selection is taken before the menu runs, and it is checked again before deleting.
    QkLBoxEntry* selected = FirstSelected();
    menu.EnableItem(MENU_DELETE_BOOKMARK, IsBookmarkEntry(selected));
    const Point at = ev.IsMouseEvent() ? ev.GetMousePosPixel() : Point();
    switch (menu.Execute(this, at)) {
    case MENU_MARK: pOwner->MarkCurrentPosInTreeView(); break;
    case MENU_ADD_BOOKMARK: pOwner->AddBookmark(String()); break;
    case MENU_DELETE_BOOKMARK:
        if (IsBookmarkEntry(selected))
            pOwner->DeleteBookmarkEntry(selected);
        break;
    default: break;
    }
}

bool HelpTreeListBox::EditingEntry(QkLBoxEntry* entry)
{
    return IsBookmarkEntry(entry);
}

// The bookmark is found by the entry's text. With no match the edit is refused, and nothing is
// saved. On success the new title is stored and all bookmarks are saved.
bool HelpTreeListBox::EditedEntry(QkLBoxEntry* entry, const String& newText)
{
    if (!pOwner || !pOwner->GetDocInfo() || !IsBookmarkEntry(entry))
        return false;
    HelpDocInfo& doc = *pOwner->GetDocInfo();
    Bookmark* b = doc.aBookmarks.Find(GetEntryText(entry));
    if (!b)
        return false;
    b->aTitle = newText;
    doc.SaveBookmarks();
    return true;
}

} // namespace qk
