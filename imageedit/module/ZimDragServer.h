// ZimDragServer: the picture of an image view as data for drag and copy:
// the graphic itself (picture with mask), its bitmap and its metafile (an
// SVG drawing holding the picture).
#pragma once

#include "platform/framework/QkDataObject.h"

#include <vector>

namespace zim {

class ZimDrawViewShell;

class ZimDragServer : public qk::QkDataObject {
public:
    // `view` is borrowed and must outlive the server.
    explicit ZimDragServer(ZimDrawViewShell* view);

    // Built on the first call.
    [[nodiscard]] const std::vector<qk::QkDataType>& GetTypeList() override;
    bool GetData(qk::QkDataRequest* request) override;

private:
    std::vector<qk::QkDataType> m_types;
    ZimDrawViewShell* m_view;
};

} // namespace zim
