// Progress indicators of running operations, with texts from the module's
// resource file.
#include "imageedit/engine/ZimOpFrame.h"

#include "imageedit/engine/ZimTextSource.h"

namespace zim {

ZimOpFrame::ZimOpFrame(ZimViewFrame* frame, uint16_t textId, uint32_t range)
    : ZimOpFrame(frame, ZimTextSource::Active().GetString(textId), range)
{
}

ZimOpFrame::ZimOpFrame(ZimViewFrame* frame, const std::string& text, uint32_t range)
{
    if (frame)
        m_progress = frame->CreateProgress(text, range);
}

} // namespace zim
