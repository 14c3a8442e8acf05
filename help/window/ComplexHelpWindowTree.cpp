// ComplexHelpWindow: filling the contents tree (the document's headings,
// grown on demand, and the bookmarks folder), bookmarks added from the
// window, and the parent-topic rule of eight-character topic names.
#include "help/window/ComplexHelpWindow.h"

#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpURL.h"
#include "help/parser/HelpTokenList.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpViewWin.h"
#include "help/window/BookmarkDialog.h"
#include "help/window/HelpTreeListBox.h"

namespace qk {

using namespace HelpTokenKind;

namespace {

// Gives an empty Image when the resource graphic is empty, so callers can pass the result to the
// tree without checking it.
Image resImage(uint16_t id)
{
    const Graphic g = HelpResGraphic(id);
    return g.IsEmpty() ? Image() : Image(g.GetImage());
}

} // namespace

void ComplexHelpWindow::UpdateNavigatorTree()
{
    HelpTreeListBox* tree = GetTreeBox();
    if (!tree || !pDocInfo || !pDocInfo->pTopicTable)
        return;
    // The two top entries are built only while the tree is empty, so later calls just recheck the
    // selection. The root's user data is the main topic's id, or 0 without a main topic, and it is
    // inserted as able to have children so its headings can be grown later.
    if (!tree->First()) {
        const Image root = resImage(RID_TREE_ROOT_IMAGE);
        const uintptr_t mainId = pDocInfo->pMainTopic ? pDocInfo->pMainTopic->nId : 0;
        QkLBoxEntry* top = tree->InsertEntry(pDocInfo->aTitle, root, root, nullptr, true,
                                             QkTreeListBox::LIST_APPEND, mainId);
        tree->Expand(top);
        const Image folder = resImage(RID_TREE_FOLDER_IMAGE);
        QkLBoxEntry* marks =
            tree->InsertEntry(HelpResString(RID_BOOKMARK_FOLDER, "Bookmarks"), folder, folder,
                              nullptr, false, QkTreeListBox::LIST_APPEND, TREE_BOOKMARK_FOLDER);
        // UpdateBookmarkEntries finds the folder among the top-level entries by its user data, so
        // the folder must be inserted before this call.
        UpdateBookmarkEntries();
        tree->Expand(marks);
    }
    // A selected entry that no longer names the shown topic is deselected.
    QkLBoxEntry* selected = tree->FirstSelected();
    Topic* current = CurrentTopic();
    if (!selected || !current)
        return;
    // User data below TREE_BOOKMARK_FOLDER is read as a topic id. The folder, bookmark entries
    // whose bookmark is no longer found, and any other marker keep matches true, so they stay
    // selected.
    const uintptr_t value = selected->GetUserData();
    bool matches = true;
    if (value < TREE_BOOKMARK_FOLDER) {
        matches = value == current->nId;
    } else if (value == TREE_BOOKMARK) {
        // The bookmark is looked up by the entry's text. One with a topic id is compared by id,
        // and one without (id 0) is compared by URL.
        if (const Bookmark* b = pDocInfo->aBookmarks.Find(tree->GetEntryText(selected)))
            matches = b->nTopicId != 0 ? b->nTopicId == current->nId : b->aURL == current->aURL;
    }
    if (!matches)
        tree->Select(selected, false);
}

// Grows the children of one entry from the headings of topic id, only once: a parent that already
// has a child is left as it is. The shown topic's tokens are used directly, and any other topic is
// read into read, which owns the list until the method returns. A read error adds nothing.
void ComplexHelpWindow::UpdateTreeViewEntries(QkLBoxEntry* parent, uint32_t id)
{
    HelpTreeListBox* tree = GetTreeBox();
    if (!tree || !parent || !pDocInfo || !pDocInfo->pTopicTable || tree->FirstChild(parent))
        return;
    TopicTable& table = *pDocInfo->pTopicTable;
    std::unique_ptr<HelpTokenList> read;
    const HelpTokenList* list = nullptr;
    Topic* current = CurrentTopic();
    if (current && current->nId == id) {
        list = GetMainView()->GetDoc()->pTokenList.get();
    } else if (Topic* topic = table.Get(id); topic && pDocInfo->pReader) {
        int error = 0;
        read = pDocInfo->pReader->ReadTopic(topic, pDocInfo.get(), error, nullptr);
        if (error == 0)
            list = read.get();
    }
    if (!list)
        return;
    // Text and id build up in pending until a token of none of the kinds below arrives. Only then
    // is an entry inserted, so a pending entry with no later token is not added. Two links under
    // one heading give one entry with their texts joined and the second link's id.
    String pending;
    uint32_t pendingId = 0;
    bool heading = false;
    for (size_t i = 0; i < list->Count(); ++i) {
        const HelpToken& t = *list->GetObject(i);
        // In tree mode 2 every style start opens a heading; otherwise only the HTML_HEADING_2
        // style does.
        if (t.bControl && t.cKind == STYLE_START &&
            (pDocInfo->nHelpTreeMode == 2 || t.aText == "HTML_HEADING_2")) {
            heading = true;
            continue;
        }
        if (t.bControl && t.cKind == STYLE_END) {
            heading = false;
            continue;
        }
        if (heading && t.bControl && (t.cKind == LINK || t.cKind == LINK_ANCHOR)) {
            pending += t.GetVisText();
            pendingId = t.nValue1;
            continue;
        }
        // The text is split at '=': "Intro=a.htm=x" gives the title "Intro" and the URL "a.htm",
        // resolved against the document folder. An unresolved URL gives id 0. Text without '='
        // becomes the whole title and keeps the previous pendingId.
        if (t.bControl && t.cKind == TREE_ENTRY) {
            const size_t eq = t.aText.find('=');
            pending = String(t.aText.substr(0, eq));
            if (eq != String::npos) {
                const size_t next = t.aText.find('=', eq + 1);
                const auto url = HelpURL::Resolve(
                    pDocInfo->aFolderURL,
                    t.aText.substr(eq + 1, next == String::npos ? next : next - eq - 1));
                pendingId = url ? table.FindURLTopic(*url) : 0;
            }
            continue;
        }
        if (!pending.empty()) {
            // The en dash of the help files' character set shows as '-'.
            pending.SearchAndReplaceAll("\xE2\x80\x93", "-");
            // Each entry can have children, so expanding it calls back here with pendingId.
            tree->InsertEntry(pending, aEntryImage, aEntryImage, parent, true,
                              QkTreeListBox::LIST_APPEND, pendingId);
            pending.clear();
        }
    }
}

// The folder is the last top-level entry marked TREE_BOOKMARK_FOLDER. Entries are matched to
// bookmarks only by title, so two bookmarks with the same title share one entry. Entries already
// shown keep their place, and new ones are appended.
void ComplexHelpWindow::UpdateBookmarkEntries()
{
    HelpTreeListBox* tree = GetTreeBox();
    if (!tree || !pDocInfo)
        return;
    QkLBoxEntry* folder = nullptr;
    for (QkLBoxEntry* e = tree->First(); e; e = tree->NextSibling(e))
        if (e->GetUserData() == TREE_BOOKMARK_FOLDER)
            folder = e;
    if (!folder)
        return;
    const BookmarkList& marks = pDocInfo->aBookmarks;
    // The next sibling is fetched before RemoveEntry, because e cannot be used after its removal.
    for (QkLBoxEntry* e = tree->FirstChild(folder); e;) {
        QkLBoxEntry* next = tree->NextSibling(e);
        if (!marks.Find(tree->GetEntryText(e)))
            tree->RemoveEntry(e);
        e = next;
    }
    const Image image = resImage(RID_TREE_BOOKMARK_IMAGE);
    for (size_t i = 0; i < marks.Count(); ++i) {
        const String& title = marks.GetObject(i)->aTitle;
        bool shown = false;
        for (QkLBoxEntry* e = tree->FirstChild(folder); e && !shown; e = tree->NextSibling(e))
            shown = tree->GetEntryText(e) == title;
        if (!shown)
            tree->InsertEntry(title, image, image, folder, false, QkTreeListBox::LIST_APPEND,
                              TREE_BOOKMARK);
    }
    tree->Expand(folder);
}

// The Bookmark pointer that AddBookmarkEntry returns is not needed here.
void ComplexHelpWindow::AddBookmark(const String& title)
{
    AddBookmarkEntry(title);
}

// The title falls back from the given one to the topic's title, then to the "No title" resource
// string. The position saved is the main view's first visible token.
Bookmark* ComplexHelpWindow::AddBookmarkEntry(const String& title)
{
    Topic* topic = CurrentTopic();
    if (!topic)
        return nullptr;
    String name = title;
    if (name.empty()) {
        CheckCurrentTopicTitle();
        name = pDocInfo->GetTitle(topic);
    }
    if (name.empty())
        name = HelpResString(RID_NO_TITLE, "No title");
    // A topic the file lists is found again by its id, any other by its URL
    // (ids made at run time differ between sessions).
    const uint32_t pos = GetMainView()->GetDoc()->nFirstVisToken;
    auto bookmark =
        std::make_unique<Bookmark>(name, topic->nFromFile ? topic->nId : 0, pos, topic->aURL);
    // The pointer is taken before ownership moves into the list.
    Bookmark* added = bookmark.get();
    pDocInfo->aBookmarks.Insert(std::move(bookmark));
    pDocInfo->SaveBookmarks();
    UpdateBookmarkEntries();
    // After the refresh, the first folder entry with this title is selected and opened for
    // renaming. With duplicate titles this may be an older bookmark's entry.
    if (HelpTreeListBox* tree = GetTreeBox()) {
        for (QkLBoxEntry* f = tree->First(); f; f = tree->NextSibling(f)) {
            if (f->GetUserData() != TREE_BOOKMARK_FOLDER)
                continue;
            for (QkLBoxEntry* e = tree->FirstChild(f); e; e = tree->NextSibling(e))
                if (tree->GetEntryText(e) == name) {
                    tree->Select(e, true);
                    tree->EditEntry(e);
                    break;
                }
        }
    }
    return added;
}

// Only the first bookmark whose title equals the entry text is removed. When nothing matches,
// false is returned and both the list and the tree are left unchanged.
bool ComplexHelpWindow::DeleteBookmarkEntry(QkLBoxEntry* entry)
{
    HelpTreeListBox* tree = GetTreeBox();
    if (!tree || !pDocInfo || !entry)
        return false;
    BookmarkList& marks = pDocInfo->aBookmarks;
    const String text = tree->GetEntryText(entry);
    for (size_t i = 0; i < marks.Count(); ++i) {
        if (marks.GetObject(i)->aTitle != text)
            continue;
        marks.Remove(i);
        pDocInfo->SaveBookmarks();
        tree->RemoveEntry(entry);
        return true;
    }
    return false;
}

// Refused while the window is busy, for example while printing. The dialog runs modally, and the
// list is saved and the tree refreshed whatever the dialog returned.
void ComplexHelpWindow::StartBookmarkDialog()
{
    Topic* topic = CurrentTopic();
    if (!topic || IsBusy())
        return;
    CheckCurrentTopicTitle();
    BookmarkDialog dlg(this, pDocInfo.get());
    dlg.SetCurrentTopic(topic, GetMainView()->GetDoc()->nFirstVisToken);
    dlg.Execute();
    pDocInfo->SaveBookmarks(); // deletions count even when nothing was added
    UpdateBookmarkEntries();
}

// Finds the parent of a topic whose file name has eight characters, taken as pairs AABBCCDD; any
// other length gives an empty string. With folder sub: "sub/12345678.htm" gives
// "sub/12345600.htm", "sub/12345600.htm" gives "sub/12340000.htm", and "sub/12340000.htm" gives
// "mainsub12.htm" one folder up. A name that starts with MAIN, case ignored, and ends in 0000 is
// its own parent: the URL is returned without its fragment.
String ComplexHelpWindow::FindNavigator2Topic(const String& url) const
{
    String base(HelpURL::WithoutFragment(url));
    const size_t slash = base.rfind('/');
    const size_t nameStart = slash == String::npos ? 0 : slash + 1;
    String fileName(base.substr(nameStart));
    const size_t dot = fileName.rfind('.');
    const String ext = dot == String::npos ? String() : String(fileName.substr(dot));
    String name = dot == String::npos ? fileName : String(fileName.substr(0, dot));
    if (name.size() != 8)
        return String();
    String prefix;
    if (name.substr(6, 2) == "00") {
        if (name.substr(4, 2) == "00") {
            if (AsciiStartsWithIgnoreCase(name, "MAIN"))
                return base;
            prefix = String(name.substr(0, 2));
            name.replace(2, 2, "00");
        }
        name.replace(4, 2, "00");
    }
    name.replace(6, 2, "00");
    String folder(base.substr(0, nameStart));
    if (!prefix.empty()) {
        // "main" + the folder's own name + the prefix, one folder up.
        String parent = folder;
        if (!parent.empty() && parent.back() == '/')
            parent.pop_back();
        // A folder with no slash is used whole as the folder name, and the result then has no
        // folder part.
        const size_t up = parent.rfind('/');
        const String folderName = up == String::npos ? parent : String(parent.substr(up + 1));
        folder = up == String::npos ? String() : String(parent.substr(0, up + 1));
        name = "main" + folderName + prefix;
    }
    // A name reduced to all zeros, as from "00000100", is only reported; the result is still
    // returned.
    if (name == "00000000" && pDocInfo && pDocInfo->pDebugWindow)
        pDocInfo->pDebugWindow->ShowDebugInfo(String("Invalid Tree"), url);
    String result = folder + name + ext;
    // Only the first run of five slashes loses one slash: "a/////b" becomes "a////b".
    if (const size_t five = result.find("/////"); five != String::npos)
        result.erase(five, 1);
    return result;
}

} // namespace qk
