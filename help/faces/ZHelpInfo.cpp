// ZHelpInfo: the paragraph walk of GetHelpText, the embedded window's
// commands, and the update command starting the viewer.
//
// Invariants:
//  1. The window never owns the document: it is detached (SetDocInfo(null))
//     before the document is deleted or replaced and before the window goes.
//  2. Bookmarks and annotations are read at most once per document.
#include "help/faces/ZHelpInfo.h"

#include "help/faces/HelpFaceEntryPoints.h"

#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/base/HelpURL.h"
#include "help/parser/HelpTokenList.h"
#include "help/window/ComplexHelpWindow.h"
#include "platform/storage/QkRegistry.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Printer.h"

#include <algorithm>
#include <type_traits>

namespace qk {

namespace {

using namespace HelpTokenKind;

// Each control token that ends a line or a title closes one paragraph; text before the first such
// token is paragraph 0.
bool IsBoundary(const HelpToken& t)
{
    return t.bControl && (t.cKind == LINE_END || t.cKind == TITLE_END);
}

// The visible text of paragraphs [first, end) of `list`; see GetHelpText.
String CollectParagraphs(const HelpTokenList& list, bool anchored, uint16_t first, uint16_t count,
                         uint16_t flags)
{
    const bool noStyled = (flags & ZHelpInfo::HELPTEXT_NO_STYLED) != 0;
    const bool all = count == ZHelpInfo::ALL_PARAGRAPHS;
    // Worked in 32 bits so that first plus count cannot wrap. For example, first 2 and count 3
    // give end 5, and paragraphs 2, 3 and 4 are joined with '\n' between them and no '\n' after
    // the last.
    uint32_t end = all ? ZHelpInfo::ALL_PARAGRAPHS : uint32_t(first) + count;
    // The number of style sections open at the current token. Text is skipped while it is above 0
    // and HELPTEXT_NO_STYLED is set.
    int depth = 0;
    // An anchored part may begin inside a style section: a style end before
    // any style start says so.
    if (noStyled && anchored)
        for (size_t i = 0; i < list.Count(); ++i) {
            const HelpToken& t = *list.GetObject(i);
            if (t.bControl && t.cKind == STYLE_START)
                break;
            if (t.bControl && t.cKind == STYLE_END) {
                // Text up to this stray style end is then treated as styled and left out, and the
                // main loop's end token brings depth back to 0.
                depth = 1;
                break;
            }
        }
    String text;
    uint32_t paragraph = 0;
    size_t lengthAtBoundary = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
        const HelpToken& t = *list.GetObject(i);
        if (t.bControl && t.cKind == STYLE_START) {
            ++depth;
        } else if (t.bControl && t.cKind == STYLE_END) {
            // Kept at 0 or above, so extra style ends do not make later styled text count as
            // plain.
            depth = std::max(0, depth - 1);
        } else if (t.IsTextual()) {
            // Text before paragraph first is read past without being kept. This keeps the length
            // test at each boundary at 0 until the wanted range starts.
            if (paragraph >= first && !(noStyled && depth > 0))
                text += t.GetVisText();
        } else if (IsBoundary(t)) {
            ++paragraph;
            // The boundary that closes paragraph first - 1 adds nothing. Each later boundary
            // closes a paragraph in the range.
            if (paragraph > first) {
                // A paragraph that added no text, including one whose text was all styled and
                // skipped, moves end one further. So count means paragraphs with text, and no '\n'
                // is added for it. With all, empty paragraphs are kept as bare line ends.
                if (text.size() == lengthAtBoundary && !all)
                    ++end; // an empty paragraph is not counted
                else if (paragraph >= end)
                    break;
                else
                    text += '\n';
            }
            // Records the length at the start of each paragraph, so the next boundary can tell
            // whether that paragraph added anything.
            lengthAtBoundary = text.size();
        }
    }
    // If the list ends before end is reached, whatever was collected is returned, including text
    // after the last boundary.
    return text;
}

} // namespace

ZHelpInfo::ZHelpInfo(const String& helpFile, bool useCaches) : aHelpFile(helpFile)
{
    // A file that cannot be read or has no topics leaves pDocInfo null instead of throwing.
    Init(helpFile, useCaches);
}

ZHelpInfo::~ZHelpInfo()
{
    // A busy window is not destroyed here, so it may still exist in the lines below.
    DestroyHelpWindow();
    // Destroyed from inside its window's own print or search: the window
    // still shows the document and deletes it with itself.
    if (pHelpWindow && pHelpWindow->GetDocInfo() == pDocInfo.get())
        (void)pDocInfo.release();
    // The window goes before the document, so it never holds a pointer to a deleted document.
    pHelpWindow.reset();
    pDocInfo.reset();
}

