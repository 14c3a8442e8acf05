// HelpQuestionWindow: layout, the popup loop and the keys of the field.
//
// Execute's loop ends only through bDone; every way out (keys, buttons, focus
// elsewhere, EndPopup) sets it. A focus check posted when the field or a
// button lost the focus is taken back when the window goes, so it never runs
// on a dead window.
#include "help/window/HelpQuestionWindow.h"

#include "help/HelpResId.h"
#include "help/HelpResIds.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/NotifyEvent.h"
#include "platform/ui/PushButton.h"

#include <algorithm>

namespace qk {

// Pure layout from measured sizes. ux and uy turn dialog units into pixels, taking charSize as 4
// by 8 units: with charSize 8x16, ux(4) is 8 and uy(8) is 16. The prompt, field and buttons are
// stacked down the window with GAP between them.
HelpQuestionWindow::Geometry HelpQuestionWindow::CalcGeometry(const Rectangle& parent,
                                                              const Rectangle& app, Size prompt,
                                                              Size charSize, long topBorder)
{
    auto ux = [&charSize](long units) { return units * charSize.width / 4; };
    auto uy = [&charSize](long units) { return units * charSize.height / 8; };
    Geometry g;
    g.fieldSize = Size(ux(FIELD_WIDTH), uy(FIELD_HEIGHT));
    g.buttonSize = Size(ux(BUTTON_WIDTH), uy(BUTTON_HEIGHT));
    const long parentWidth = parent.GetWidth(), parentHeight = parent.GetHeight();
    long width = g.fieldSize.width + ux(2 * MARGIN);
    // The window is narrowed to the parent only when the parent is wider than NARROW_PARENT. The
    // field keeps at least a third of its width, so the content can still be wider than the
    // parent.
    if (width > parentWidth && parentWidth > NARROW_PARENT) {
        width = parentWidth;
        g.fieldSize.width = std::max(g.fieldSize.width / 3, parentWidth - ux(2 * MARGIN));
    }
    g.prompt = Point(ux(MARGIN), uy(MARGIN));
    g.field = Point(ux(MARGIN), g.prompt.y + prompt.height + uy(GAP));
    const long buttonsTop = g.field.y + g.fieldSize.height + uy(GAP);
    // Without room for two buttons plus 30 units, only Search is shown, centred, and g.cancel
    // keeps its default point.
    g.cancelShown = width > 2 * g.buttonSize.width + ux(30);
    if (g.cancelShown) {
        g.search = Point((width - 2 * g.buttonSize.width - ux(MARGIN)) / 2, buttonsTop);
        g.cancel = Point(g.search.x + g.buttonSize.width + ux(MARGIN), buttonsTop);
    } else {
        g.search = Point((width - g.buttonSize.width) / 2, buttonsTop);
    }
    const long height = buttonsTop + g.buttonSize.height + uy(GAP);

    // Over the parent, covering it where the content fits; otherwise the
    // content's size, framed, moved back by what does not fit.
    Point pos(parent.left - 1, parent.top - 1);
    Size size;
    if (width <= parentWidth) {
        size.width = parentWidth + 1;
    } else {
        g.framed = true;
        size.width = width;
        // A window 300 wide over a parent 250 wide at left 101 starts at x = 100 - 50 = 50, never
        // below 0.
        pos.x = std::max(0L, pos.x - (width - parentWidth));
    }
    if (height <= parentHeight) {
        size.height = parentHeight + 1;
    } else {
        g.framed = true;
        size.height = height;
        // topBorder is subtracted as well, so the caption above the client area stays on screen.
        pos.y = std::max(0L, pos.y - (height - parentHeight) - topBorder);
    }
    // Inside the application window.
    if (!app.IsEmpty()) {
        // When the window is larger than the application window, the max is taken last, so the
        // left and top edges win.
        pos.x = std::max(app.left, std::min(pos.x, app.right + 1 - size.width));
        pos.y = std::max(app.top, std::min(pos.y, app.bottom + 1 - size.height));
    }
    g.window = Rectangle(pos, size);
    return g;
}

// Cancel is created hidden; Execute shows it only when the geometry allows. Focus-loss checks are
// set on the field and Search, not on Cancel.
HelpQuestionWindow::HelpQuestionWindow(Window* parent)
    : FloatingWindow(parent), aPrompt(HelpResString(RID_QUESTION_PROMPT, "Your question:"))
{
    m_field = std::make_unique<MultiLineEdit>(this, WB_TABSTOP);
    m_search = std::make_unique<PushButton>(this, WB_TABSTOP);
    m_cancel = std::make_unique<CancelButton>(this, WB_TABSTOP);
    SetText("HelpWindow");
    m_search->SetText(HelpResString(RID_TEXT_SEARCH, "Search"));
    m_search->SetDefault(true);
    m_search->Show();
    m_field->Show();
    Font font = Application::GetAppFont();
    font.SetWeight(WEIGHT_BOLD);
    font.SetTransparent(true);
    font.SetAlign(ALIGN_TOP);
    SetFont(font);
    if (parent)
        SetBackground(parent->GetBackgroundColor());
    m_search->SetClickHdl(Link::Make<&HelpQuestionWindow::ButtonHdl>(this));
    m_cancel->SetClickHdl(Link::Make<&HelpQuestionWindow::ButtonHdl>(this));
    m_field->SetLoseFocusHdl(Link::Make<&HelpQuestionWindow::FocusHdl>(this));
    m_search->SetLoseFocusHdl(Link::Make<&HelpQuestionWindow::FocusHdl>(this));
}

HelpQuestionWindow::~HelpQuestionWindow()
{
    if (bFocusCheckPosted)
        Application::RemoveUserEvent(m_focusCheck);
}

void HelpQuestionWindow::SetQuestion(const String& text)
{
    m_field->SetText(text);
}

String HelpQuestionWindow::GetQuestion() const
{
    return m_field->GetText();
}

// With no parent, both rectangles stay empty and the content size decides alone. Without an
// application window, the parent's topmost ancestor is used. Returns 1 for Search or Return, 0 for
// Cancel, Escape or focus moving away, or the value passed to EndPopup.
uint16_t HelpQuestionWindow::Execute()
{
    Window* parent = GetParent();
    Rectangle parentRect, appRect;
    if (parent) {
        parentRect =
            Rectangle(parent->OutputToScreenPixel(Point(0, 0)), parent->GetOutputSizePixel());
        Window* app = Application::GetAppWindow();
        if (!app)
            for (app = parent; app->GetParent(); app = app->GetParent()) {
            }
        appRect = Rectangle(app->OutputToScreenPixel(Point(0, 0)), app->GetOutputSizePixel());
    }
    const Size prompt(GetTextWidth(aPrompt), GetTextHeight());
    const Size charSize = Dialog::DialogUnitsToPixel(Size(4, 8));
    const Rectangle frame = GetFrameRectPixel();
    // Distance from the frame's top to the client area's origin, at least 0.
    const long topBorder = std::max(0L, OutputToScreenPixel(Point(0, 0)).y - frame.top);
    const Geometry g = CalcGeometry(parentRect, appRect, prompt, charSize, topBorder);
    aTextPos = g.prompt;
    bFramed = g.framed;
    m_field->SetPosSizePixel(g.field, g.fieldSize);
    m_search->SetPosSizePixel(g.search, g.buttonSize);
    m_cancel->SetPosSizePixel(g.cancel, g.buttonSize);
    m_cancel->Show(g.cancelShown);
    SetPosSizePixel(g.window.TopLeft(), g.window.GetSize());
    Show();
    ToTop();
    m_field->GrabFocus();
    // Reset before the loop so a previous run's result or end flag does not carry over.
    nResult = 0;
    bDone = false;
    while (!bDone)
        Application::Yield();
    Hide();
    return nResult;
}

void HelpQuestionWindow::EndPopup(uint16_t result)
{
    nResult = result;
    bDone = true;
}

// A one-pixel black outline is drawn only when the window does not simply cover the parent.
void HelpQuestionWindow::Paint(const Rectangle&)
{
    DrawText(aTextPos, aPrompt);
    if (bFramed) {
        const Size out = GetOutputSizePixel();
        SetLineColor(Color(0, 0, 0));
        SetFillColor();
        DrawRect(Rectangle(Point(0, 0), out));
    }
}

// Return and Escape in the field end the popup and are consumed, so the multi-line field never
// receives Return as a newline. All other keys pass to the base class.
bool HelpQuestionWindow::PreNotify(NotifyEvent& ev)
{
    if (ev.GetType() == EVENT_KEYINPUT && ev.GetWindow() == m_field.get() && ev.GetKeyEvent()) {
        const uint16_t code = ev.GetKeyEvent()->GetKeyCode().GetCode();
        if (code == KEY_RETURN) {
            EndPopup(1);
            return true;
        }
        if (code == KEY_ESCAPE) {
            EndPopup(0);
            return true;
        }
    }
    return FloatingWindow::PreNotify(ev);
}

// Any sender other than Search, including Cancel, gives 0.
long HelpQuestionWindow::ButtonHdl(void* button)
{
    EndPopup(button == m_search.get() ? 1 : 0);
    return 0;
}

void HelpQuestionWindow::LoseFocus()
{
    FocusHdl(nullptr);
}

// Only one check is pending at a time. The check ends the loop without setting nResult, so the
// result stays 0 unless EndPopup ran, and focus on Cancel also ends it.
long HelpQuestionWindow::FocusHdl(void*)
{
    // The window that gets the focus is known once the change is done.
    if (bFocusCheckPosted)
        return 0;
    bFocusCheckPosted = true;
    m_focusCheck = Application::PostUserEvent(Link([this](void*) {
                                                  // The flag is cleared first so that a later focus
                                                  // loss can post a new check.
                                                  bFocusCheckPosted = false;
                                                  Window* focus = GetFocusWindow();
                                                  if (focus != this && focus != m_field.get() &&
                                                      focus != m_search.get())
                                                      bDone = true;
                                                  return 0L;
                                              }),
                                              nullptr);
    return 0;
}

} // namespace qk
