// The macro text reader under arbitrary bytes: what it parses must come
// back the same from the text the formatter writes for it. Nothing may
// crash, hang or leak.
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxMacro.h"
#include "platform/framework/ZfxStringItem.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qk;
    std::vector<ZfxMacroStatement> statements;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ZfxMacro::Parse(text, statements))
        return 0;
    for (const ZfxMacroStatement& st : statements) {
        // Numeric keys become string items and are written back.
        ZfxItemSet args = ZfxItemSet::Open(nullptr);
        for (const auto& [key, value] : st.args) {
            unsigned long which = std::strtoul(key.c_str(), nullptr, 10);
            if (which > 0 && which < 65536 && std::to_string(which) == key)
                args.Put(ZfxStringItem(uint16_t(which), value));
        }
        std::vector<ZfxMacroStatement> again;
        if (!ZfxMacro::Parse(ZfxMacro::Format(st.name, &args), again) || again.size() != 1 ||
            again[0].name != st.name)
            std::abort();
        for (const auto& [key, value] : again[0].args)
            if (args.GetItem<ZfxStringItem>(uint16_t(std::stoul(key)))->GetValue() != value)
                std::abort();
    }
    return 0;
}