void ZHelpInfo::DropDocInfo()
{
    // The document is detached before it is deleted (invariant 1). The flag is cleared so that the
    // next document gets its bookmarks and annotations read.
    if (pHelpWindow && pHelpWindow->GetDocInfo())
        pHelpWindow->SetDocInfo(nullptr);
    pDocInfo.reset();
    m_userDataRead = false;
}

void ZHelpInfo::Init(const String& helpFile, bool useCaches)
{
    if (pHelpWindow && pHelpWindow->IsBusy())
        return; // the window's print or search still uses the document
    bUseCaches = useCaches;
    // The old document is dropped before the new one is read. If the read fails, this ZHelpInfo is
    // left with no document rather than the old one.
    DropDocInfo();
    auto doc = std::make_unique<HelpDocInfo>();
    doc->ReadHeader(helpFile, false); // a failure shows as a missing topic table
    // Without caches, the document is set up with no topic cache, an empty document cache, no wait
    // cursor and no image loading.
    if (!useCaches) {
        doc->aTopicCache.SetCapacity(0);
        doc->aDocumentCache.Clear();
        doc->SetFlag(HelpDocInfo::FLAG_NO_WAIT_CURSOR, true);
        doc->SetFlag(HelpDocInfo::FLAG_LOAD_IMAGES, false);
    }
    doc->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    // On this path the new document is deleted when doc goes out of scope, and pDocInfo stays
    // null.
    if (!doc->pTopicTable || doc->pTopicTable->Count() == 0)
        return;
    pDocInfo = std::move(doc);
    // Bookmarks and annotations are read only when a window exists. Otherwise CreateHelpWindow
    // reads them when it makes the window.
    if (pHelpWindow) {
        QK_ASSERT(!m_userDataRead, "ZHelpInfo::Init", "user data is read once per document (2)");
        pDocInfo->ReadBookmarks();
        pDocInfo->ReadAnnotations();
        m_userDataRead = true;
    }
    CheckInvariants();
}

void ZHelpInfo::CheckInvariants() const
{
    QK_ASSERT(!pHelpWindow || !pHelpWindow->GetDocInfo() ||
                  pHelpWindow->GetDocInfo() == pDocInfo.get(),
              "ZHelpInfo", "the window shows our document or none (1)");
}

bool ZHelpInfo::HasHelpText(uint32_t topicId) const
{
    return pDocInfo && pDocInfo->pTopicTable && pDocInfo->pTopicTable->Get(topicId);
}

String ZHelpInfo::GetHelpText(uint32_t topicId, uint16_t first, uint16_t count,
                              uint16_t flags) const
{
    // Needs both a known id and a reader; otherwise the text is empty.
    if (!HasHelpText(topicId) || !pDocInfo->pReader)
        return String();
    Topic* topic = pDocInfo->pTopicTable->Get(topicId);
    int error = 0;
    // The read error code is not used: a null list simply gives empty text.
    std::unique_ptr<HelpTokenList> list =
        pDocInfo->pReader->ReadTopic(topic, pDocInfo.get(), error, nullptr);
    if (!list)
        return String();
    // A topic whose URL has a fragment is only part of a page, so its text may start inside a
    // style section.
    const bool anchored = topic->aURL.find('#') != String::npos;
    return CollectParagraphs(*list, anchored, first, count, flags);
}

void ZHelpInfo::SetHelpFile(const String& helpFile)
{
    if (pHelpWindow && pHelpWindow->IsBusy())
        return;
    // The same file is not read again, so the shown topic and history stay as they are.
    if (pDocInfo && pDocInfo->aFileURL == HelpURL::FromFileName(helpFile))
        return;
    Init(helpFile, bUseCaches);
    if (!pHelpWindow)
        return;
    // When Init found no usable file, the window is left with no document and no topic is loaded.
    pHelpWindow->SetDocInfo(pDocInfo.get());
    if (pDocInfo)
        pHelpWindow->LoadTopic(uint16_t(TOPIC_START));
    CheckInvariants();
}

String ZHelpInfo::GetHelpFile() const
{
    return pDocInfo ? pDocInfo->aFileURL : String();
}

void ZHelpInfo::CreateHelpWindow(Window* parent, bool toolBox, bool titleRegion)
{
    if (pHelpWindow)
        return;
    if (pDocInfo && !m_userDataRead) {
        pDocInfo->ReadBookmarks();
        pDocInfo->ReadAnnotations();
        m_userDataRead = true;
    }
    // A document with a nonzero tree mode gets the tree view; without a document the window is
    // plain.
    const HelpMode mode = pDocInfo && pDocInfo->nHelpTreeMode != 0 ? HELPMODE_TREE : HELPMODE_PLAIN;
    pHelpWindow = std::make_unique<ComplexHelpWindow>(parent, pDocInfo.get(), mode, toolBox);
    pHelpWindow->bTitleRegionAllowed = titleRegion;
    // The window stays at zero size until the host calls ResizeHelpWindow.
    pHelpWindow->SetSizePixel(Size(0, 0));
    if (pDocInfo)
        pHelpWindow->LoadTopic(uint16_t(TOPIC_START));
    pHelpWindow->Show();
    CheckInvariants();
}

