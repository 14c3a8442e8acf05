// GroupBox: a titled frame around related controls.
#pragma once

#include "platform/ui/Control.h"

namespace qk {

class GroupBox : public Control {
public:
    GroupBox(Window* parent, WinBits style = 0);

protected:
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;
};

} // namespace qk
