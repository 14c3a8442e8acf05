// ZimFuPrint: the print options command (.PrintOptions): the dialog, then
// the chosen position and resolution into the effect defaults (stored in
// the settings) and, for a typed size, the document's print size. A
// request that carries arguments changes nothing.
#pragma once

#include "imageedit/module/ZimFuPoor.h"

#include "platform/graphics/Size.h"

namespace qk {
class Printer;
}

namespace zim {

class ZimFuPrint : public ZimFuPoor {
public:
    ZimFuPrint(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view, ZimDrawDocument* doc,
               qk::ZfxRequest& request, qk::Size pictureSize);
    ~ZimFuPrint() override;

    // The page of `printer`'s paper in millimetres.
    [[nodiscard]] static qk::Size PageSizeMM(qk::Printer* printer);
};

} // namespace zim
