// The graphic stream reader under arbitrary bytes: a record it accepts must
// write back to a record that reads as the same picture. Nothing may crash,
// hang or leak.
#include "platform/controls/Graphic.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::QkMemoryStream in(data, size);
    qk::Graphic g;
    if (!qk::Graphic::Read(in, g))
        return 0;
    qk::QkMemoryStream out;
    if (!g.Write(out))
        std::abort();
    out.Seek(0);
    qk::Graphic again;
    if (!qk::Graphic::Read(out, again) || !(again == g))
        std::abort();
    return 0;
}
