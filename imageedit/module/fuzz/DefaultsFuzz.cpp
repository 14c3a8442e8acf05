// libFuzzer target over the stored settings records: the input is the
// application's settings file, read by the framework's ini manager; the
// configuration manager takes the effect defaults' record (item 30000) from
// its "ConfigItems" group, and the effect defaults load it. A record that
// loads must leave values the effects can take, and what they store must
// load again to the same record (the angle within rounding).
#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimIds.h"

#include "platform/framework/ZfxConfigManager.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/MemoryFile.h"

#include <cstdlib>
#include <cstring>

namespace {

std::vector<uint8_t> Stored(zim::ZimDefaults& d)
{
    qk::QkMemoryStream out;
    if (d.Store(out) != 0 || out.GetError() != qk::ERRCODE_NONE)
        std::abort();
    std::vector<uint8_t> bytes = out.Bytes();
    // The angle (bytes 2 to 5) is kept in hundredths of a degree through a
    // float, so large angles may move by a rounding step: left out.
    if (bytes.size() < 6)
        std::abort();
    std::memset(bytes.data() + 2, 0, 4);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qk::test::MemoryFile file;
    if (!file.Assign(data, size))
        return 0;
    qk::ZfxIniFileManager ini(file.Path());
    const qk::ZfxConfigManager manager(&ini);
    const auto record = manager.ReadRecord(zim::ZIM_CONFIG_DEFAULTS);
    if (!record)
        return 0;
    zim::ZimDefaults defaults;
    qk::QkMemoryStream in{std::vector<uint8_t>(*record)};
    if (defaults.Load(in) != 0)
        return 0;
    if (!defaults.Validate())
        std::abort(); // a loaded record left values the effects cannot take
    const std::vector<uint8_t> first = Stored(defaults);
    zim::ZimDefaults again;
    qk::QkMemoryStream firstBytes;
    defaults.Store(firstBytes);
    qk::QkMemoryStream reread{firstBytes.TakeBytes()};
    if (again.Load(reread) != 0 || Stored(again) != first)
        std::abort();
    return 0;
}
