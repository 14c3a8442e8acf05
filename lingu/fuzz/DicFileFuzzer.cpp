// libFuzzer harness for user dictionary files: the file check of a scan, the
// reader into the engine list, and a save and re-read, whose words must be
// the words read the first time.
#include "lingu/Dictionary.h"
#include "lingu/LinguBaseImpl.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_dir;

std::vector<std::string> words(qk::Dictionary& d)
{
    std::vector<std::string> out;
    if (!d.OpenRead())
        return out;
    for (int i = 0; i < 100000; ++i) {
        qk::String w = d.GetNextWord();
        if (w.empty())
            break;
        out.push_back(w);
    }
    d.CloseRead();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine is found beside the libraries of the build the harness is in.
    char exe[4096] = {};
    if (::readlink("/proc/self/exe", exe, sizeof exe - 1) > 0) {
        std::string dir(exe);
        dir = dir.substr(0, dir.rfind('/'));
        ::setenv("LD_LIBRARY_PATH", (dir + "/../lib").c_str(), 1);
        // Loaded once for the whole run and never unmapped: each input's
        // binding loads and releases it, and libFuzzer keeps the coverage
        // counters of every instrumented library it has seen.
        ::dlopen((dir + "/../lib/libhm364.so").c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    char tmpl[] = "/tmp/dicfuzz-XXXXXX";
    if (::mkdtemp(tmpl))
        g_dir = tmpl;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_dir.empty() || size > 4096)
        return 0;
    const std::string path = g_dir + "/input.dic";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    uint16_t language = 0;
    uint8_t negative = 0;
    qk::Dictionary::CheckFile(qk::DirEntry(path), language, negative);

    qk::LinguBaseImpl impl;
    std::vector<std::string> first;
    {
        qk::Dictionary d(qk::DirEntry(path), 0, 1031, &impl);
        first = words(d);
        d.SetModified();
        if (!d.SaveDictionary())
            return 0;
    }
    qk::Dictionary again(qk::DirEntry(path), 0, 1031, &impl);
    if (words(again) != first)
        std::abort(); // a saved dictionary must read back the same words
    std::remove(path.c_str());
    return 0;
}
