// HelpPI: the start-up that serves the last request, zoom steps, and the
// plug-in toolbox buttons.
//
// A request is served only by the start-up timer, never while the stop
// button is down or input is pending; serving clears it.
//
// Invariants:
//  1. One start-up runs at a time in the process (gStartUpRunning): a topic
//     load lets events run, and a timer that fires then waits its turn.
//  2. The window never owns a document: every one lives in aDocInfos until
//     the HelpPI goes, and the window is detached before they are deleted.
#include "help/faces/HelpPI.h"

#include "help/faces/HelpFaceEntryPoints.h"

#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpResIds.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeyword.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpURL.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "help/window/HelpQuestionWindow.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/ToolBox.h"

#include <algorithm>
#include <type_traits>

namespace qk {

namespace {

bool gStartUpRunning = false;

// The question without surrounding blanks and line ends.
String CleanQuestion(const String& text)
{
    String out;
    for (char c : text)
        if (c != '\n' && c != '\r')
            out += c;
    const size_t first = out.find_first_not_of(" \t");
    if (first == String::npos)
        return String();
    return String(out.substr(first, out.find_last_not_of(" \t") - first + 1));
}

} // namespace

HelpPI::HelpPI(Window* parent)
{
    pHelpWindow = std::make_unique<ComplexHelpWindow>(parent, nullptr, HELPMODE_EMBEDDED, true);
    pHelpWindow->aTopicChangedHdl = Link::Make<&HelpPI::TopicChanged>(this);
    pHelpWindow->aToolBoxSelectHdl = Link::Make<&HelpPI::ToolBoxSelected>(this);
    aStartUpTimer.SetTimeout(STARTUP_FIRST_MS);
    aStartUpTimer.SetTimeoutHdl(Link::Make<&HelpPI::TimerStartUp>(this));
    pHelpWindow->Show();
}

HelpPI::~HelpPI()
{
    aStartUpTimer.Stop();
    if (!pHelpWindow->SetDocInfo(nullptr)) {
        // Deleted from inside the window's own print or search: the window
        // deletes the document it shows with itself.
        for (auto& doc : aDocInfos)
            if (doc.get() == pHelpWindow->GetDocInfo())
                (void)doc.release();
    }
    pHelpWindow.reset();
    aDocInfos.clear();
}

void HelpPI::Resize()
{
    Window* parent = pHelpWindow->GetParent();
    if (!parent)
        return;
    const Size out = parent->GetOutputSizePixel();
    pHelpWindow->SetPosSizePixel(Point(0, 0), Size(out.width - 1, out.height + 1));
    pHelpWindow->ToTop();
}

HelpDocInfo* HelpPI::ShownDoc() const
{
    return pDocInfo;
}

void HelpPI::LoadTopic(const String& file, uint32_t topicId)
{
    // A pending request for this file is not replaced by an id it lacks.
    if (aStartUpTimer.IsActive() && file == aHelpFile && pDocInfo && pDocInfo->pTopicTable &&
        !pDocInfo->pTopicTable->Get(topicId))
        return;
    aReqFile = file;
    aReqKeyword.clear();
    nReqTopicId = topicId;
    aStartUpTimer.Start();
}

void HelpPI::LoadTopic(const String& file, const String& keyword)
{
    aReqFile = file;
    aReqKeyword = keyword;
    nReqTopicId = 0;
    aStartUpTimer.Start();
}

HelpDocInfo* HelpPI::SwitchDocument()
{
    aHelpFile = aReqFile;
    const String url = HelpURL::FromFileName(aReqFile);
    // A document whose file could not be read keeps the name it was asked
    // by as its URL: it is found by that, not opened again.
    for (const auto& doc : aDocInfos)
        if (doc->aFileURL == url || doc->aFileURL == aReqFile)
            return doc.get();
    auto doc = std::make_unique<HelpDocInfo>();
    doc->ReadHeader(aReqFile, false); // a failure shows as a missing topic table
    doc->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    doc->SetFlag(HelpDocInfo::FLAG_PLUGIN, true);
    doc->SetFlag(HelpDocInfo::FLAG_NO_WAIT_CURSOR, true);
    aDocInfos.push_back(std::move(doc));
    return aDocInfos.back().get();
}

long HelpPI::TimerStartUp(Timer*)
{
    ToolBox* box = pHelpWindow->GetToolBox();
    if (box && box->IsItemChecked(TBI_STOP))
        return 0; // served when the button is released
    if (gStartUpRunning || Application::AnyInput(INPUT_ANY) || pHelpWindow->IsBusy()) {
        aStartUpTimer.Start();
        return 0;
    }
    gStartUpRunning = true;
    bool isNew = false;
    if (!pDocInfo || aHelpFile != aReqFile) {
        HelpDocInfo* doc = SwitchDocument();
        if (pHelpWindow->SetDocInfo(doc))
            pDocInfo = doc;
        isNew = true;
    }
    HelpDocInfo* doc = pDocInfo;
    if (doc && doc->pDebugWindow)
        doc->pDebugWindow->ShowDebugInfo(aReqFile, String::CreateFromInt64(nReqTopicId));
    if (doc && doc->pTopicTable) {
        TopicTable& table = *doc->pTopicTable;
        if (!aReqKeyword.empty())
            if (HelpKeywordList* keywords = doc->GetKeywordList(); keywords && keywords->Count())
                if (const HelpKeyword* k = keywords->FindKeyword(aReqKeyword);
                    k && !k->aIds.empty())
                    nReqTopicId = k->aIds.front();
        if (Topic* topic = table.Get(nReqTopicId); !topic) {
            if (isNew)
                pHelpWindow->LoadTopic(uint16_t(TOPIC_START));
        } else if (isNew || nReqTopicId != nLastTopicId) {
            nLastTopicId = nReqTopicId;
            // A topic at an anchor is shown there; any other at the keyword, if any.
            if (!pHelpWindow->LoadAnchoredTopic(table, nReqTopicId))
                pHelpWindow->LoadTopic(
                    nReqTopicId, aReqKeyword.empty() ? String() : String(1, '\x01') + aReqKeyword);
        }
    }
    [[maybe_unused]] const auto held = [this](const HelpDocInfo* d) {
        return !d || std::any_of(aDocInfos.begin(), aDocInfos.end(),
                                 [d](const auto& own) { return own.get() == d; });
    };
    QK_ASSERT(held(pDocInfo) && held(pHelpWindow->GetDocInfo()), "HelpPI::TimerStartUp",
              "the document shown is one of aDocInfos (2)");
    QK_ASSERT(gStartUpRunning, "HelpPI::TimerStartUp", "no other start-up ran meanwhile (1)");
    aStartUpTimer.SetTimeout(STARTUP_NEXT_MS);
    aReqKeyword.clear();
    nReqTopicId = 0;
    gStartUpRunning = false;
    return 0;
}

void HelpPI::ChangeScale(uint16_t percent)
{
    nScale = std::clamp(percent, MIN_SCALE, MAX_SCALE);
    for (size_t i = 0; i < SCALE_STEPS.size(); ++i)
        if (SCALE_STEPS[i] >= percent) {
            nScaleStep = uint8_t(i);
            break;
        }
    pHelpWindow->ChangeScale(nScale);
}

bool HelpPI::IncScale()
{
    if (nScaleStep < SCALE_STEPS.size() - 1)
        ChangeScale(SCALE_STEPS[++nScaleStep]);
    return nScaleStep < SCALE_STEPS.size() - 1;
}

bool HelpPI::DecScale()
{
    if (nScaleStep > 0)
        ChangeScale(SCALE_STEPS[--nScaleStep]);
    return nScaleStep > 0;
}

void HelpPI::Stop(bool stop)
{
    if (!stop)
        aStartUpTimer.Start();
}

String HelpPI::GetHelpFile() const
{
    return pDocInfo ? pDocInfo->aFileURL : String();
}

String HelpPI::GetTitle(uint32_t topicId) const
{
    Topic* topic =
        pDocInfo && pDocInfo->pTopicTable ? pDocInfo->pTopicTable->Get(topicId) : nullptr;
    return topic ? pDocInfo->GetTitle(topic) : String();
}

const char* HelpPI::GetTopicTitle() const
{
    Topic* topic =
        pDocInfo && pDocInfo->pTopicTable ? pDocInfo->pTopicTable->GetCurObject() : nullptr;
    return topic ? pDocInfo->GetTitle(topic).c_str() : nullptr;
}

Link HelpPI::GetSpecialLinkHdl() const
{
    return pHelpWindow ? pHelpWindow->aSpecialLinkHdl : Link();
}

void HelpPI::SetSpecialLinkHdl(const Link& link)
{
    if (pHelpWindow)
        pHelpWindow->aSpecialLinkHdl = link;
}

long HelpPI::TopicChanged(void*)
{
    if (aTopicChangedHdl.IsSet())
        aTopicChangedHdl.Call(this);
    return 0;
}

void HelpPI::AskQuestion(ToolBox& box)
{
    HelpKeywordList* keywords = pDocInfo->GetKeywordList();
    if (!keywords || keywords->Count() == 0)
        return;
    box.EnableItem(TBI_QUESTION, false);
    HelpViewWin* view = pHelpWindow->GetMainView();
    {
        HelpQuestionWindow question(view);
        question.SetQuestion(aQuestion);
        m_question = &question;
        const uint16_t asked = question.Execute();
        m_question = nullptr;
        if (asked != 0) {
            aQuestion = CleanQuestion(question.GetQuestion());
            if (!aQuestion.empty())
                pHelpWindow->CreateSearchResultTopic(aQuestion);
        }
    }
    if (view)
        view->GrabFocus();
    box.EnableItem(TBI_QUESTION, true);
}

long HelpPI::ToolBoxSelected(ToolBox* box)
{
    if (!box)
        return 0;
    switch (box->GetCurItemId()) {
    case TBI_STOP: {
        const bool down = !box->IsItemChecked(TBI_STOP);
        box->CheckItem(TBI_STOP, down);
        if (!down)
            Stop(false);
        return 1;
    }
    case TBI_LARGER:
        box->EnableItem(TBI_LARGER, IncScale());
        box->EnableItem(TBI_SMALLER, true);
        return 1;
    case TBI_SMALLER:
        box->EnableItem(TBI_SMALLER, DecScale());
        box->EnableItem(TBI_LARGER, true);
        return 1;
    case TBI_QUESTION:
        if (!pDocInfo)
            box->EnableItem(TBI_QUESTION, false);
        else
            AskQuestion(*box);
        return 1;
    default: return 0;
    }
}

} // namespace qk

