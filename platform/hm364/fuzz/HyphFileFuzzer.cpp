// libFuzzer harness for hyphenation pattern files (read by Hyphen through
// HyphenPatterns): the input is the pattern file; a few words in several
// scripts and lengths are hyphenated with it.
#include "platform/hm364/HyphenPatterns.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
std::string g_path;
}

// libhyphen loses blocks of its own allocator (hnj_malloc) while it reads
// some damaged pattern files; nothing of ours is hidden by this.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:hnj_malloc\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/hmhyphfuzz-XXXXXX";
    if (::mkdtemp(tmpl))
        g_path = std::string(tmpl) + "/hyph.dic";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_path.empty())
        return 0;
    if (FILE* f = std::fopen(g_path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string error;
    std::shared_ptr<qk::hm::HyphenPatterns> p = qk::hm::HyphenPatterns::Open(g_path, error);
    if (!p)
        return 0;
    for (const char* word : {"Schiffahrt", "Gartentür", "a", "λόγος", "l’homme",
                             "Donaudampfschifffahrtsgesellschaftskapitän"}) {
        qk::hm::Hyphenation h;
        (void)p->Hyphenate(word, h);
    }
    return 0;
}
