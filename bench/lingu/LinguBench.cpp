// lingu_bench: spelling and hyphenation throughput of the wrapper beside the
// libraries it drives, on the German manual pages (manpages-de, rendered with
// mandoc; every token, so repeated words repeat as in real text).
//
//   spelling:     SpellQuick with the cache, without it, Hunspell::spell
//                 called directly on the same cores, and the hunspell -l
//                 program (its run on the corpus minus its run on no text)
//   hyphenation:  HyphenateWord, hnj_hyphen_hyphenate3 directly, and pyphen
//                 (its run minus its start-up)
//   start:        a new checker's first German word beside hunspell's run
//                 on no text, and the hyphenation patterns' first use
// Each figure is the median of five runs (seven, taken in turns with the
// direct call, where the wrapper is set beside a library), in words per
// second; the ratio is ours / peer.
#include "lingu/SpellCheck.h"
#include "platform/tools/testing/RunProgram.h"

#include <hunspell/hunspell.hxx>
#include <hyphen.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A program's standard output, run by argument vector with `input` as its
// standard input.
std::string run(const std::vector<std::string>& argv, const std::string& input = {})
{
    return qk::test::RunProgram(argv, input).output;
}

double seconds(const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[2];
}

// Two candidates timed in turns (the order swapped each round, seven
// rounds), so that a busy machine slows both alike; their medians.
std::pair<double, double> race(const std::function<void()>& a, const std::function<void()>& b)
{
    std::vector<double> ta, tb;
    auto time = [](const std::function<void()>& f, std::vector<double>& into) {
        const auto t0 = Clock::now();
        f();
        into.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    for (int i = 0; i < 7; ++i) {
        if (i % 2 == 0) {
            time(a, ta);
            time(b, tb);
        } else {
            time(b, tb);
            time(a, ta);
        }
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return {ta[3], tb[3]};
}

void row(const char* what, size_t words, double ours, double peer, const char* peerName)
{
    std::printf("%-34s %10.0f words/s   %-26s %10.0f words/s   ratio %.2f\n", what, words / ours,
                peerName, words / peer, peer / ours);
}

// The core a spell checker checks: leading and trailing non-letters removed.
std::string core(const std::string& t)
{
    size_t a = 0, b = t.size();
    auto letter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
    while (a < b && !letter(t[a]))
        ++a;
    while (b > a && !letter(t[b - 1]))
        --b;
    return t.substr(a, b - a);
}

} // namespace

int main()
{
    ::setenv("LD_LIBRARY_PATH", QK_BENCH_BIN_DIR "/lib", 1);
    const std::string data = QK_BENCH_BIN_DIR "/lib/lingudata";
    const std::vector<std::string> corpusCmd = {"/usr/bin/python3",
                                                QK_LINGU_SRC_DIR "/tests/corpus.py", "de", "60"};
    const std::vector<std::string> hunspellCmd = {"hunspell", "-l", "-d", "de_DE"};
    std::vector<std::string> tokens, cores, words;
    {
        std::istringstream in(run(corpusCmd));
        for (std::string t; in >> t;) {
            tokens.push_back(t);
            std::string c = core(t);
            if (!c.empty())
                cores.push_back(c);
            if (c == t && c.size() >= 5 && std::all_of(c.begin(), c.end(), [](unsigned char ch) {
                    return std::isalpha(ch) || ch >= 0x80;
                }))
                words.push_back(c);
        }
    }
    if (tokens.empty()) {
        std::fprintf(stderr, "no corpus (manpages-de and mandoc needed)\n");
        return 1;
    }
    std::printf("German manual pages: %zu tokens, %zu words for hyphenation\n\n", tokens.size(),
                words.size());

    char dics[] = "/tmp/lingubench-XXXXXX";
    if (!::mkdtemp(dics))
        return 1;
    // Start: a new checker's first German word (the engine loads the spelling
    // dictionary only), beside the hunspell program's run on no text.
    const auto started = Clock::now();
    qk::SpellCheck sc{qk::DirEntry(data), qk::DirEntry(dics)};
    sc.SetActualLanguage(1031);
    sc.SpellQuick(qk::String("Haus"), true); // load the language
    const double spellStart = std::chrono::duration<double>(Clock::now() - started).count();
    const double cliStart = seconds([&] { run(hunspellCmd); });
    std::printf("%-34s %10.3f s          %-26s %10.3f s          ratio %.2f\n",
                "German spelling start", spellStart, "hunspell -d de_DE -l", cliStart,
                cliStart / spellStart);
    const auto hyphStarted = Clock::now();
    sc.HyphenateWord(qk::String("Silbentrennung"), 2); // the patterns load here
    std::printf("%-34s %10.3f s\n\n", "German hyphenation start (patterns)",
                std::chrono::duration<double>(Clock::now() - hyphStarted).count());
    Hunspell hun("/usr/share/hunspell/de_DE.aff", "/usr/share/hunspell/de_DE.dic");

    const double cached = seconds([&] {
        for (const std::string& t : tokens)
            sc.SpellQuick(qk::String(t), true);
    });
    sc.SetSpellCache(false);
    const auto [uncached, direct] = race(
        [&] {
            for (const std::string& t : tokens)
                sc.SpellQuick(qk::String(t), true);
        },
        [&] {
            for (const std::string& c : cores)
                hun.spell(c);
        });
    const std::string corpus = run(corpusCmd);
    const double cli =
        seconds([&] { run(hunspellCmd, corpus); }) - seconds([&] { run(hunspellCmd); });

    row("SpellQuick, cache", tokens.size(), cached, cli, "hunspell -l");
    row("SpellQuick, cache", tokens.size(), cached, direct, "Hunspell::spell");
    row("SpellQuick, no cache", tokens.size(), uncached, direct, "Hunspell::spell");

    HyphenDict* dict = hnj_hyphen_load("/usr/share/hyphen/hyph_de_DE.dic");
    std::vector<std::string> latin1;
    for (const std::string& w : words) {
        std::string l;
        for (size_t i = 0; i < w.size(); ++i) {
            const auto c = static_cast<unsigned char>(w[i]);
            if (c == 0xC3 && i + 1 < w.size())
                l += static_cast<char>(0xC0 | (static_cast<unsigned char>(w[++i]) & 0x3F));
            else
                l += static_cast<char>(std::tolower(c));
        }
        latin1.push_back(l);
    }
    const auto [hyphOurs, hyphDirect] = race(
        [&] {
            for (const std::string& w : words)
                sc.HyphenateWord(qk::String(w), 2);
        },
        [&] {
            std::vector<char> h(128);
            for (const std::string& w : latin1) {
                char** rep = nullptr;
                int* pos = nullptr;
                int* cut = nullptr;
                if (w.size() + 5 > h.size())
                    h.resize(w.size() + 5);
                hnj_hyphen_hyphenate3(dict, w.c_str(), static_cast<int>(w.size()), h.data(),
                                      nullptr, &rep, &pos, &cut, 2, 2, 2, 2);
                if (rep) {
                    for (size_t i = 0; i < w.size(); ++i)
                        std::free(rep[i]);
                    std::free(rep);
                    std::free(pos);
                    std::free(cut);
                }
            }
        });
    std::string list;
    for (const std::string& w : words)
        list += w + "\n";
    const std::vector<std::string> pyphen = {"/usr/bin/python3",
                                             QK_LINGU_SRC_DIR "/tests/pyphen_words.py",
                                             "/usr/share/hyphen/hyph_de_DE.dic", "2", "2"};
    const double hyphPy = seconds([&] { run(pyphen, list); }) - seconds([&] { run(pyphen); });
    row("HyphenateWord", words.size(), hyphOurs, hyphDirect, "hnj_hyphen_hyphenate3");
    row("HyphenateWord", words.size(), hyphOurs, hyphPy, "pyphen");
    hnj_hyphen_free(dict);
    std::error_code ignored;
    std::filesystem::remove_all(dics, ignored);
    return 0;
}
