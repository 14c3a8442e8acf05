// HelpMainWin: opening documents, finding open ones, topics for requests,
// closing and the frame's saved position.
//
// Invariants:
//  1. aDocWindows holds exactly the document windows alive, in opening
//     order (each removes itself when destroyed).
//  2. Outside plug-in frames there is one window per help file: opening a
//     file that is open (by path or URL, in any case) raises its window.
#include "helpviewer/HelpMainWin.h"

#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpLocations.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpTextTools.h"
#include "help/base/HelpURL.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpSelection.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/BugReportMail.h"
#include "helpviewer/HelpBugRepper.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpViewerIds.h"
#include "helpviewer/PlugInUserFrame.h"
#include "helpviewer/QkHApp.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIApplication.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/ToolBox.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>

namespace qk::viewer {

namespace {

constexpr const char* APP_GROUP = "App";
constexpr const char* KEY_FRAME = "MDIFrame";
constexpr const char* KEY_FRAME_STATE = "MDIFrameState";
constexpr const char* HELP_FILE_WILDCARD = "*.qkh";
constexpr size_t LAST_DIR_MAX = 65529;
constexpr long DEFAULT_WIDTH = 900, DEFAULT_HEIGHT = 660;

Image ResImage(uint16_t id)
{
    const Graphic g = HelpResGraphic(id);
    return g.IsEmpty() ? Image() : Image(g.GetImage());
}

bool IniFlag(const char* key)
{
    Config ini(FindININame(false, nullptr));
    ini.SetGroup("Debug");
    return ini.ReadKey(key).EqualsIgnoreCase("TRUE");
}

String FolderOf(const String& file)
{
    DirEntry d(file);
    d.ToAbs();
    String dir = d.GetPath().GetFull();
    if (dir.size() > LAST_DIR_MAX)
        dir.resize(LAST_DIR_MAX);
    return dir;
}

} // namespace

// The frame's position and size come from the help ini's App group, which Close writes. With no
// saved entry the frame takes the default size, and the window state is not read at all.
HelpMainWin::HelpMainWin() : WorkWindow(nullptr, 0x1520)
{
    SetText(HelpResString(STR_FRAME_TITLE, "Help"));
    Config ini(FindININame(false, nullptr));
    ini.SetGroup(APP_GROUP);
    const String frame = ini.ReadKey(KEY_FRAME);
    if (frame.empty())
        SetSizePixel(Size(DEFAULT_WIDTH, DEFAULT_HEIGHT)); // first start
    if (!frame.empty()) {
        // Widths and heights include both edges. For example, left 10 and right 909 give a width
        // of 900, which matches what Close stores from position and size.
        const Rectangle r = CreateRectFromValStr(frame);
        // A marked-empty side gives that side 0.
        const long w = r.right == RECT_EMPTY ? 0 : r.right - r.left + 1;
        const long h = r.bottom == RECT_EMPTY ? 0 : r.bottom - r.top + 1;
        SetPosSizePixel(Point(r.left, r.top), Size(w, h));
        // Only "1" minimises and only "2" maximises; any other value, including "0" from Close,
        // leaves the frame normal.
        const String state = ini.ReadKey(KEY_FRAME_STATE);
        if (state == "1")
            Minimize();
        else if (state == "2")
            Maximize();
    }
    // Document windows are created with this frame as their owner, so it must be registered before
    // any of them opens.
    MDIApplication::SetFrame(this);
}

HelpMainWin::~HelpMainWin()
{
    // Windows still open go before the frame (their area is the frame's).
    while (!aDocWindows.empty())
        delete aDocWindows.back();
    // The frame is cleared only while it is still this window, so a frame registered by someone
    // else is left in place.
    if (MDIApplication::GetFrame() == this)
        MDIApplication::SetFrame(nullptr);
}

// std::erase removes every copy of `win`. The assert expects exactly one, so a window missing from
// the list or listed twice trips it.
void HelpMainWin::RemoveDocWindow(HelpDocMDI* win)
{
    [[maybe_unused]] const size_t removed = std::erase(aDocWindows, win);
    QK_ASSERT(removed == 1, "HelpMainWin::RemoveDocWindow",
              "the list holds every document window once (1)");
}

// The filter and folder are remembered between calls. The first call selects the help-file filter,
// and a cancelled dialog returns null with both left unchanged.
HelpDocMDI* HelpMainWin::OpenDocMDI()
{
    FileDialog dialog(this, 0x200040);
    dialog.SetText(HelpResString(STR_OPEN_TITLE, "Open"));
    const String filterName = HelpResString(STR_FILTER_NAME, "Help files");
    dialog.AddFilter(filterName, String(HELP_FILE_WILDCARD), String("HlpH"));
    if (aLastFilter.empty())
        aLastFilter = filterName;
    dialog.SetCurFilter(aLastFilter);
    if (!aLastDir.empty())
        dialog.SetPath(aLastDir);
    if (!dialog.Execute())
        return nullptr;
    // aLastDir is non-empty while the document opens, so the first-window branch in the opening
    // code does not set it. Afterwards it becomes the chosen file's folder, whether or not the
    // open succeeded.
    aLastDir = dialog.GetPath();
    aLastFilter = dialog.GetCurFilter();
    HelpDocMDI* win = OpenDocMDI(dialog.GetPath(), nullptr, nullptr, false);
    aLastDir = FolderOf(dialog.GetPath());
    return win;
}

// A window matches when its file URL equals `path` or `url`, ignoring case. With `parent`, only a
// plug-in frame window matches, and only when `openFlag` is set. Without `parent` and without
// `openFlag`, the first window outside plug-in frames matches. With `openFlag` alone, a plug-in
// frame window wins; otherwise the first other match is returned. For example, [normal A, plug B]
// on one file gives B.
HelpDocMDI* HelpMainWin::FindOpen(const String& path, const String& url, Window* parent,
                                  bool openFlag) const
{
    HelpDocMDI* other = nullptr;
    for (HelpDocMDI* w : aDocWindows) {
        const HelpDocInfo* info = w->GetDocInfo();
        if (!info ||
            !(info->aFileURL.EqualsIgnoreCase(path) || info->aFileURL.EqualsIgnoreCase(url)))
            continue;
        if (parent) {
            if (w->IsPlugFrame() && openFlag)
                return w;
        } else if (!openFlag) {
            if (!w->IsPlugFrame())
                return w;
        } else if (w->IsPlugFrame()) {
            return w;
        } else if (!other) {
            other = w;
        }
    }
    return other;
}

HelpDocMDI* HelpMainWin::OpenDocMDI(const String& file, const ApplicationAddress* sender,
                                    Window* parent, bool openFlag, PlugInUserFrame* plugFrame)
{
    WaitCursor wait;
    const String path = ComplexHelpWindow::FindHelpFile(file);
    // When the path has no URL form, the path itself is compared against both.
    const String url = HelpURL::FromPath(path).value_or(path);
    HelpDocMDI* found = FindOpen(path, url, parent, openFlag);
    // The frame is raised for requests that have no host window, except when the match is a
    // plug-in frame window opened with `openFlag`.
    if (!parent && !(openFlag && found && found->IsPlugFrame())) {
        if (IsMinimized())
            Restore();
        ToTop();
    }
    if (found) {
        // A match in a plug-in frame lives in the host's window, so it is returned without being
        // raised or shown.
        if (!found->IsPlugFrame()) {
            if (found->IsMinimized())
                found->Restore();
            found->ToTop();
            found->Show();
        }
        return found;
    }

    auto info = std::make_unique<HelpDocInfo>();
    const int read = info->ReadHeader(path, false);
    // A failed header read chooses between two texts, one for files that are not help files and
    // one for everything else, with the file name put in place of "XX". Hosts get only the null
    // result.
    if (read != HelpDocReader::READ_OK) {
        String text = HelpResString(
            read == HelpDocReader::READ_NOT_A_HELP_FILE ? STR_FILE_NOT_HELP : STR_FILE_UNREADABLE,
            "XX");
        text.SearchAndReplace("XX", file);
        if (!plugFrame)
            ErrorBox(this, WB_OK | WB_DEF_OK, text).Execute();
        return nullptr;
    }
    info->SetRequestedFrom(sender);
    info->ReadBookmarks();
    HelpDocInfo* doc = info.release(); // the help window's from here on
    auto* win = new HelpDocMDI(this, doc, parent, plugFrame);
    aDocWindows.push_back(win);
    // The check leaves out the new window itself, which is why it stops one short of the end.
    QK_ASSERT(win->IsPlugFrame() ||
                  std::none_of(aDocWindows.begin(), aDocWindows.end() - 1,
                               [doc](const HelpDocMDI* w) {
                                   return !w->IsPlugFrame() && w->GetDocInfo() &&
                                          w->GetDocInfo()->aFileURL.EqualsIgnoreCase(doc->aFileURL);
                               }),
              "HelpMainWin::OpenDocMDI", "one window per help file outside plug-in frames (2)");
    // `first` is true when exactly one window outside plug-in frames exists after this one was
    // added.
    const bool first = GetHelpWindowCount(false) == 1;
    if (first && aLastDir.empty())
        aLastDir = FolderOf(file);
    ComplexHelpWindow* help = win->GetHelpWin();
    if (help->GetToolBox())
        AddToolBoxButtons(win);
    // This title is what FindWindow, ActivateHelpWindow and CloseHelpWindow match against, so two
    // documents with the same title are told apart only by opening order.
    win->SetText(doc->aTitle.empty() ? DirEntry(path).GetBase() : doc->aTitle);

    QkHApp* app = QkHApp::Get();
    if (app)
        app->EnableWindowsMenu(true);
    doc->ReadAnnotations();
    // The Bookmarks menu follows every change, wherever it is made.
    doc->aBookmarksChangedHdl = Hdl([](void*) {
        if (QkHApp* a = QkHApp::Get())
            a->UpdateBookmarkMenu();
        return 0L;
    });
    if (app)
        app->UpdateBookmarkMenu();
    // The table is moved to the main topic before the start topic loads. If the start topic fails,
    // the table's first entry is shown so the window is not left empty.
    if (doc->pTopicTable && doc->pMainTopic)
        doc->pTopicTable->Seek(doc->pMainTopic->nId);
    if (!help->LoadTopic(TOPIC_START) && doc->pTopicTable && !doc->pTopicTable->Entries().empty())
        help->LoadTopic(doc->pTopicTable->Entries().begin()->first, uint32_t(0));
    // Formatting is switched on only after the first topic has been loaded.
    doc->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    // Windows placed in a host's window are not shown here; the caller positions them.
    if (!parent) {
        win->Show();
        if (first)
            win->Maximize(); // once shown: a hidden sub-window has no size to fill
        win->ToTop();
    }
    return win;
}

// Every toolbox click is routed to HelpToolBoxSelectHdl, which finds the window by its toolbox.
// The update button appears only for upgradable readers, and the other two appear only when their
// Debug keys in the ini read TRUE. Resize lays the window out again with the added items.
void HelpMainWin::AddToolBoxButtons(HelpDocMDI* win)
{
    ComplexHelpWindow* help = win->GetHelpWin();
    ToolBox* box = help->GetToolBox();
    help->aToolBoxSelectHdl =
        Hdl([this](void* p) { return HelpToolBoxSelectHdl(static_cast<ToolBox*>(p)); });
    box->InsertSeparator();
    const HelpDocInfo* doc = win->GetDocInfo();
    if (doc && doc->pReader && doc->pReader->IsUpgradable())
        box->InsertItem(TB_UPDATE, ResImage(IMG_UPDATE), HelpResString(STR_UPDATE, "Update"));
    if (IniFlag("HelpBugRepper"))
        box->InsertItem(TB_BUG_REPORT, ResImage(IMG_BUG_REPORT),
                        HelpResString(STR_BUG_REPORT, "Report"));
    if (IniFlag("TransToolButton")) {
        box->InsertItem(TB_COPY_ID, ResImage(IMG_COPY_ID), HelpResString(STR_COPY_ID, "ID"));
        box->SetHelpId(TB_COPY_ID, HID_COPY_ID);
    }
    help->Resize();
}

void HelpMainWin::RunBugReport(HelpDocMDI* win)
{
    ComplexHelpWindow* help = win->GetHelpWin();
    HelpViewWin* view = help->GetMainView();
    HelpDoc* shown = view ? view->GetDoc() : nullptr;
    const HelpSelection* sel = shown ? shown->pSelection.get() : nullptr;
    HelpDocInfo* doc = win->GetDocInfo();
    if (!sel || sel->IsEmpty() || !shown->pTokenList) {
        // The report is about a selected passage; without one the user is
        // told so.
        InfoBox(this, HelpResString(STR_NO_SELECTION, "Select a passage first.")).Execute();
        return;
    }
    HelpBugRepper dialog(help);
    if (const Topic* topic = doc->pTopicTable ? doc->pTopicTable->GetCurObject() : nullptr)
        dialog.SetCurrentURL(topic->aURL);
    // The selection may run backwards. For example, start token 40 and end token 12 give 12, the
    // first token of the passage.
    const uint32_t first = std::min(sel->aStart.nToken, sel->aEnd.nToken);
    dialog.SetCurrentAnchor(HelpBugRepper::NearestAnchor(*shown->pTokenList, first));
    dialog.SetSubject(
        BugReportMail::Subject(HelpURL::ToPath(doc->aFileURL).value_or(doc->aFileURL)));
    dialog.Execute();
}

HelpDocMDI* HelpMainWin::FindWindow(const String& title) const
{
    for (HelpDocMDI* w : aDocWindows)
        if (w->GetText().EqualsIgnoreCase(title))
            return w;
    return nullptr;
}

HelpDocMDI* HelpMainWin::FindWindow(const ToolBox* box) const
{
    for (HelpDocMDI* w : aDocWindows)
        if (w->GetHelpWin() && w->GetHelpWin()->GetToolBox() == box)
            return w;
    return nullptr;
}

void HelpMainWin::ActivateHelpWindow(const String& title)
{
    if (HelpDocMDI* w = FindWindow(title)) {
        if (w->IsMinimized())
            w->Restore();
        w->ToTop();
        w->Show();
    }
}

void HelpMainWin::CloseHelpWindow(const String& title)
{
    if (HelpDocMDI* w = FindWindow(title))
        w->Close();
}

size_t HelpMainWin::GetHelpWindowCount(bool all) const
{
    return all ? aDocWindows.size()
               : size_t(std::count_if(aDocWindows.begin(), aDocWindows.end(),
                                      [](const HelpDocMDI* w) { return !w->IsPlugFrame(); }));
}

// The comparison uses a copy of the sender's address. Windows that are busy stay open, and the
// frame closes when no document windows remain, even if none were removed by this call.
void HelpMainWin::QkAppQuit(const ApplicationAddress* sender)
{
    if (!sender)
        return;
    const ApplicationAddress quitting = *sender;
    // The index only advances past windows that are kept, because each deletion shortens the list.
    for (size_t i = 0; i < aDocWindows.size();) {
        const HelpDocInfo* doc = aDocWindows[i]->GetDocInfo();
        if (doc && doc->pRequestedFrom && *doc->pRequestedFrom == quitting &&
            !aDocWindows[i]->GetHelpWin()->IsBusy())
            delete aDocWindows[i]; // leaves the list; the next one moves up
        else
            ++i;
    }
    if (aDocWindows.empty())
        Close();
}

bool HelpMainWin::LoadTopic(uint32_t id, HelpDocMDI* win, uint16_t mode)
{
    // This request opens the help file named after the program with extension "hlp" as an ordinary
    // window and shows its start topic.
    if (id == HELP_ON_HELP_ID) {
        DirEntry self(Application::GetAppFileName());
        self.SetExtension("hlp");
        HelpDocMDI* opened = OpenDocMDI(self.GetFull(), nullptr, nullptr, false);
        return opened && opened->GetHelpWin()->LoadTopic(TOPIC_START);
    }
    // Without `win`, the active MDI window is used. The cast gives null when that window is not a
    // document window, and the call then returns false.
    if (!win)
        win = dynamic_cast<HelpDocMDI*>(MDIApplication::GetActiveWindow());
    HelpDocInfo* doc = win ? win->GetDocInfo() : nullptr;
    if (!doc || !doc->pTopicTable)
        return false;
    ComplexHelpWindow* help = win->GetHelpWin();
    Topic* topic = doc->pTopicTable->Get(id);
    // An unknown id shows the start topic instead, and the result of that load is returned.
    if (!topic)
        return help->LoadTopic(TOPIC_START);
    // Mode 1 tries the anchored load first. An empty or false answer falls back to the plain topic
    // load.
    if (mode == 1)
        if (const std::optional<bool> shown = help->LoadAnchoredTopic(*doc->pTopicTable, id);
            shown && *shown)
            return true;
    return help->LoadTopic(topic, 0);
}

bool HelpMainWin::LoadTopic(const String& keyword, HelpDocMDI* win)
{
    if (!win)
        win = dynamic_cast<HelpDocMDI*>(MDIApplication::GetActiveWindow());
    HelpDocInfo* doc = win ? win->GetDocInfo() : nullptr;
    // A document without a keyword list answers false without searching.
    return doc && doc->GetKeywordList() && win->GetHelpWin()->LoadKeywordTopic(keyword);
}

bool HelpMainWin::Close()
{
    // Every question is asked before anything is done, so a close answered
    // No leaves prints running and hosts untold.
    std::vector<ComplexHelpWindow*> printing;
    std::vector<PlugInUserFrame*> hosts;
    for (HelpDocMDI* w : aDocWindows) {
        ComplexHelpWindow* help = w->GetHelpWin();
        Printer* printer = help ? help->GetPrinter() : nullptr;
        // Each printing window asks its own question. The first No returns, and the Yes answers
        // given before it are then dropped.
        if (printer && printer->IsPrinting()) {
            QueryBox ask(this, WB_YES_NO | WB_DEF_YES,
                         HelpResString(STR_CLOSE_PRINTING, "Cancel printing?"));
            if (ask.Execute() != RET_YES)
                return false;
            printing.push_back(help);
        }
        if (w->GetPlugFrame())
            hosts.push_back(w->GetPlugFrame());
    }
    // One question for all documents shown in other programs' windows; each
    // of their hosts is then told once that the viewer closes.
    if (!hosts.empty()) {
        // The default answer here is No, unlike the printing question.
        QueryBox ask(this, WB_YES_NO | WB_DEF_NO,
                     HelpResString(STR_CLOSE_PLUGIN, "Close the help viewer anyway?"));
        if (ask.Execute() != RET_YES)
            return false;
    }
    // Each print confirmed above is cancelled in three steps: the flag is set, the job is aborted,
    // then the window's end-of-print handler runs.
    for (ComplexHelpWindow* help : printing) {
        Printer* printer = help->GetPrinter();
        help->bPrintCancelled = true;
        printer->AbortJob();
        help->EndPrintHdl(printer);
    }
    for (PlugInUserFrame* host : hosts)
        host->SendCloseNotice();
    Config ini(FindININame(false, nullptr));
    ini.SetGroup(APP_GROUP);
    // Position and size as the constructor sets them again, so the frame
    // reopens exactly where it was (not grown by its borders each time).
    if (!IsMinimized() && !IsMaximized())
        ini.WriteKey(KEY_FRAME, CreateValStrFromRect(Rectangle(GetPosPixel(), GetSizePixel())));
    // The state values "1", "2" and "0" are the ones the constructor reads. A minimised or
    // maximised frame keeps its last normal rectangle in the ini.
    ini.WriteKey(KEY_FRAME_STATE, IsMinimized() ? "1" : IsMaximized() ? "2" : "0");
    ini.Flush();
    // The frame hides before all MDI windows close and the application quits.
    Hide();
    MDIApplication::CloseAll();
    Application::Quit();
    return true;
}

// Returns 1 for the three viewer buttons, even when the button does nothing, and 0 for a toolbox
// with no document or for any other item.
long HelpMainWin::HelpToolBoxSelectHdl(ToolBox* box)
{
    HelpDocMDI* win = FindWindow(box);
    HelpDocInfo* doc = win ? win->GetDocInfo() : nullptr;
    if (!doc)
        return 0;
    switch (box->GetCurItemId()) {
    case TB_UPDATE: {
        // The download starts at the parent of the document's folder. The help library's file
        // archives are reset only when the download actually started.
        const auto root = HelpURL::Resolve(doc->aFolderURL, "..");
        QkHApp* app = QkHApp::Get();
        if (root && app && app->StartDownload(*root))
            HelpDLL::Get()->ResetFileArchives();
        return 1;
    }
    case TB_BUG_REPORT: RunBugReport(win); return 1;
    case TB_COPY_ID: {
        Topic* topic = doc->pTopicTable ? doc->pTopicTable->GetCurObject() : nullptr;
        if (!topic)
            return 1;
        // Drops the folder-length prefix so that the topic URL is relative to the document folder.
        // For example, folder "a/b/" (4 characters) and topic "a/b/c.htm" give "c.htm". A topic
        // URL shorter than the folder yields an empty name.
        const size_t skip = std::min(doc->aFolderURL.size(), topic->aURL.size());
        Clipboard::Clear();
        Clipboard::CopyString(
            String("HELPFILE=" + topic->aURL.substr(skip) + ", ID=" + std::to_string(topic->nId)));
        return 1;
    }
    default: return 0;
    }
}

} // namespace qk::viewer
