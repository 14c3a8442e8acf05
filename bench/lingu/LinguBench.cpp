// lingu_bench: spelling and hyphenation throughput of the wrapper beside the
// libraries it drives, on the manual pages of English, German and French
// (rendered with mandoc; every token, so repeated words repeat as in real
// text).
//
//   spelling:     SpellQuick without the cache beside Hunspell::spell called
//                 directly on the words Hunspell's tokenizer finds in each
//                 token, split in the timed loop as a caller holding tokens
//                 must (and, for reference, split before timing), both
//                 giving the token's verdict; SpellQuick with the cache
//                 beside the hunspell -l program (its run on the tokens minus
//                 its run on no text)
//   hyphenation:  HyphenateWord beside hnj_hyphen_hyphenate3 called directly
//                 on the same words (lower-cased into the pattern file's
//                 encoding in the timed loop, as a caller holding UTF-8 must),
//                 both giving the last break that leaves two letters on each
//                 side; and beside pyphen (its run minus its start-up)
//   start:        a new checker's first German word beside hunspell's run
//                 on no text, and the hyphenation patterns' first use
// Both sides of a row do the same work: the same tokens, dictionary and
// pattern file, and the same answers collected (their counts are printed;
// a row whose answers differ says so). Each figure is the median of five
// runs (seven, taken in turns with the direct call, where the wrapper is set
// beside a library), in words per second; "ratio" is ours / peer and
// "overhead" the wrapper's time over the direct call's.
//
// For instruction counts: `lingu_bench --once en` runs the named languages
// only, each figure once and without the start rows, so that a run under
// valgrind --tool=callgrind stays short; the two sides of a row are the
// lambdas of spelling() and hyphenation() in callgrind_annotate --inclusive.
#include "lingu/HMTools.h"
#include "lingu/SpellCheck.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/testing/RunProgram.h"

#include <hunspell/hunspell.hxx>
#include <hyphen.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs per figure (1 with --once): five for `seconds`, seven for `race`.
int g_runs = 5;
int g_raceRuns = 7;

// A program's standard output, run by argument vector with `input` as its
// standard input.
std::string run(const std::vector<std::string>& argv, const std::string& input = {})
{
    return qk::test::RunProgram(argv, input).output;
}

double seconds(const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < g_runs; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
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
    for (int i = 0; i < g_raceRuns; ++i) {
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
    return {ta[ta.size() / 2], tb[tb.size() / 2]};
}

void row(const char* what, size_t words, double ours, double peer, const char* peerName)
{
    std::printf("  %-22s %10.0f words/s   %-22s %10.0f words/s   ratio %.2f   overhead %+.1f%%\n",
                what, words / ours, peerName, words / peer, peer / ours,
                100.0 * (ours - peer) / peer);
}

void answers(const char* what, size_t ours, size_t peer)
{
    std::printf("  %-22s %10zu                 %-22s %10zu%s\n", what, ours, "", peer,
                ours == peer ? "" : "   (answers differ: not the same work)");
}

std::vector<char32_t> codePoints(const std::string& s)
{
    std::vector<char32_t> cps;
    for (size_t i = 0; i < s.size();)
        cps.push_back(qk::DecodeUtf8(s, i).value_or(qk::REPLACEMENT_CHAR));
    return cps;
}

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == 0x2019 || c == 0x02BC;
}

// The words Hunspell's tokenizer finds in a token: runs of letters and the
// dictionary's WORDCHARS, an apostrophe between two of them joining them
// where the dictionary takes apostrophes as word characters.
std::vector<std::string> tokenWords(const std::string& token, const std::set<char32_t>& wordChars)
{
    const auto isWord = [&](char32_t c) {
        return u_isalpha(static_cast<UChar32>(c)) || wordChars.count(c) > 0;
    };
    const bool joins = wordChars.count(U'\'') || wordChars.count(0x2019);
    const std::vector<char32_t> cps = codePoints(token);
    std::vector<std::string> words;
    for (size_t a = 0; a < cps.size();) {
        if (!isWord(cps[a])) {
            ++a;
            continue;
        }
        size_t b = a + 1;
        while (b < cps.size() && (isWord(cps[b]) || (joins && isApostrophe(cps[b]) &&
                                                     b + 1 < cps.size() && isWord(cps[b + 1]))))
            ++b;
        std::string w;
        for (size_t i = a; i < b; ++i)
            qk::AppendUtf8(w, cps[i]);
        words.push_back(w);
        a = b;
    }
    return words;
}

