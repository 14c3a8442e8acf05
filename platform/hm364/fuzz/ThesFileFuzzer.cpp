// libFuzzer harness for thesaurus data (MyThes ".idx" + ".dat" read through
// ThesDictionary): the input up to its first NUL byte is the index, the rest
// the data file; the words the index names (and a few others) are looked up.
#include "platform/hm364/ThesDictionary.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {
std::string g_base;

void writeFile(const std::string& path, std::string_view bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/hmthesfuzz-XXXXXX";
    if (::mkdtemp(tmpl))
        g_base = std::string(tmpl) + "/th";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_base.empty())
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view idx = input.substr(0, nul);
    const std::string_view dat = nul == std::string_view::npos ? "" : input.substr(nul + 1);
    writeFile(g_base + ".idx", idx);
    writeFile(g_base + ".dat", dat);
    std::string error;
    std::shared_ptr<qk::hm::ThesDictionary> thes = qk::hm::ThesDictionary::Open(g_base, error);
    if (!thes)
        return 0;
    // Index lines are "word|offset": look each word up, and some others.
    std::vector<std::string> words{"wort", "a", ""};
    for (size_t at = 0; at < idx.size() && words.size() < 16;) {
        const size_t end = std::min(idx.find('\n', at), idx.size());
        const std::string_view line = idx.substr(at, end - at);
        if (const size_t bar = line.find('|'); bar != std::string_view::npos)
            words.emplace_back(line.substr(0, bar));
        at = end + 1;
    }
    for (const std::string& w : words)
        (void)thes->Lookup(w);
    return 0;
}
