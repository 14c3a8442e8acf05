// The palette file reader under arbitrary bytes: a table it accepts writes a
// palette that reads back to the same colours. Nothing may crash or hang.
#include "platform/framework/QkxColorTable.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::QkxColorTable table;
    if (!table.Read(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    qk::QkxColorTable again;
    if (!again.Read(table.Write()) || again.Count() != table.Count())
        std::abort();
    for (size_t i = 0; i < table.Count(); ++i)
        if (again.Get(i)->color != table.Get(i)->color)
            std::abort();
    return 0;
}
