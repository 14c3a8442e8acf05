// HelpQuestionWindow: the small floating window over the plug-in help
// window in which the user types a question in his own words. Execute runs
// it as a popup until Return or Search (1), or Escape, Cancel or the focus
// going elsewhere (0). Its geometry is a pure function of the parent's and
// the application window's places (CalcGeometry).
#pragma once

#include "platform/graphics/Rectangle.h"
#include "platform/tools/Export.h"
#include "platform/ui/FloatingWindow.h"

#include <memory>

namespace qk {

class CancelButton;
class MultiLineEdit;
class PushButton;

class QK_EXPORT HelpQuestionWindow : public FloatingWindow {
public:
    // Sizes and distances in application-font units (dialog units).
    static constexpr long FIELD_WIDTH = 200, FIELD_HEIGHT = 20, BUTTON_WIDTH = 40,
                          BUTTON_HEIGHT = 12, MARGIN = 10, GAP = 20;
    // A parent this narrow (pixels) or narrower keeps the window's width.
    static constexpr long NARROW_PARENT = 40;

    struct Geometry {
        Rectangle window;                    // screen pixels
        Point prompt, field, search, cancel; // pixels inside the window
        Size fieldSize, buttonSize;
        bool cancelShown = true;
        bool framed = false;
    };
    // `parent`: the parent's output area, `app`: the application window,
    // both in screen pixels; `prompt`: the prompt's text size in pixels;
    // `charSize`: the application font's average character width and
    // height (4 and 8 units); `topBorder`: the height of a window's top
    // border in pixels.
    [[nodiscard]] static Geometry CalcGeometry(const Rectangle& parent, const Rectangle& app,
                                               Size prompt, Size charSize, long topBorder);

    explicit HelpQuestionWindow(Window* parent);
    ~HelpQuestionWindow() override;

    // The text in the field (the caller puts the previous question there).
    void SetQuestion(const String& text);
    [[nodiscard]] String GetQuestion() const;
    // Shows the window over its parent and runs until it is done: 1 when a
    // search was asked for, else 0.
    uint16_t Execute();
    // Ends a running Execute (as Escape does).
    void EndPopup(uint16_t result);
    [[nodiscard]] bool IsFramed() const { return bFramed; }
    [[nodiscard]] MultiLineEdit* GetField() const { return m_field.get(); }
    [[nodiscard]] PushButton* GetSearchButton() const { return m_search.get(); }
    [[nodiscard]] CancelButton* GetCancelButton() const { return m_cancel.get(); }

    void Paint(const Rectangle& rect) override;
    void LoseFocus() override;
    bool PreNotify(NotifyEvent& ev) override;
    long ButtonHdl(void* button);
    long FocusHdl(void*);

private:
    Point aTextPos;
    String aPrompt;
    std::unique_ptr<MultiLineEdit> m_field;
    std::unique_ptr<PushButton> m_search;
    std::unique_ptr<CancelButton> m_cancel;
    uint16_t nResult = 0;
    bool bDone = false;
    bool bFramed = false;
    bool bFocusCheckPosted = false;
    unsigned long m_focusCheck = 0;
};

} // namespace qk
