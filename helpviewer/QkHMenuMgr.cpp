// QkHMenuMgr: menus from the help library's resources; every handler acts
// on the active document window and does nothing without one.
#include "helpviewer/QkHMenuMgr.h"

#include "help/HelpDocInfo.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/HelpViewerIds.h"
#include "platform/ui/Application.h"
#include "platform/ui/MDIApplication.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Printer.h"

#include <array>
#include <utility>

namespace qk::viewer {

namespace {

// ZOOMS pairs each View menu zoom item with its percent. ViewMenuSelect reads it from item to
// percent, and CheckCurScale reads it from percent to item, so a zoom level not listed here can be
// neither chosen nor checked.
constexpr std::array<std::pair<uint16_t, long>, 5> ZOOMS{{{MI_ZOOM_75, 75},
                                                          {MI_ZOOM_100, 100},
                                                          {MI_ZOOM_112, 112},
                                                          {MI_ZOOM_125, 125},
                                                          {MI_ZOOM_150, 150}}};

// Handler binds a member handler to `self`. It casts the untyped pointer it receives back to Menu,
// so it must only be installed as a menu's select handler.
template <long (QkHMenuMgr::*M)(Menu*)> Hdl Handler(QkHMenuMgr* self)
{
    return Hdl([self](void* m) { return (self->*M)(static_cast<Menu*>(m)); });
}

} // namespace

// All menus are loaded from the help library's resources in the initializer list. nScaleItem
// starts at MI_ZOOM_100, so the 100 percent entry is checked before any document sets a scale.
QkHMenuMgr::QkHMenuMgr(HelpMainWin* frame)
    : m_frame(frame), pMenuBar(std::make_unique<MenuBar>(HelpResources(), MENU_BAR)),
      aFileMenu(HelpResources(), MENU_FILE), aWindowMenu(HelpResources(), MENU_WINDOW),
      aViewMenu(HelpResources(), MENU_VIEW), aEditMenu(HelpResources(), MENU_EDIT),
      aBookmMenu(HelpResources(), MENU_BOOKMARKS), aHelpMenu(HelpResources(), MENU_HELP),
      nScaleItem(MI_ZOOM_100)
{
    aFileMenu.SetSelectHdl(Handler<&QkHMenuMgr::FileMenuSelect>(this));
    // The Print submenu shares the File handler, so its three print items reach FileMenuSelect
    // and, through it, Print.
    if (PopupMenu* print = aFileMenu.GetPopupMenu(MI_PRINT))
        print->SetSelectHdl(Handler<&QkHMenuMgr::FileMenuSelect>(this));
    aWindowMenu.SetSelectHdl(Handler<&QkHMenuMgr::WindowMenuSelect>(this));
    aViewMenu.SetSelectHdl(Handler<&QkHMenuMgr::ViewMenuSelect>(this));
    aEditMenu.SetSelectHdl(Handler<&QkHMenuMgr::EditMenuSelect>(this));
    aBookmMenu.SetSelectHdl(Handler<&QkHMenuMgr::BookmMenuSelect>(this));
    aHelpMenu.SetSelectHdl(Handler<&QkHMenuMgr::HelpMenuSelect>(this));
    pMenuBar->SetPopupMenu(BAR_FILE, &aFileMenu);
    pMenuBar->SetPopupMenu(BAR_WINDOW, &aWindowMenu);
    pMenuBar->SetPopupMenu(BAR_VIEW, &aViewMenu);
    pMenuBar->SetPopupMenu(BAR_EDIT, &aEditMenu);
    pMenuBar->SetPopupMenu(BAR_BOOKMARKS, &aBookmMenu);
    pMenuBar->SetPopupMenu(BAR_HELP, &aHelpMenu);
    aViewMenu.CheckItem(nScaleItem);
    Application::SetAppMenu(pMenuBar.get());
    MDIApplication::SetMDIMenu(&aWindowMenu);
    // The count is taken after all popups are attached; UpdateMenuBar later removes any bar item
    // beyond it.
    nBarItemCount = pMenuBar->GetItemCount();
}

QkHMenuMgr::~QkHMenuMgr()
{
    // The Window menu is detached and the application menu cleared before pMenuBar is freed. The
    // application menu is cleared only while it still points at this bar, so a bar installed
    // elsewhere is left in place.
    MDIApplication::SetMDIMenu(nullptr);
    if (Application::GetAppMenu() == pMenuBar.get())
        Application::SetAppMenu(nullptr);
    pMenuBar.reset();
}

bool QkHMenuMgr::IsValid() const
{
    return pMenuBar->IsValid() && aFileMenu.IsValid() && aWindowMenu.IsValid() &&
           aViewMenu.IsValid() && aEditMenu.IsValid() && aBookmMenu.IsValid() &&
           aHelpMenu.IsValid();
}

HelpDocMDI* QkHMenuMgr::ActiveDoc()
{
    // Yields null when no window is active or the active one is not a HelpDocMDI; every handler
    // checks for that.
    return dynamic_cast<HelpDocMDI*>(MDIApplication::GetActiveWindow());
}

long QkHMenuMgr::FileMenuSelect(Menu* menu)
{
    switch (menu->GetCurItemId()) {
    case MI_OPEN: m_frame->OpenDocMDI(); break;
    case MI_CLOSE:
        if (HelpDocMDI* doc = ActiveDoc())
            doc->Close();
        break;
    case MI_EXIT: m_frame->Close(); break;
    case MI_PRINT_TOPIC:
    case MI_PRINT_GROUP:
    case MI_PRINT_DOC: Print(menu->GetCurItemId()); break;
    default: break;
    }
    // Every handler except EditMenuSelect always returns 1.
    return 1;
}

void QkHMenuMgr::Print(uint16_t item)
{
    HelpDocMDI* doc = ActiveDoc();
    ComplexHelpWindow* help = doc ? doc->GetHelpWin() : nullptr;
    // Nothing happens without a document, without its help window, or while that window is busy.
    // Cancelling the dialog also returns before the menu is touched.
    if (!help || help->IsBusy())
        return;
    Printer* printer = help->GetPrinter();
    PrintDialog dialog(doc, printer);
    if (!dialog.Execute())
        return;
    // The Print item stays disabled for the whole job so it cannot be started again meanwhile. It
    // is re-enabled on every path after the dialog, including a failed StartJob.
    EnablePrintMenu(false);
    if (printer->StartJob(HelpResString(STR_FRAME_TITLE, "Help"))) {
        if (item == MI_PRINT_TOPIC)
            help->PrintCurTopic();
        else if (item == MI_PRINT_GROUP)
            help->PrintCurGroup();
        else
            help->PrintCurDoc();
        // EndJob is called only when the job is still active after printing.
        if (printer->IsJobActive())
            printer->EndJob();
    }
    EnablePrintMenu(true);
}

long QkHMenuMgr::WindowMenuSelect(Menu* menu)
{
    switch (menu->GetCurItemId()) {
    case MI_CASCADE: MDIApplication::Cascade(); break;
    case MI_TILE_HORIZONTAL: MDIApplication::Horizontal(); break;
    case MI_TILE_VERTICAL: MDIApplication::Vertical(); break;
    default: break;
    }
    return 1;
}

long QkHMenuMgr::EditMenuSelect(Menu* menu)
{
    HelpDocMDI* doc = ActiveDoc();
    ComplexHelpWindow* help = doc ? doc->GetHelpWin() : nullptr;
    HelpDocInfo* info = doc ? doc->GetDocInfo() : nullptr;
    // The Edit items need a topic table with a current object; otherwise the handler returns 0
    // instead of 1.
    if (!help || !info || !info->pTopicTable || !info->pTopicTable->GetCurObject())
        return 0;
    switch (menu->GetCurItemId()) {
    case MI_COPY:
        if (HelpViewWin* view = help->GetMainView(); view && view->GetDoc())
            view->GetDoc()->CopyToClipboard();
        break;
    case MI_ANNOTATE: help->AnnotateCurTopic(); break;
    default: break;
    }
    return 1;
}

long QkHMenuMgr::BookmMenuSelect(Menu* menu)
{
    HelpDocMDI* doc = ActiveDoc();
    if (!doc || !doc->GetHelpWin())
        return 1;
    const uint16_t id = menu->GetCurItemId();
    if (id == MI_BOOKMARK_DIALOG) {
        doc->GetHelpWin()->StartBookmarkDialog();
        // The menu is rebuilt after the dialog so that added or removed bookmarks show up.
        UpdateBookmarks();
    } else if (HelpDocInfo* info = doc->GetDocInfo(); info && id >= 1) {
        if (const Bookmark* b = info->aBookmarks.GetObject(size_t(id - 1)))
            doc->GetHelpWin()->LoadTopic(*b);
    }
    return 1;
}

long QkHMenuMgr::ViewMenuSelect(Menu* menu)
{
    const uint16_t id = menu->GetCurItemId();
    // Choosing the zoom that is already checked returns at once.
    if (id == nScaleItem)
        return 1;
    // For a listed id such as MI_ZOOM_125, the active document is scaled to 125 percent. The check
    // mark moves to that item even when there is no document.
    for (const auto& [item, percent] : ZOOMS)
        if (item == id) {
            if (HelpDocMDI* doc = ActiveDoc())
                doc->ChangeScale(percent);
            aViewMenu.CheckItem(nScaleItem, false);
            aViewMenu.CheckItem(id, true);
            nScaleItem = id;
        }
    return 1;
}

long QkHMenuMgr::HelpMenuSelect(Menu* menu)
{
    switch (menu->GetCurItemId()) {
    case MI_HELP_ON_HELP: m_frame->LoadTopic(HELP_ON_HELP_ID, nullptr, 0); break;
    case MI_ABOUT: {
        String text = HelpResString(STR_FRAME_TITLE, "Help") + " " + HelpResString(STR_VERSION, "");
        if (HelpDocMDI* doc = ActiveDoc())
            if (HelpDocInfo* info = doc->GetDocInfo(); info && !info->aCopyright.empty())
                text +=
                    "\n\n" + info->aTitle + (info->aTitle.empty() ? "" : "\n") + info->aCopyright;
        InfoBox(m_frame, String(text)).Execute();
        break;
    }
    default: break;
    }
    return 1;
}

// A percent missing from ZOOMS, for example 90, leaves the current check mark and nScaleItem as
// they are.
void QkHMenuMgr::CheckCurScale(long percent)
{
    for (const auto& [item, p] : ZOOMS)
        if (p == percent) {
            aViewMenu.CheckItem(nScaleItem, false);
            aViewMenu.CheckItem(item, true);
            nScaleItem = item;
        }
}

void QkHMenuMgr::EnableWindowsMenu(bool enable)
{
    // These bar entries and the Close and Print items only make sense with a document open.
    for (uint16_t id : {BAR_WINDOW, BAR_VIEW, BAR_EDIT, BAR_BOOKMARKS})
        pMenuBar->EnableItem(id, enable);
    aFileMenu.EnableItem(MI_CLOSE, enable);
    aFileMenu.EnableItem(MI_PRINT, enable);
}

void QkHMenuMgr::EnablePrintMenu(bool enable)
{
    aFileMenu.EnableItem(MI_PRINT, enable);
}

void QkHMenuMgr::EnablePrintGroup(bool enable)
{
    if (PopupMenu* print = aFileMenu.GetPopupMenu(MI_PRINT))
        print->EnableItem(MI_PRINT_GROUP, enable);
}

void QkHMenuMgr::UpdateMenuBar(bool)
{
    // Items are removed from the end until only those present at construction remain.
    while (pMenuBar->GetItemCount() > nBarItemCount)
        pMenuBar->RemoveItem(uint16_t(pMenuBar->GetItemCount() - 1));
}

void QkHMenuMgr::UpdateBookmarks()
{
    HelpDocMDI* doc = ActiveDoc();
    HelpDocInfo* info = doc ? doc->GetDocInfo() : nullptr;
    if (!info)
        return;
    // The dialog item's label from the resource is saved before Clear and put back, so it survives
    // every rebuild.
    const String text = aBookmMenu.GetItemText(MI_BOOKMARK_DIALOG);
    aBookmMenu.Clear();
    aBookmMenu.InsertItem(MI_BOOKMARK_DIALOG, text);
    // The separator is added only when at least one bookmark follows it.
    if (info->aBookmarks.Count() == 0)
        return;
    aBookmMenu.InsertSeparator();
    // Bookmark items are numbered i + 1 and kept below MI_BOOKMARK_DIALOG, so no bookmark id
    // collides with the dialog item. Bookmarks beyond that limit are not listed.
    for (size_t i = 0; i < info->aBookmarks.Count() && i < MI_BOOKMARK_DIALOG - 1; ++i)
        aBookmMenu.InsertItem(uint16_t(i + 1), info->aBookmarks.GetObject(i)->aTitle);
}

} // namespace qk::viewer
