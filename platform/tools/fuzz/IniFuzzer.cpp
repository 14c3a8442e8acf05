// libFuzzer target over the INI reader: the input is read as a file and
// every group and key is looked up by index and by name. Read only: a
// changed Config would write its file back, and this file has no folder.
#include "platform/tools/Config.h"
#include "platform/tools/testing/MemoryFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qk::test::MemoryFile file;
    if (!file.Assign(data, size))
        return 0;
    qk::Config config(file.Path());
    const uint16_t groups = config.GetGroupCount();
    // Index `groups` stands for the unnamed group above the first header.
    for (uint16_t g = 0; g <= groups; ++g) {
        const qk::String group = g < groups ? config.GetGroupName(g) : qk::String();
        // A listed group is found by its name ("[]" makes a group named ""
        // that only the file keeps: "" names the unnamed group).
        if (g < groups && !group.empty() && !config.HasGroup(group))
            std::abort();
        config.SetGroup(group);
        for (uint16_t k = 0; k < config.GetKeyCount(); ++k) {
            const qk::String key = config.GetKeyName(k);
            if (!config.HasKey(key))
                std::abort(); // a listed key must be found by its name
            (void)config.ReadKey(k);
            (void)config.ReadKey(key);
        }
    }
    if (config.IsModified())
        std::abort(); // reading changes nothing
    return 0;
}