// Hosts call through the types of HelpFaceEntryPoints.h.
static_assert(std::is_same_v<decltype(&CreateHelpPI), qk::faces::CreateHelpPIFn>);
static_assert(std::is_same_v<decltype(&LoadTopic), qk::faces::LoadTopicFn>);
static_assert(std::is_same_v<decltype(&LoadKeywordTopic), qk::faces::LoadKeywordTopicFn>);
static_assert(std::is_same_v<decltype(&ChangeScale), qk::faces::ChangeScaleFn>);
static_assert(std::is_same_v<decltype(&GetCurScale), qk::faces::GetCurScaleFn>);
static_assert(std::is_same_v<decltype(&Resize), qk::faces::ResizeFn>);
static_assert(std::is_same_v<decltype(&DeleteHelpPI), qk::faces::DeleteHelpPIFn>);
static_assert(std::is_same_v<decltype(&GetTopicChangedHdl), qk::faces::GetTopicChangedHdlFn>);
static_assert(std::is_same_v<decltype(&GetTopicTitle), qk::faces::GetTopicTitleFn>);

qk::HelpPI* CreateHelpPI(qk::Window* parent)
{
    try {
        return new qk::HelpPI(parent);
    } catch (...) { // out of memory: no exception reaches the host
        return nullptr;
    }
}

void LoadTopic(qk::HelpPI* pi, const qk::String* file, uint32_t topicId)
{
    if (pi && file)
        pi->LoadTopic(*file, topicId);
}

void LoadKeywordTopic(qk::HelpPI* pi, const qk::String* file, const qk::String* keyword)
{
    if (pi && file && keyword)
        pi->LoadTopic(*file, *keyword);
}

void ChangeScale(qk::HelpPI* pi, uint16_t percent)
{
    if (pi)
        pi->ChangeScale(percent);
}

uint16_t GetCurScale(qk::HelpPI* pi)
{
    return pi ? pi->GetScale() : 0;
}

void Resize(qk::HelpPI* pi)
{
    if (pi)
        pi->Resize();
}

void DeleteHelpPI(qk::HelpPI* pi)
{
    delete pi;
}

qk::Link* GetTopicChangedHdl(qk::HelpPI* pi)
{
    return pi ? &pi->aTopicChangedHdl : nullptr;
}

const char* GetTopicTitle(qk::HelpPI* pi)
{
    return pi ? pi->GetTopicTitle() : nullptr;
}