// Hunspell's words in a token, found the way tokenWords() finds them, for a
// caller that holds tokens and calls Hunspell::spell itself: one pass over
// the token's characters (ASCII ones against a table of the dictionary's
// word characters), each word handed over as the token's bytes.
class Splitter {
public:
    explicit Splitter(const std::set<char32_t>& wordChars)
        : m_extra(wordChars.begin(), wordChars.end()),
          m_joins(wordChars.count(U'\'') || wordChars.count(0x2019))
    {
        for (char32_t c = 0; c < 0x80; ++c)
            m_ascii[c] = u_isalpha(static_cast<UChar32>(c)) || wordChars.count(c) > 0;
    }
    // Whether `spell` accepts every word of `token` (stops at the first it
    // rejects); `word` is the caller's buffer.
    template <typename Spell>
    bool allWords(const std::string& token, std::string& word, const Spell& spell) const
    {
        const size_t n = token.size();
        // The character at byte `at`, and the byte after it.
        const auto next = [&](size_t at, char32_t& c) {
            const auto b = static_cast<unsigned char>(token[at]);
            if (b < 0x80) {
                c = b;
                return at + 1;
            }
            c = qk::DecodeUtf8(token, at).value_or(qk::REPLACEMENT_CHAR);
            return at;
        };
        const auto isWord = [&](char32_t c) {
            return c < 0x80 ? m_ascii[c]
                            : u_isalpha(static_cast<UChar32>(c)) ||
                                  std::binary_search(m_extra.begin(), m_extra.end(), c);
        };
        for (size_t a = 0; a < n;) {
            char32_t c;
            const size_t after = next(a, c);
            if (!isWord(c)) {
                a = after;
                continue;
            }
            size_t b = after;
            while (b < n) {
                const size_t afterD = next(b, c);
                if (isWord(c)) {
                    b = afterD;
                    continue;
                }
                if (!m_joins || !isApostrophe(c) || afterD >= n)
                    break;
                const size_t afterE = next(afterD, c);
                if (!isWord(c))
                    break;
                b = afterE;
            }
            word.assign(token, a, b - a);
            if (!spell(word))
                return false;
            a = b;
        }
        return true;
    }

private:
    std::vector<char32_t> m_extra; // sorted
    bool m_joins;
    std::array<bool, 0x80> m_ascii{};
};

struct Language {
    const char* name; // corpus language
    uint16_t id;
    const char* dict;     // Hunspell dictionary in /usr/share/hunspell
    const char* patterns; // Hyphen pattern file in /usr/share/hyphen
};

