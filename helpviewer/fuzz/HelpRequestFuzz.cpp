// Fuzz target: help request data from another program; what is read must
// stay inside the data and make the same data again.
#include "helpviewer/HelpRequestData.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto r = qk::viewer::HelpRequestData::Read(in);
    if (r.file.size() + r.topic.size() > size)
        std::abort();
    const auto again = qk::viewer::HelpRequestData::Make(r.file, r.topic, r.openFlag);
    if (!again)
        std::abort();
    const auto back = qk::viewer::HelpRequestData::Read(*again);
    if (back.file != r.file || back.topic != r.topic || back.openFlag != r.openFlag)
        std::abort();
    return 0;
}
