// Progress indicators of running operations, with texts from the module's
// resource file.
#include "ZimOpFrame.h"

#include "ZimTextSource.h"

namespace zim {

ZimOpFrame::ZimOpFrame(ZimViewFrame* frame, uint16_t textId, uint32_t range)
    : ZimOpFrame(frame, ZimTextSource::Active().GetString(textId), range)
{
}

ZimOpFrame::ZimOpFrame(ZimViewFrame* frame, const std::string& text, uint32_t range)
{
    if (frame)
        mpProgress = frame->CreateProgress(text, range);
}

} // namespace zim
