// BookmarkDialog: the name field, the document's bookmarks, Add and Delete.
//
// A new bookmark names its topic by id when the help file lists the topic
// (ids made at run time differ between sessions) and always keeps the
// topic's URL, so it can be found again either way.
#include "help/window/BookmarkDialog.h"

#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"

namespace qk {

BookmarkDialog::BookmarkDialog(Window* parent, HelpDocInfo* info)
    : ModalDialog(parent, HelpResources(), RID_BOOKMARK_DIALOG), pDocInfo(info)
{
    // The dialog takes the topic shown when it opens; SetCurrentTopic can replace it before
    // Execute.
    if (pDocInfo && pDocInfo->pTopicTable)
        pTopic = pDocInfo->pTopicTable->GetCurObject();
    if (auto* b = GetControl<Button>(ID_OK))
        b->SetClickHdl(Link::Make<&BookmarkDialog::OKHdl>(this));
    if (auto* b = GetControl<Button>(ID_DELETE)) {
        b->SetClickHdl(Link::Make<&BookmarkDialog::DeleteHdl>(this));
        b->Enable(false);
    }
    if (auto* list = GetControl<ListBox>(ID_LIST)) {
        list->SetSelectHdl(Link::Make<&BookmarkDialog::ListSelectHdl>(this));
        list->SetDoubleClickHdl(Link::Make<&BookmarkDialog::ListSelectHdl>(this));
        // Entries are inserted in bookmark order, so a list position is also the bookmark's index,
        // which DeleteHdl relies on.
        for (size_t i = 0; pDocInfo && i < pDocInfo->aBookmarks.Count(); ++i)
            list->InsertEntry(pDocInfo->aBookmarks.GetObject(i)->aTitle);
    }
    if (auto* name = GetControl<Edit>(ID_NAME)) {
        name->SetModifyHdl(Link::Make<&BookmarkDialog::NameModifyHdl>(this));
        // The name field starts with the current topic's title, or stays empty without a topic.
        if (pTopic)
            name->SetText(pDocInfo->GetTitle(pTopic));
        name->GrabFocus();
    }
    if (auto* ok = GetControl<Control>(ID_OK))
        ok->Enable(true);
}

BookmarkDialog::~BookmarkDialog() = default;

void BookmarkDialog::SetCurrentTopic(Topic* topic, uint32_t position)
{
    pTopic = topic;
    nPosition = position;
}

String BookmarkDialog::GetName() const
{
    auto* name = GetControl<Edit>(ID_NAME);
    return name ? name->GetText() : String();
}

void BookmarkDialog::SetName(const String& text)
{
    if (auto* name = GetControl<Edit>(ID_NAME))
        name->SetText(text);
    NameModifyHdl(nullptr);
}

long BookmarkDialog::NameModifyHdl(void*)
{
    const bool empty = GetName().empty();
    // Any non-empty name typed in withdraws Delete, which stays offered only for a name just
    // picked from the list; an empty name disables OK.
    if (!empty)
        if (auto* del = GetControl<Control>(ID_DELETE))
            del->Enable(false);
    if (auto* ok = GetControl<Control>(ID_OK))
        ok->Enable(!empty);
    return 0;
}

long BookmarkDialog::ListSelectHdl(void*)
{
    auto* list = GetControl<ListBox>(ID_LIST);
    if (!list || list->GetSelectEntryPos() == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    // Picking a bookmark copies its title into the name field and offers Delete in place of OK, so
    // a name already in the list is not added again.
    if (auto* name = GetControl<Edit>(ID_NAME))
        name->SetText(list->GetSelectEntry());
    if (auto* del = GetControl<Control>(ID_DELETE))
        del->Enable(true);
    if (auto* ok = GetControl<Control>(ID_OK))
        ok->Enable(false);
    return 0;
}

long BookmarkDialog::OKHdl(void*)
{
    // Without a document or topic nothing is added and the dialog stays open.
    if (!pDocInfo || !pTopic)
        return 0;
    const String name(Trim(GetName()));
    // The name is checked after trimming; a duplicate shows an error and leaves the dialog open
    // for another name.
    if (pDocInfo->aBookmarks.Find(name)) {
        ErrorBox(this, WB_OK | WB_DEF_OK,
                 HelpResString(RID_BOOKMARK_EXISTS, "A bookmark of this name exists already."))
            .Execute();
        return 0;
    }
    pDocInfo->aBookmarks.Insert(std::make_unique<Bookmark>(
        name, pTopic->nFromFile ? pTopic->nId : 0, nPosition, pTopic->aURL));
    EndDialog(1);
    return 0;
}

long BookmarkDialog::DeleteHdl(void*)
{
    auto* list = GetControl<ListBox>(ID_LIST);
    if (!list || !pDocInfo)
        return 0;
    const uint16_t pos = list->GetSelectEntryPos();
    if (pos == LISTBOX_ENTRY_NOTFOUND)
        return 0;
    // The bookmark is removed from the document's list and from the list box at the same position,
    // which keeps the two aligned.
    pDocInfo->aBookmarks.Remove(pos);
    list->RemoveEntry(pos);
    if (auto* name = GetControl<Edit>(ID_NAME))
        name->SetText(String());
    if (auto* cancel = GetControl<Control>(ID_CANCEL))
        cancel->SetText(HelpResString(RID_CLOSE_TEXT, "Close"));
    return 0;
}

} // namespace qk