void ZHelpInfo::DestroyHelpWindow()
{
    if (!pHelpWindow || pHelpWindow->IsBusy())
        return;
    pHelpWindow->SetDocInfo(nullptr);
    pHelpWindow.reset();
}

void ZHelpInfo::ResizeHelpWindow(Point pos, Size size)
{
    if (pHelpWindow)
        pHelpWindow->SetPosSizePixel(pos, size);
}

bool ZHelpInfo::ShowHelp(uint32_t topicId)
{
    if (!pHelpWindow || !pDocInfo || !pDocInfo->pTopicTable)
        return false;
    TopicTable& table = *pDocInfo->pTopicTable;
    // START_TOPIC is replaced by the main topic's id when the document has one; otherwise the id
    // is looked up as it is.
    if (topicId == START_TOPIC && pDocInfo->pMainTopic)
        topicId = pDocInfo->pMainTopic->nId;
    // An engaged result means the topic is shown at an anchor, and its value is returned.
    // Otherwise the topic is loaded as a whole.
    if (const std::optional<bool> shown = pHelpWindow->LoadAnchoredTopic(table, topicId))
        return *shown;
    return pHelpWindow->LoadTopic(topicId, String());
}

bool ZHelpInfo::ShowHelp(const String& keyword)
{
    if (!pHelpWindow || !pDocInfo)
        return false;
    return pHelpWindow->LoadKeywordTopic(keyword);
}

bool ZHelpInfo::PrintCurrent(bool startJob)
{
    if (!pHelpWindow)
        return false;
    Printer* printer = pHelpWindow->GetPrinter();
    // Without startJob the caller's job must already be running. A job that cannot be started
    // returns false before anything is printed.
    if (startJob && !printer->StartJob(HelpResString(RID_PRINT_JOB_NAME, "Help topic")))
        return false;
    pHelpWindow->PrintCurTopic();
    // EndJob is called only while the job is still active.
    if (startJob && printer->IsJobActive())
        printer->EndJob();
    return true;
}

bool ZHelpInfo::PrintCurrent(Printer* printer)
{
    if (!pHelpWindow || !printer)
        return false;
    const MapMode kept = printer->GetMapMode();
    // Printing is done in twips; the host's own map mode is put back afterwards.
    printer->SetMapMode(MapMode(MAP_TWIP));
    // The window borrows the host's printer for this one print and gives
    // it back; it never deletes it.
    std::unique_ptr<Printer> own = pHelpWindow->ChangePrinter(std::unique_ptr<Printer>(printer));
    pHelpWindow->PrintCurTopic();
    // The window gets its own printer back. The release hands the host's printer back to the host
    // without deleting it.
    std::unique_ptr<Printer> borrowed = pHelpWindow->ChangePrinter(std::move(own));
    (void)borrowed.release();
    printer->SetMapMode(kept);
    return true;
}

void ZHelpInfo::CreatePrinter(const Printer* props)
{
    if (!pHelpWindow)
        return;
    pHelpWindow->CreatePrinter();
    // The given properties are copied onto the newly made printer.
    if (props)
        pHelpWindow->GetPrinter()->SetPrinterProps(*props);
}

uint32_t ZHelpInfo::GetCurrentTopicId() const
{
    // Uses the window's document, so this is 0 when there is no window, even if a document is
    // loaded.
    HelpDocInfo* doc = pHelpWindow ? pHelpWindow->GetDocInfo() : nullptr;
    Topic* topic = doc && doc->pTopicTable ? doc->pTopicTable->GetCurObject() : nullptr;
    return topic ? topic->nId : 0;
}

String ZHelpInfo::GetTopicTitle(uint32_t topicId) const
{
    HelpDocInfo* doc = pHelpWindow ? pHelpWindow->GetDocInfo() : nullptr;
    Topic* topic = doc && doc->pTopicTable ? doc->pTopicTable->Get(topicId) : nullptr;
    return topic ? doc->GetTitle(topic) : String();
}

