// The main of every fuzz target's seed-replay test: feeds each file of the
// folders (or files) named on the command line to the target's
// LLVMFuzzerTestOneInput, as libFuzzer would, so that every committed seed and
// every crash kept as a seed runs in ctest under the sanitizers. Fails when no
// input was found or an input answered non-zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool RunOne(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // An empty vector's data() may be null; libFuzzer never passes null.
    static const uint8_t EMPTY_INPUT = 0;
    const uint8_t* data =
        bytes.empty() ? &EMPTY_INPUT : reinterpret_cast<const uint8_t*>(bytes.data());
    if (LLVMFuzzerTestOneInput(data, bytes.size()) != 0) {
        std::fprintf(stderr, "fuzz replay: %s answered non-zero\n", file.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(arg);
        }
        for (const auto& file : files) {
            ok = RunOne(file) && ok;
            ++count;
        }
    }
    std::printf("fuzz replay: %zu inputs\n", count);
    if (count == 0) {
        std::fprintf(stderr, "fuzz replay: no inputs found\n");
        return 1;
    }
    return ok ? 0 : 1;
}
