// libFuzzer harness for the engine's data files (".dat"): the input is read
// as a spelling, a hyphenation and a thesaurus file for a few codes and
// dialects.
#include "platform/hm364/LanguageData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/hmdatafuzz-XXXXXX";
    if (::mkdtemp(tmpl))
        g_dir = std::string(tmpl) + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_dir.empty())
        return 0;
    if (FILE* f = std::fopen((g_dir + "xx.dat").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (uint8_t code : {0, 6, 16}) {
        for (uint32_t dialect : {0u, 64u, 128u}) {
            qk::hm::DataError error{};
            for (auto kind :
                 {qk::hm::DataKind::Spell, qk::hm::DataKind::Hyph, qk::hm::DataKind::Thes}) {
                if (auto path =
                        qk::hm::FindDictionary(g_dir, "xx.dat", kind, code, dialect, error)) {
                    if (path->empty())
                        std::abort(); // a found entry always names a path
                }
            }
        }
    }
    return 0;
}
