// docshelf_bench: documents per second of a folder tree scan through the
// summary caches, cold and warm, beside `find -newer` printing each file's
// size and time (one stat per file) over the same tree: the floor for any
// scan that must notice changed files.
//
//   docshelf_bench [--docs N] [--folders N]
#include "docmanager/DocCollector.h"
#include "docmanager/DocGroupConfig.h"
#include "platform/tools/testing/RunProgram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qk;
using namespace qk::docmgr;

namespace {

using Clock = std::chrono::steady_clock;
// Name of the cache file kept in each folder; dropCaches deletes it from every folder, so the scan
// after it has no cache to read from.
constexpr const char* CACHE = ".docinfo.hvmg";
// Each timing below is taken this many times and the median is reported, so one run slowed by
// other activity does not move the figure.
constexpr int REPEAT = 5;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Takes v by value, so sorting leaves the caller's vector as it was; it needs at least one
// element, and with five values it returns the third smallest.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The host: reads the "key: value" lines after the first line "DOC".
std::unique_ptr<DocInfo> ReadSummary(const DirEntry& file)
{
    // A file whose first line is not exactly "DOC", including an empty or unreadable one, yields
    // no summary at all.
    std::ifstream in(file.GetFull());
    std::string line;
    if (!std::getline(in, line) || line != "DOC")
        return nullptr;
    auto doc = std::make_unique<DocInfo>();
    while (std::getline(in, line)) {
        // Each line is split at its first ": ", so a value may itself contain ": "; lines without
        // it and unknown keys are skipped, e.g. "topic: Topic 3" sets topic to "Topic 3".
        const size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "title")
            doc->title = value;
        else if (key == "topic")
            doc->topic = value;
        else if (key == "author")
            doc->createdBy = value;
        else if (key == "keywords")
            doc->keywords = value;
    }
    return doc;
}

} // namespace

int main(int argc, char** argv)
{
    int docs = 10000, folders = 100;
    // A flag takes the next argument as its value, so a flag in the last position is ignored; atoi
    // gives 0 for text that is not a number.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--docs") == 0)
            docs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--folders") == 0)
            folders = std::atoi(argv[++i]);
    }
    // folders is the step of the inner loop that deals documents out, so it must be at least 1.
    folders = std::max(1, folders);
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the string's own buffer is
    // passed.
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/docshelf-benchXXXXXX";
    if (!mkdtemp(root.data())) {
        std::perror("docshelf_bench: mkdtemp");
        return 1;
    }
    const std::string ref = root + ".ref"; // beside the tree, not in it
    std::ofstream(ref) << "";
    // ref gets an older modification time than every document (set below), so find -newer matches
    // all the document files.
    const timespec old[2] = {{1400000000, 0}, {1400000000, 0}};
    utimensat(AT_FDCWD, ref.c_str(), old, 0);
    const timespec past[2] = {{1500000000, 0}, {1500000000, 0}};
    for (int f = 0; f < folders; ++f) {
        const std::string dir = root + "/f" + std::to_string(f);
        mkdir(dir.c_str(), 0755);
        // Documents are dealt round-robin: with 10000 documents and 100 folders, f3 holds doc3,
        // doc103, ..., doc9903, 100 files each.
        for (int d = f; d < docs; d += folders) {
            const std::string path = dir + "/doc" + std::to_string(d) + ".txt";
            // Each file is one that ReadSummary accepts, and the modulo fields make values repeat:
            // doc40 gets topic 6, author 9 and keywords k5.
            std::ofstream(path) << "DOC\ntitle: Document " << d << "\ntopic: Topic " << d % 17
                                << "\nauthor: Author " << d % 31 << "\nkeywords: k" << d % 7
                                << ",bench\n";
            utimensat(AT_FDCWD, path.c_str(), past, 0);
        }
    }

    long asked = 0;
    // The reader counts its calls in asked, which the loops below use to check that a cold scan
    // reads every document and a warm scan reads none.
    DocCollector collector(
        [&asked](const DirEntry& file) {
            ++asked;
            return ReadSummary(file);
        },
        CACHE);
    DocGroupConfig group;
    auto scan = [&] {
        // Clear runs before the clock starts, so its cost stays out of the timing and each run
        // starts from the same state.
        collector.Clear();
        const auto t0 = Clock::now();
        collector.ReadWriteDocInfos(DirEntry(root), true, group);
        return Seconds(t0, Clock::now());
    };
    auto dropCaches = [&] {
        for (int f = 0; f < folders; ++f)
            unlink((root + "/f" + std::to_string(f) + "/" + CACHE).c_str());
    };
    const std::vector<std::string> findArgs = {"find",   root, "-type",   "f",
                                               "-newer", ref,  "-printf", "%s %T@ %p\\n"};
    auto find = [&] {
        const auto t0 = Clock::now();
        if (qk::test::RunProgram(findArgs).exitCode != 0)
            std::fprintf(stderr, "docshelf_bench: find failed\n");
        return Seconds(t0, Clock::now());
    };

    find(); // the tree in the page cache
    std::vector<double> cold, warm, floor;
    for (int i = 0; i < REPEAT; ++i) {
        // The warm loop comes after the last cold run and relies on the caches that run leaves
        // behind; it reports any scan that still reads a summary.
        dropCaches();
        asked = 0;
        cold.push_back(scan());
        if (asked != docs || long(collector.GetCount()) != docs)
            std::fprintf(stderr, "docshelf_bench: cold scan asked %ld, listed %zu\n", asked,
                         collector.GetCount());
    }
    for (int i = 0; i < REPEAT; ++i) {
        asked = 0;
        warm.push_back(scan());
        if (asked != 0 || long(collector.GetCount()) != docs)
            std::fprintf(stderr, "docshelf_bench: warm scan asked %ld, listed %zu\n", asked,
                         collector.GetCount());
    }
    for (int i = 0; i < REPEAT; ++i)
        floor.push_back(find());

    // Rates are documents over median seconds: 10000 documents in 0.05 s prints 200000 docs/s and
    // 50.00 ms.
    const double c = Median(cold), w = Median(warm), f = Median(floor);
    std::printf("docshelf_bench: %d documents in %d folders, median of %d runs\n", docs, folders,
                REPEAT);
    std::printf("  cold scan (every summary read)   %9.0f docs/s  %8.2f ms\n", docs / c, c * 1e3);
    std::printf("  warm scan (from the caches)      %9.0f docs/s  %8.2f ms\n", docs / w, w * 1e3);
    std::printf("  find -newer + stat (the floor)   %9.0f docs/s  %8.2f ms\n", docs / f, f * 1e3);
    // At 1.00 the warm scan takes as long as find; above that it is slower.
    std::printf("  warm / floor time ratio          %9.2f\n", w / f);
    std::fflush(stdout);
    // Removal errors are ignored, so cleanup never changes the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::remove(ref, ignored);
    return 0;
}
