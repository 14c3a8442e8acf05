// Fuzz target: bytes read as a local mail file (preamble, then the mail
// stream), passed over and then complete, and written back.
#include "mail/Mail.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    for (bool complete : {false, true}) {
        qk::QkMemoryStream in(data, size);
        if (!qk::Mail::SkipPreamble(in))
            in.Seek(0);
        qk::Mail mail;
        mail.Load(in, complete);
        qk::QkMemoryStream out;
        mail.Save(out, true);
    }
    return 0;
}
