// distinfo_host: loads a distribution-record library as a host does and
// prints its language, version number and transmitter address.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

// Exit code 2 means wrong usage, 1 means the library would not load or lacks a function, and 0
// means the three lines were printed.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of libdistinfo.so>\n", argv[0]);
        return 2;
    }
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at a later call.
    void* lib = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], ::dlerror());
        return 1;
    }
    using NumberFn = uint16_t (*)();
    using TextFn = const char* (*)();
    // Lookup by plain name finds only functions exported with C linkage.
    auto language = reinterpret_cast<NumberFn>(::dlsym(lib, "GetLanguage"));
    auto version = reinterpret_cast<NumberFn>(::dlsym(lib, "GetVersionNr"));
    auto transmitter = reinterpret_cast<TextFn>(::dlsym(lib, "GetTransmitter"));
    if (!language || !version || !transmitter) {
        std::fprintf(stderr, "%s lacks the distribution record functions\n", argv[1]);
        ::dlclose(lib);
        return 1;
    }
    // unsigned() widens the uint16_t so the argument matches %u.
    std::printf("Language: %u\n", unsigned(language()));
    std::printf("Version: %u\n", unsigned(version()));
    std::printf("Transmitter: %s\n", transmitter());
    ::dlclose(lib);
    return 0;
}