void spelling(qk::SpellCheck& sc, const Language& l, const std::vector<std::string>& corpus)
{
    const std::string base = std::string("/usr/share/hunspell/") + l.dict;
    Hunspell hun((base + ".aff").c_str(), (base + ".dic").c_str());
    std::set<char32_t> wordChars;
    for (char32_t c : codePoints(hun.get_wordchars_cpp()))
        wordChars.insert(c);
    // Tokens within the engine's word length; addresses (URLs, paths, e-mail)
    // left out, which the two sides would split differently.
    std::vector<std::string> tokens;
    std::vector<std::vector<std::string>> words;
    for (const std::string& t : corpus) {
        if (t.find_first_of("/@\\") != std::string::npos || codePoints(t).size() > 63)
            continue;
        tokens.push_back(t);
        words.push_back(tokenWords(t, wordChars));
    }
    std::string input;
    for (const std::string& t : tokens)
        input += t + "\n";
    const std::vector<std::string> cliCmd = {"hunspell", "-l", "-d", l.dict};
    const double cli = seconds([&] { run(cliCmd, input); }) - seconds([&] { run(cliCmd); });

    // The tokens as the host holds them.
    const std::vector<qk::String> held(tokens.begin(), tokens.end());
    const Splitter splitter(wordChars);
    size_t oursWrong = 0, directWrong = 0, presplitWrong = 0;
    sc.SetSpellCache(true);
    const double cached = seconds([&] {
        for (const qk::String& t : held)
            sc.SpellQuick(t, true);
    });
    sc.SetSpellCache(false);
    const auto ours = [&] {
        oursWrong = 0;
        for (const qk::String& t : held)
            oursWrong += sc.SpellQuick(t, true) != qk::SPELL_OK;
    };
    const auto [uncached, direct] = race(ours, [&] {
        directWrong = 0;
        std::string word;
        for (const std::string& t : tokens)
            directWrong +=
                !splitter.allWords(t, word, [&](const std::string& w) { return hun.spell(w); });
    });
    const auto [uncached2, presplit] = race(ours, [&] {
        presplitWrong = 0;
        for (const std::vector<std::string>& ws : words)
            presplitWrong += !std::all_of(ws.begin(), ws.end(),
                                          [&](const std::string& w) { return hun.spell(w); });
    });
    std::printf("%s spelling: %zu tokens\n", l.name, tokens.size());
    row("SpellQuick, no cache", tokens.size(), uncached, direct, "Hunspell::spell");
    answers("tokens wrong", oursWrong, directWrong);
    row("SpellQuick, no cache", tokens.size(), uncached2, presplit, "spell, split untimed");
    answers("tokens wrong", oursWrong, presplitWrong);
    row("SpellQuick, cache", tokens.size(), cached, cli, "hunspell -l");
}

// The last break of `word` that leaves two letters on each side: its
// position (a hyphen after that character) + 1, or 0 for none.
size_t lastBreak(HyphenDict* dict, const std::string& word, std::string& text,
                 std::vector<char>& hyphens)
{
    text.clear();
    size_t n = 0;
    for (size_t i = 0; i < word.size(); ++n) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x80) {
            text += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        const char32_t lower = static_cast<char32_t>(
            u_tolower(static_cast<UChar32>(qk::DecodeUtf8(word, i).value_or(0))));
        if (dict->utf8)
            qk::AppendUtf8(text, lower);
        else
            text += lower <= 0xFF ? static_cast<char>(lower) : '?';
    }
    if (hyphens.size() < text.size() + 5)
        hyphens.resize(text.size() + 5);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate3(dict, text.c_str(), static_cast<int>(text.size()), hyphens.data(),
                          nullptr, &rep, &pos, &cut, 2, 2, 2, 2);
    if (rep) {
        for (size_t i = 0; i < text.size(); ++i)
            std::free(rep[i]);
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
    for (size_t i = n >= 3 ? n - 3 : 0; i >= 1 && i + 3 <= n; --i) {
        if (hyphens[i] & 1)
            return i + 1;
    }
    return 0;
}

