// libFuzzer target over the document archive's reader and the extractor:
// the input is opened as an archive file, and every entry name it lists
// (found through libzip itself) is looked up and read whole, then read
// again through the extractor (with a password for encrypted entries).
#include "platform/archive/SimpleFileArchive.h"
#include "platform/archive/ZipExtractor.h"
#include "platform/tools/testing/MemoryFile.h"

#include <zip.h>

#include <vector>

// Full stacks at every allocation, so that fuzz/lsan.supp sees the libzip
// function its one entry names (libzip has no frame pointers to walk). Seen
// by the sanitizer runtime also where it is a shared library.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qk::test::MemoryFile file;
    if (!file.Assign(data, size))
        return 0;
    std::vector<qk::String> names;
    int error = 0;
    if (zip_t* z = zip_open(file.Path().c_str(), ZIP_RDONLY, &error)) {
        const zip_int64_t count = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < count && names.size() < 64; ++i)
            if (const char* name = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW))
                names.emplace_back(name);
        zip_discard(z);
    }
    names.emplace_back("../escape");
    const qk::SimpleFileArchive archive(qk::String(file.Path()), 0x0101);
    for (const qk::String& name : names) {
        if (!archive.HasFile(name))
            continue;
        if (auto stream = archive.GetFile(name)) {
            char buf[4096];
            while (stream->Read(buf, sizeof buf) == sizeof buf) {
            }
        }
    }
    const qk::ZipExtractor extractor(qk::String(file.Path()), "word");
    for (const qk::String& name : extractor.GetEntryNames()) {
        size_t bytes = 0;
        (void)extractor.Read(name, [&bytes](const void*, size_t n) {
            bytes += n;
            return bytes < (64u << 20);
        });
    }
    return 0;
}
