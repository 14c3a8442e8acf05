// ZimDragServer: the offered kinds and the data of each. The metafile is the
// platform's SVG form of the graphic, made only when it is asked for.
#include "imageedit/module/ZimDragServer.h"

#include "imageedit/module/ZimDrawViewShell.h"

#include "platform/framework/QkMetafile.h"
#include "platform/ui/Clipboard.h"

namespace zim {

ZimDragServer::ZimDragServer(ZimDrawViewShell* view) : m_view(view) {}

const std::vector<qk::QkDataType>& ZimDragServer::GetTypeList()
{
    if (m_types.empty()) {
        m_types.push_back({qk::FORMAT_GRAPHIC, qk::DATA_ASPECT_OBJECT});
        m_types.push_back({qk::FORMAT_BITMAP, qk::DATA_ASPECT_CONTENT});
        m_types.push_back({qk::FORMAT_METAFILE, qk::DATA_ASPECT_CONTENT});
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
    case qk::FORMAT_METAFILE: {
        std::string svg = qk::QkMetafile::FromGraphic(graphic);
        if (svg.empty())
            return false;
        request->SetBytes(std::move(svg));
        return true;
    }
    default: return false;
    }
}

} // namespace zim
