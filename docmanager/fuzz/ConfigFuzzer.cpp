// libFuzzer target over the configuration reader: the input is a
// configuration file; every group is read, exported and its index
// arithmetic exercised.
#include "docmanager/ImplDocConfig.h"
#include "platform/tools/Config.h"
#include "platform/tools/testing/MemoryFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qk;
    using namespace qk::docmgr;
    static test::MemoryFile file;
    if (!file.Assign(data, size))
        return 0;
    Config config(file.Path());
    ImplDocConfig docConfig(&config, "*");
    if (docConfig.GetGroupCount() == 0 || !docConfig.Export().starts_with("@DocManager[2.1]"))
        std::abort();
    docConfig.InsertGroup(0);
    docConfig.MoveGroup(0, docConfig.GetGroupCount() - 1);
    docConfig.SetCurGroup(uint16_t(docConfig.GetGroupCount() - 1));
    if (docConfig.GetCurGroupElement() > docConfig.GetGroupCount())
        std::abort();
    (void)docConfig.Export();
    return 0;
}
