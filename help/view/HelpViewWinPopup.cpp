// HelpViewWinPopup: reading, sizing, placing and painting a popup topic,
// and opening nested popups.
#include "help/view/HelpViewWinPopup.h"

#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpViewOwner.h"
#include "help/view/HelpViewWin.h"
#include "help/view/XHelpLink.h"
#include "platform/ui/Application.h"
#include "platform/ui/Sound.h"

#include <algorithm>

namespace qk {

using namespace HelpTokenKind;

HelpViewWinPopup::HelpViewWinPopup(HelpViewWin* parent, const HelpLink* link, HelpDocInfo* info,
                                   Point clickPos)
    : FloatingWindow(parent, 8), pParentView(parent)
{
    // A window text is set even though the popup shows no title bar of its own.
    SetText(String("HelpWindow"));
    SetMapMode(parent->GetMapMode());
    // The popup files itself in the parent's list before anything else, so the parent's
    // ImpDelPopups owns and deletes it; a caller that finds it empty takes it out of that list
    // again before deleting it.
    parent->aPopups.push_back(this);
    pDoc = std::make_unique<HelpDoc>(info);
    pDoc->pOwner = parent->pOwner;
    if (info && info->pReader && info->pTopicTable) {
        // The popup reads whichever topic the table currently points at, so a caller seeks the
        // table to the popup's topic before constructing and seeks it back afterwards.
        if (Topic* topic = info->pTopicTable->GetCurObject()) {
            int error = 0;
            auto tokens = info->pReader->ReadTopic(topic, info, error, link);
            if (tokens) {
                pDoc->SetTokenList(std::move(tokens));
                pDoc->bFormatted = true;
            }
        }
    }
    // Width from the parent, then the text's own size.
    const long width = std::max(parent->GetOutputSize().width * 3 / 4, MIN_WIDTH);
    const Size parentPx = parent->GetOutputSizePixel();
    // The first window takes the computed width and a height a little above the parent's. For
    // example, a parent 8000 wide gives 6000, and one 2000 wide gives MIN_WIDTH, 2500.
    SetSizePixel(Size(LogicToPixel(Size(width, 0)).width + 2, parentPx.height + 4));
    Size tableSize;
    if (pDoc->pTokenList) {
        // This pass, without alignment, only measures: CalcTextSize reports the text's extent and,
        // through relTable, whether a relative-width table is present.
        pDoc->Format(this, 0, false, HelpDoc::FLAG_NO_ALIGN);
        uint8_t relTable = 0;
        Size size = pDoc->CalcTextSize(&relTable);
        // The measured size of a relative table wider than MIN_TABLE_WIDTH is kept. The window is
        // first sized from the measurement without the table, and after the aligned pass it is
        // widened to at least the table's minimum width plus 100.
        if (relTable && size.width > MIN_TABLE_WIDTH) {
            tableSize = size;
            size = pDoc->CalcTextSize(nullptr);
        }
        Size px = LogicToPixel(size);
        SetSizePixel(Size(px.width + EXTRA.width, px.height + EXTRA.height));
        // The second pass lays out with alignment at the final width, so aligned text lands inside
        // the popup's own bounds.
        pDoc->Format(this, 0, false, 0);
        if (tableSize.width != 0) {
            tableSize.width = std::max(tableSize.width, pDoc->CalcMinTableWidth() + 100);
            px = LogicToPixel(tableSize);
            SetSizePixel(Size(px.width + EXTRA.width, px.height + EXTRA.height));
        }
        pDoc->bFormatted = true;
    }
    // Background: the parent's, a little less blue.
    Color bg = parent->GetBackgroundColor();
    // Blue is lowered by 32, so a background with blue 224 gets 192; a blue of exactly 255 is
    // kept.
    if (bg.GetBlue() != 255)
        bg = Color(bg.GetRed(), bg.GetGreen(), uint8_t(bg.GetBlue() - 32));
    SetBackground(bg);

    // Position: beside the click, inside the application window's frame.
    Window* app = Application::GetAppWindow();
    const Rectangle frame = app ? app->GetFrameRectPixel() : Rectangle();
    // Without an application window the frame counts as 1 << 20 pixels each way and the position
    // stays in screen pixels.
    const long frameW = app ? frame.GetWidth() : 1 << 20,
               frameH = app ? frame.GetHeight() : 1 << 20;
    // The click goes from the parent's logical units to its pixels, then to screen pixels, then
    // relative to the frame's corner; the result is shifted back by that corner.
    Point p = parent->LogicToPixel(clickPos);
    p = parent->OutputToScreenPixel(p);
    if (app)
        p = Point(p.x - frame.left, p.y - frame.top);
    const Point at = CalcPosition(p, GetSizePixel(), frameW, frameH);
    SetPosPixel(app ? Point(at.x + frame.left, at.y + frame.top) : at);

    Show();
    ToTop();
    // Focus and mouse capture make a key, a lost focus or a click anywhere reach this popup, and
    // each of them closes it.
    GrabFocus();
    CaptureMouse();
    SetLineColor(COL_BLACK);
    SetFillColor();
}

HelpViewWinPopup::~HelpViewWinPopup()
{
    // The capture taken in the constructor is given up even when the popup is deleted without
    // having been closed.
    ReleaseMouse();
}

Point HelpViewWinPopup::CalcPosition(Point p, Size size, long frameWidth, long frameHeight)
{
    long y = 0, x = 0;
    // Vertically the popup opens OFFSET below the click when it fits, centred when it fits neither
    // below nor above, else above. In a frame 600 high, a popup 100 high clicked at y 550 gets 550
    // - 10 - 100 = 440.
    if (frameHeight - size.height - OFFSET > p.y)
        y = p.y + OFFSET;
    else if (size.height + OFFSET >= p.y)
        y = (frameHeight - size.height) / 2;
    else
        y = p.y - OFFSET - size.height;
    // Horizontally the first case keeps x at the click itself, without OFFSET. In a frame 800
    // wide, a popup 200 wide clicked at x 100 keeps 100; clicked at 700 it gets 700 - 10 - 200 =
    // 490.
    if (frameWidth - size.width - OFFSET > p.x)
        x = p.x;
    else if (size.width + OFFSET >= p.x)
        x = (frameWidth - size.width) / 2;
    else
        x = p.x - OFFSET - size.width;
    return Point(x, y);
}

bool HelpViewWinPopup::HasTokens() const
{
    return pDoc->pTokenList && !pDoc->pTokenList->IsEmpty();
}

void HelpViewWinPopup::Paint(const Rectangle&)
{
    // The text is drawn in logical units from 0 to the output height. The frame is then drawn in
    // pixels with map mode off, and map mode is put back as it was.
    pDoc->ShowDoc(this, pDoc->pLineList.get(), 0, GetOutputSize().height);
    const bool mapWas = IsMapModeEnabled();
    EnableMapMode(false);
    const Size px = GetOutputSizePixel();
    SetLineColor(COL_BLACK);
    SetLineWidth(0);
    SetFillColor();
    for (long i = 0; i < 3; ++i) // a frame three pixels wide
        DrawRect(Rectangle(
            Point(nFrameInset / 2 + i, nFrameInset / 2 + i),
            Size(px.width - nFrameInset / 2 - 2 * i, px.height - nFrameInset / 2 - 2 * i)));
    EnableMapMode(mapWas);
}

void HelpViewWinPopup::ImpKillMyself()
{
    // bAlive keeps a second close, such as a key followed by the focus loss that hiding causes,
    // from running these steps again.
    if (!bAlive)
        return;
    bAlive = false;
    ReleaseMouse();
    // The popup only hides. The parent view's kill timer, started below, deletes it later, outside
    // this handler.
    Hide();
    pParentView->ToTop();
    pParentView->aPopupKillTimer.Start();
}

void HelpViewWinPopup::KeyInput(const KeyEvent&)
{
    ImpKillMyself();
}

void HelpViewWinPopup::LoseFocus()
{
    ImpKillMyself();
}

void HelpViewWinPopup::MouseMove(const MouseEvent& ev)
{
    const Point pt = PixelToLogic(ev.GetPosPixel());
    SetPointer(pDoc->aHyperList.FindLink(pt.x, pt.y) ? POINTER_REFHAND : POINTER_ARROW);
}

void HelpViewWinPopup::MouseButtonDown(const MouseEvent& ev)
{
    // Capture ends with the first click, whatever the click hits.
    ReleaseMouse();
    const Point pt = PixelToLogic(ev.GetPosPixel());
    auto* link = static_cast<XHelpLink*>(pDoc->aHyperList.FindLink(pt.x, pt.y));
    if (!link) {
        ImpKillMyself();
        return;
    }
    // Links other than popup links go to the parent view's owner, and this popup stays as it is.
    if (link->cKind != LINK_POPUP) {
        if (pParentView->pOwner)
            pParentView->pOwner->ProcessLink(link, nullptr);
        return;
    }
    HelpDocInfo* info = pDoc->pDocInfo;
    if (!info || !info->pTopicTable)
        return;
    Topic* current = info->pTopicTable->GetCurObject();
    // The current topic id is kept so the table can be sought back whether the seek succeeds or
    // not; it is 0 when there is no current topic.
    const uint32_t currentId = current ? current->nId : 0;
    if (!info->pTopicTable->Seek(link->nTopicId)) {
        Sound::Beep();
        info->pTopicTable->Seek(currentId);
        return;
    }
    // The nested popup opens at the click, in the parent view's coordinates.
    const Point screen = OutputToScreenPixel(ev.GetPosPixel());
    const Point inParent = pParentView->PixelToLogic(pParentView->ScreenToOutputPixel(screen));
    // The nested popup is filed in the parent view's list, not in this popup, so the view owns and
    // deletes both.
    auto* nested = new HelpViewWinPopup(pParentView, nullptr, info, inParent);
    info->pTopicTable->Seek(currentId);
    // When the nested popup has content, this one is marked dead and hidden without starting the
    // kill timer, and stays in the list to be deleted later. An empty nested popup is taken out of
    // the list and deleted at once, while this one stays shown.
    if (nested->HasTokens()) {
        bAlive = false;
        Hide();
    } else {
        auto& popups = pParentView->aPopups;
        popups.erase(std::remove(popups.begin(), popups.end(), nested), popups.end());
        delete nested;
    }
}

} // namespace qk
