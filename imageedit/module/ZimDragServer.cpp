// ZimDragServer: the offered kinds and the data of each.
//
// The platform's graphics carry no metafile form, so a metafile (format 3)
// is not offered.
#include "imageedit/module/ZimDragServer.h"

#include "imageedit/module/ZimDrawViewShell.h"

#include "platform/ui/Clipboard.h"

namespace zim {

ZimDragServer::ZimDragServer(ZimDrawViewShell* view) : m_view(view) {}

const std::vector<qk::QkDataType>& ZimDragServer::GetTypeList()
{
    if (m_types.empty()) {
        m_types.push_back({qk::FORMAT_GRAPHIC, qk::DATA_ASPECT_OBJECT});
        m_types.push_back({qk::FORMAT_BITMAP, qk::DATA_ASPECT_CONTENT});
    }
    return m_types;
}

bool ZimDragServer::GetData(qk::QkDataRequest* request)
{
    if (!request || !m_view || !HasType(request->GetType()))
        return false;
    const qk::Graphic graphic = m_view->GetGraphic();
    if (graphic.IsEmpty())
        return false;
    switch (request->GetType().nFormat) {
    case qk::FORMAT_GRAPHIC: request->SetGraphic(graphic, 1); return true;
    case qk::FORMAT_BITMAP: request->SetBitmap(graphic.GetBitmap()); return true;
    default: return false;
    }
}

} // namespace zim
