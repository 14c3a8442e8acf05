// GroupBox: QGroupBox wrapper.
#include "platform/ui/GroupBox.h"

#include <QGroupBox>

namespace qk {

// The QGroupBox made here is handed to Control, and both methods below recover it from
// GetQWidget() by cast.
GroupBox::GroupBox(Window* parent, WinBits style) : Control(parent, new QGroupBox, style) {}

void GroupBox::SetNativeText(const QString& t)
{
    // Sets the title only while the wrapper still has its widget; with none the call does nothing.
    if (auto* g = static_cast<QGroupBox*>(GetQWidget()))
        g->setTitle(t);
}

QString GroupBox::GetNativeText() const
{
    auto* g = static_cast<QGroupBox*>(GetQWidget());
    // Answers an empty title when there is no widget.
    return g ? g->title() : QString();
}

} // namespace qk