bool ZHelpInfo::IsAvailable(uint16_t slot) const
{
    // Slots above HELPSLOT_UPDATE are refused. Any slot up to it that is not listed below is
    // always available.
    if (!pDocInfo || !pHelpWindow || slot > HELPSLOT_UPDATE)
        return false;
    switch (slot) {
    case HELPSLOT_START: {
        Topic* current = pDocInfo->pTopicTable ? pDocInfo->pTopicTable->GetCurObject() : nullptr;
        // Start is offered only when there is a main topic and it is not the one shown.
        return pDocInfo->pMainTopic && pDocInfo->pMainTopic != current;
    }
    case HELPSLOT_BACK: return pDocInfo->aHistory.CanGoBack();
    case HELPSLOT_FORWARD: return pDocInfo->aHistory.CanGoForward();
    case HELPSLOT_UPDATE: return pDocInfo->pReader && pDocInfo->pReader->IsUpgradable();
    default: return true;
    }
}

String ZHelpInfo::GetViewerProgram()
{
    QkRegistry registry;
    String program;
    // A non-empty registry entry overrides VIEWER_PROGRAM.
    if (registry.GetEntry(VIEWER_REGISTRY_ENTRY, false, program) && !program.empty())
        return program;
    return VIEWER_PROGRAM;
}

String ZHelpInfo::GetUpdateArgument(const String& folderURL)
{
    // The folder above the document's folder: the update root.
    String root = folderURL;
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    const size_t slash = root.rfind('/');
    root = slash == String::npos ? folderURL : String(root.substr(0, slash + 1));
    if (root.ends_with("//")) // "file:///" has no parent
        root = folderURL;
    return DOWNLOAD_ARGUMENT + root;
}

void ZHelpInfo::Execute(uint16_t slot)
{
    if (!pDocInfo || !pHelpWindow || slot > HELPSLOT_UPDATE)
        return;
    switch (slot) {
    case HELPSLOT_START:
    case HELPSLOT_BACK:
    case HELPSLOT_FORWARD: pHelpWindow->LoadTopic(slot); break;
    case HELPSLOT_PRINT: PrintCurrent(true); break;
    case HELPSLOT_SEARCH: pHelpWindow->StartSearch(nullptr); break;
    case HELPSLOT_BOOKMARKS: pHelpWindow->StartBookmarkDialog(); break;
    case HELPSLOT_ANNOTATE: pHelpWindow->AnnotateCurTopic(); break;
    case HELPSLOT_UPDATE:
        // The update may replace the file: read what is still to be read
        // now, so the open document never goes back to it.
        if (pDocInfo->pReader) {
            pDocInfo->pReader->ScanTitles(pDocInfo.get());
            pDocInfo->pReader->ScanKeywords(pDocInfo.get());
        }
        // Nothing waits for the viewer, and a viewer that cannot be started
        // is not reported.
        (void)Application::StartApplication(GetViewerProgram(),
                                            {GetUpdateArgument(pDocInfo->aFolderURL)});
        break;
    default: break;
    }
}

// Only a window that already exists gets the handler; one made later by CreateHelpWindow does not
// get it.
void ZHelpInfo::SetTopicChangedHdl(const Link& link)
{
    if (pHelpWindow)
        pHelpWindow->aTopicChangedHdl = link;
}

uint16_t ZHelpInfo::GetHelpDocIcon()
{
    return RID_HELP_DOC_ICON;
}

} // namespace qk

// Hosts call through the types of HelpFaceEntryPoints.h.
static_assert(std::is_same_v<decltype(&CreateZHelpInfo), qk::faces::CreateZHelpInfoFn>);
// A signature that drifts from the host's function types stops the build.
static_assert(std::is_same_v<decltype(&GetHelpText), qk::faces::GetHelpTextFn>);
static_assert(std::is_same_v<decltype(&GetFileName), qk::faces::GetFileNameFn>);
static_assert(std::is_same_v<decltype(&DeleteZHelpInfo), qk::faces::DeleteZHelpInfoFn>);

qk::ZHelpInfo* CreateZHelpInfo(const qk::String* helpFile)
{
    try {
        // A null name is treated as an empty one.
        return new qk::ZHelpInfo(helpFile ? *helpFile : qk::String());
    } catch (...) { // out of memory: no exception reaches the host
        return nullptr;
    }
}

void GetHelpText(qk::ZHelpInfo* info, uint32_t topicId, uint16_t first, uint16_t count,
                 uint16_t flags, qk::String* text)
{
    if (!text)
        return;
    // No exception from the text walk reaches the host; the out string is then left empty.
    try {
        *text = info ? info->GetHelpText(topicId, first, count, flags) : qk::String();
    } catch (...) {
        text->clear();
    }
}

const qk::String* GetFileName(qk::ZHelpInfo* info)
{
    // The pointer refers into the ZHelpInfo and is valid until DeleteZHelpInfo.
    return info ? &info->GetCreationName() : nullptr;
}

void DeleteZHelpInfo(qk::ZHelpInfo* info)
{
    // Deleting null does nothing, as with any C++ delete.
    delete info;
}
