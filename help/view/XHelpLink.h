// XHelpLink: one hot area of a laid-out topic: a link's place, with the
// text and font to draw it highlighted.
#pragma once

#include "help/parser/HelpGraphic.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/ui/Font.h"

namespace qk {

class QK_EXPORT XHelpLink : public HelpLink {
public:
    XHelpLink(char kind, uint32_t topicId, const Size& size, long x, long y, uint8_t flags)
        : HelpLink(kind, topicId, size, x, y, flags)
    {
    }
    ~XHelpLink() override;

    String aVisText; // drawn again when highlighted
    Font aFont;      // the link font it was laid out with
};

} // namespace qk
