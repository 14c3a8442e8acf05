// HelpPlugService: documents in hosts' windows.
//
// A load that fails shows no message box: the host hears of it at once
// through the answer, while the viewer may be minimised.
//
// Invariants:
//  1. A record's pDocWin is the live document window shown in the host's
//     window, or null once that window went (it clears the pointer itself).
#include "helpviewer/HelpPlugService.h"

#include "help/base/HelpURL.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/PlugInUserFrame.h"
#include "platform/ipc/PlugMessage.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk::viewer {

namespace {

// The topic id of a fragment of digits only; 0 otherwise.
uint32_t FragmentId(const String& url)
{
    const String fragment(HelpURL::Fragment(url));
    if (fragment.empty())
        return 0;
    if (!fragment.IsNumeric() || fragment.size() > 10)
        return 0;
    const uint64_t id = std::stoull(fragment);
    return id <= 0xFFFFFFFFull ? uint32_t(id) : 0;
}

// Whether `frame` points at a live document window of `main`, or at none.
[[maybe_unused]] bool PointsAtLiveWindow(const PlugInUserFrame& frame, const HelpMainWin* main)
{
    if (!frame.pDocWin || !main)
        return true;
    const auto& windows = main->GetDocWindows();
    return std::find(windows.begin(), windows.end(), frame.pDocWin) != windows.end();
}

void FillParent(HelpDocMDI* win)
{
    Window* parent = win->GetHelpWin()->GetParent();
    win->GetHelpWin()->SetPosSizePixel(Point(0, 0), parent->GetSizePixel());
}

} // namespace

HelpPlugService::HelpPlugService() = default;

HelpPlugService::~HelpPlugService()
{
    pMainWin = nullptr; // the program ends anyway: no frame close from here
    DestroyAllFrames();
}

PlugInUserFrame* HelpPlugService::PlugLoadDocument(Window* pParent, String&, const String& rURL,
                                                   const String&, const QkServiceSocket& rSocket,
                                                   unsigned long, const char**, const char**)
{
    if (!pMainWin || !pParent)
        return nullptr;
    const String withoutFragment(HelpURL::WithoutFragment(rURL));
    const String file = HelpURL::ToPath(withoutFragment).value_or(withoutFragment);
    auto record = std::make_unique<PlugInUserFrame>();
    record->aSocket = rSocket;
    HelpDocMDI* win = pMainWin->OpenDocMDI(file, nullptr, pParent, false, record.get());
    if (!win)
        return nullptr;
    win->Hide();
    if (const uint32_t id = FragmentId(rURL))
        win->GetHelpWin()->LoadTopic(id, uint32_t(0));
    record->pDocWin = win;
    QK_ASSERT(PointsAtLiveWindow(*record, pMainWin), "HelpPlugService::PlugLoadDocument",
              "a record points at the live window shown for it (1)");
    FillParent(win);
    pParent->Show();
    return record.release();
}

bool HelpPlugService::PlugWindowResize(PlugInUserFrame* pFrame, Point&, Size&)
{
    QK_ASSERT(!pFrame || PointsAtLiveWindow(*pFrame, pMainWin), "HelpPlugService::PlugWindowResize",
              "a record points at a live window or none (1)");
    if (pFrame && pFrame->pDocWin)
        FillParent(pFrame->pDocWin);
    return true;
}

bool HelpPlugService::PlugWindowDestroy(PlugInUserFrame* pFrame)
{
    if (!pFrame)
        return true;
    QK_ASSERT(PointsAtLiveWindow(*pFrame, pMainWin), "HelpPlugService::PlugWindowDestroy",
              "a record points at a live window or none (1)");
    // A window busy printing or searching refuses to close; it must not keep
    // pointing at the record.
    if (pFrame->pDocWin && !pFrame->pDocWin->Close())
        pFrame->pDocWin->DetachPlugFrame();
    delete pFrame;
    if (pMainWin && pMainWin->GetDocWindows().empty())
        pMainWin->Close();
    return true;
}

} // namespace qk::viewer
