// libFuzzer target over the document-info cache reader: the input becomes
// the cache file of a folder of three documents, which is then scanned
// twice. No document may be listed twice, both scans must list the same,
// and a cache of ours that the first scan leaves must be read by the second
// without asking.
#include "docmanager/DocCollector.h"
#include "docmanager/DocGroupConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const char* const CACHE = ".docinfo.hvmg";

std::string MakeFolder()
{
    std::string tmpl = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/dmgfuzzXXXXXX";
    if (!mkdtemp(tmpl.data()))
        std::abort();
    for (const char* name : {"a.txt", "b.txt", "c.doc"}) {
        const int fd = ::open((tmpl + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, "x", 1) != 1)
            std::abort();
        ::close(fd);
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, (tmpl + "/" + name).c_str(), old, 0);
    }
    return tmpl;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qk;
    using namespace qk::docmgr;
    static const std::string folder = MakeFolder();
    const std::string cache = folder + "/" + CACHE;
    ::unlink(cache.c_str());
    const int fd = ::open(cache.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || (size && ::write(fd, data, size) != ssize_t(size)))
        std::abort();
    ::close(fd);
    const timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
    ::utimensat(AT_FDCWD, cache.c_str(), later, 0);

    int asked = 0;
    DocCollector collector(
        [&asked](const DirEntry&) {
            ++asked;
            auto doc = std::make_unique<DocInfo>();
            doc->title = "t";
            return doc;
        },
        CACHE);
    DocGroupConfig group;
    collector.ReadWriteDocInfos(DirEntry(folder), false, group);
    const size_t first = collector.GetCount();
    if (first > 3)
        std::abort();
    asked = 0;
    collector.Clear();
    collector.ReadWriteDocInfos(DirEntry(folder), false, group);
    // A foreign file is left alone, so only then may the second scan ask.
    const bool ours = size >= 5 && std::string(reinterpret_cast<const char*>(data), 5) ==
                                       std::string("HVMG\0", 5);
    if (collector.GetCount() != first || (ours && asked != 0))
        std::abort();
    return 0;
}
