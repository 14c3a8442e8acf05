// Balloon: over QToolTip.
#include "platform/ui/Balloon.h"

#include "platform/ui/Window.h"

#include <QToolTip>

namespace qk {

namespace {
// A function-local static holding the last shown text, made on first use.
String& shownText()
{
    static String text;
    return text;
}
} // namespace

void Balloon::Show(Window* parent, Point screenPixel, const String& text)
{
    // GetShownText answers this text until Hide clears it; the tooltip hiding by itself leaves it
    // set.
    shownText() = text;
    QToolTip::showText(QPoint(int(screenPixel.x), int(screenPixel.y)), QString::fromStdString(text),
                       parent ? parent->GetQWidget() : nullptr);
}

void Balloon::Hide()
{
    shownText().clear();
    QToolTip::hideText();
}

const String& Balloon::GetShownText()
{
    return shownText();
}

} // namespace qk
