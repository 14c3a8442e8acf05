// Help library throughput over a large corpus of real HTML: every HTML page
// under /usr/share/doc, copied as often as needed to reach the corpus size
// (QK_HELP_BENCH_MB, default 32), wrapped into one help file.
//
// Printed side by side, measured in the same run on the same files:
//   read     the raw bytes of every page read into memory (the floor)
//   compile  the help compiler (every page parsed for titles and keywords)
//   index    the word index built from every page and stored
//   search   mean latency of searches through the stored index
#include "help/HelpDocInfo.h"
#include "help/HelpDocSearch.h"
#include "help/compiler/HelpCompiler.h"
#include "help/search/SearchMonitor.h"
#include "help/search/WordIndex.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::vector<fs::path> docPages()
{
    std::vector<fs::path> pages;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             "/usr/share/doc", fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path& p = it->path();
        if (it->is_regular_file(ec) && (p.extension() == ".html" || p.extension() == ".htm"))
            pages.push_back(p);
    }
    return pages;
}

} // namespace

int main()
{
    const char* mbEnv = std::getenv("QK_HELP_BENCH_MB");
    const uint64_t target = uint64_t(mbEnv ? std::atoi(mbEnv) : 32) << 20;
    const std::vector<fs::path> sources = docPages();
    if (sources.empty()) {
        std::cout << "help bench: no HTML under /usr/share/doc\n";
        return 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("qkhelpbench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    // The corpus: copies in numbered folders until the target size.
    std::vector<std::string> names;
    uint64_t bytes = 0;
    for (int copy = 0; bytes < target && names.size() < 60000; ++copy) {
        for (const auto& src : sources) {
            const std::string folder = std::string("c") += std::to_string(copy);
            std::string name = folder;
            name += '/';
            name += std::to_string(names.size());
            name += ".html";
            fs::create_directories(dir / folder);
            fs::copy_file(src, dir / name);
            bytes += fs::file_size(src);
            names.push_back(name);
            if (bytes >= target)
                break;
        }
    }
    {
        std::ofstream hcf(dir / "bench.hcf");
        hcf << ";QKH\n[Main]\nIndex=1\nTitle=Bench\nLanguage=1033\n[HelpIds]\n";
        for (size_t i = 0; i < names.size(); ++i)
            hcf << i + 1 << "=" << names[i] << "\n";
    }
    const double mb = double(bytes) / (1 << 20);
    std::printf("corpus: %zu pages, %.1f MB of HTML from %zu distinct pages\n", names.size(), mb,
                sources.size());

    auto t0 = Clock::now();
    uint64_t read = 0;
    std::vector<char> buf(1 << 16);
    for (const auto& n : names) {
        std::ifstream in(dir / n, std::ios::binary);
        while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0)
            read += uint64_t(in.gcount());
    }
    auto t1 = Clock::now();
    std::printf("read      %8.1f MB/s  (%.2f s)\n", double(read) / (1 << 20) / seconds(t0, t1),
                seconds(t0, t1));

    t0 = Clock::now();
    const bool compiled = qk::HelpCompiler::CreateHTMLHelpFile(
        qk::String((dir / "bench.hcf").string()), 1, nullptr, nullptr);
    t1 = Clock::now();
    std::printf("compile   %8.1f MB/s  (%.2f s)%s\n", mb / seconds(t0, t1), seconds(t0, t1),
                compiled ? "" : "  FAILED");

    qk::HelpDocInfo doc;
    if (doc.ReadHeader(qk::String((dir / "bench.qkh").string()), false) != 0) {
        std::printf("cannot read the compiled file\n");
        return 1;
    }
    t0 = Clock::now();
    doc.StartSearch(qk::String("gsfinfile"), qk::SearchMode::ALL_TOPICS, true, nullptr);
    t1 = Clock::now();
    std::printf("index     %8.1f MB/s  (%.2f s, %zu hits)\n", mb / seconds(t0, t1), seconds(t0, t1),
                doc.aSearchResults.size());
    {
        qk::HelpDocInfo check;
        check.ReadHeader(qk::String((dir / "bench.qkh").string()), false);
        std::printf("index file %s\n",
                    check.GetWordIndex()->IsValid() ? "stored" : "NOT stored: searches rebuild it");
    }

    const char* queries[] = {"memory", "the", "stream*", "valgrind error", "*ment"};
    for (const char* q : queries) {
        qk::HelpDocInfo fresh; // a new document reads the stored index from disk
        fresh.ReadHeader(qk::String((dir / "bench.qkh").string()), false);
        const int runs = 5;
        t0 = Clock::now();
        for (int i = 0; i < runs; ++i)
            fresh.StartSearch(qk::String(q), qk::SearchMode::ALL_TOPICS, true, nullptr);
        t1 = Clock::now();
        std::printf("search    %-16s %8.2f ms  (%zu hits)\n", q, seconds(t0, t1) * 1000 / runs,
                    fresh.aSearchResults.size());
    }
    fs::remove_all(dir);
    return 0;
}
