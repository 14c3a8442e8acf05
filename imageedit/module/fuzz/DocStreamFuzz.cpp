// Fuzz target: the image document stream reader (a document's picture and
// mask as stored in its compound file).
#include "imageedit/module/ZimDrawDocument.h"

#include "platform/tools/QkMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::QkMemoryStream stream(std::vector<uint8_t>(data, data + size));
    zim::ZimDrawDocument doc(nullptr);
    if (doc.Read(stream) && doc.HasValidImage()) {
        // What was read writes back and reads again to the same picture.
        qk::QkMemoryStream out;
        doc.Write(out);
        out.Seek(0);
        zim::ZimDrawDocument again(nullptr);
        if (!again.Read(out) || !(again.GetGraphic() == doc.GetGraphic()))
            __builtin_trap();
    }
    return 0;
}