void hyphenation(qk::SpellCheck& sc, const Language& l, const std::vector<std::string>& corpus)
{
    // Words of letters alone, five to 63 of them.
    std::vector<std::string> words;
    for (const std::string& t : corpus) {
        const std::vector<char32_t> cps = codePoints(t);
        if (cps.size() >= 5 && cps.size() <= 63 &&
            std::all_of(cps.begin(), cps.end(),
                        [](char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }))
            words.push_back(t);
    }
    const std::string file = std::string("/usr/share/hyphen/") + l.patterns;
    HyphenDict* dict = words.empty() ? nullptr : hnj_hyphen_load(file.c_str());
    if (!dict)
        return;
    // The patterns load at the first hyphenation: before the timing.
    sc.HyphenateWord(qk::String(words.front()), 2);
    size_t oursSum = 0, directSum = 0;
    const auto [ours, direct] = race(
        [&] {
            oursSum = 0;
            for (const std::string& w : words) {
                if (sc.HyphenateWord(qk::String(w), 2) == 1 &&
                    sc.GetHyphData().m_nHyphenPos != qk::HYPH_NONE)
                    oursSum += sc.GetHyphData().m_nHyphenPos + 1u;
            }
        },
        [&] {
            directSum = 0;
            std::string text;
            std::vector<char> hyphens(128);
            for (const std::string& w : words)
                directSum += lastBreak(dict, w, text, hyphens);
        });
    hnj_hyphen_free(dict);
    std::string list;
    for (const std::string& w : words)
        list += w + "\n";
    const std::vector<std::string> pyphen = {
        "/usr/bin/python3", QK_LINGU_SRC_DIR "/tests/pyphen_words.py", file, "2", "2"};
    const double py = seconds([&] { run(pyphen, list); }) - seconds([&] { run(pyphen); });
    std::printf("%s hyphenation: %zu words\n", l.name, words.size());
    row("HyphenateWord", words.size(), ours, direct, "hnj_hyphen_hyphenate3");
    answers("sum of last breaks", oursSum, directSum);
    row("HyphenateWord", words.size(), ours, py, "pyphen");
}

} // namespace

int main(int argc, char** argv)
{
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--once")
            g_runs = g_raceRuns = 1;
        else
            only.insert(argv[i]);
    }
    ::setenv("LD_LIBRARY_PATH", QK_BENCH_BIN_DIR "/lib", 1);
    const std::string data = QK_BENCH_BIN_DIR "/lib/lingudata";
    char dics[] = "/tmp/lingubench-XXXXXX";
    if (!::mkdtemp(dics))
        return 1;
    qk::SpellCheck sc{qk::DirEntry(data), qk::DirEntry(dics)};

    // Start: a new checker's first German word (the engine loads the spelling
    // dictionary only), beside the hunspell program's run on no text.
    if (only.empty() && g_runs > 1) {
        const auto started = Clock::now();
        sc.SetActualLanguage(1031);
        sc.SpellQuick(qk::String("Haus"), true);
        const double spellStart = std::chrono::duration<double>(Clock::now() - started).count();
        const double cliStart = seconds([&] { run({"hunspell", "-l", "-d", "de_DE"}); });
        std::printf("%-34s %10.3f s          %-22s %10.3f s          ratio %.2f\n",
                    "German spelling start", spellStart, "hunspell -d de_DE -l", cliStart,
                    cliStart / spellStart);
        const auto hyphStarted = Clock::now();
        sc.HyphenateWord(qk::String("Silbentrennung"), 2); // the patterns load here
        std::printf("%-34s %10.3f s\n\n", "German hyphenation start (patterns)",
                    std::chrono::duration<double>(Clock::now() - hyphStarted).count());
    }

    const Language languages[] = {{"en", 1033, "en_US", "hyph_en_US.dic"},
                                  {"de", 1031, "de_DE", "hyph_de_DE.dic"},
                                  {"fr", 1036, "fr_FR", "hyph_fr.dic"}};
    int status = 0;
    for (const Language& l : languages) {
        if (!only.empty() && !only.count(l.name))
            continue;
        std::vector<std::string> corpus;
        std::istringstream in(
            run({"/usr/bin/python3", QK_LINGU_SRC_DIR "/tests/corpus.py", l.name, "60"}));
        for (std::string t; in >> t;)
            corpus.push_back(t);
        if (corpus.empty() || !sc.SetActualLanguage(l.id)) {
            std::fprintf(stderr, "%s: no corpus or dictionary (manpages, mandoc, hunspell)\n",
                         l.name);
            status = 1;
            continue;
        }
        spelling(sc, l, corpus);
        hyphenation(sc, l, corpus);
        std::printf("\n");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dics, ignored);
    return status;
}
