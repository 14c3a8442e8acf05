// HyphenPatterns: a registry like SpellDictionary's (one live object per
// path). Hyphen works on the lower-cased word in the file's encoding and,
// for UTF-8 files, reports its break vector per character, which is what the
// engine's masks count. A word of letters alone (most words) is read and
// lower-cased in one pass (ReadLetters) and handed to Hyphen as it stands in
// a UTF-8 file, or a byte a character in a one-byte file. Hyphen runs without
// a lock: hnj_hyphen_hyphenate3 writes only its locals and the caller's
// buffers (the dictionary is written in hnj_hyphen_load alone).
#include "platform/hm364/HyphenPatterns.h"

#include "platform/hm364/HmAbi.h"
#include "platform/tools/CharSet.h"
#include "platform/tools/String.h"

#include <hyphen.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace qk::hm {
namespace {

std::mutex g_registryMutex;
std::map<std::string, std::weak_ptr<HyphenPatterns>> g_registry;
unsigned g_loads = 0;

// The arrays hnj_hyphen_hyphenate3 allocates for non-standard breaks.
struct NonStandard {
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    int size = 0;
    ~NonStandard()
    {
        if (!rep && !pos && !cut)
            return; // most words: Hyphen allocated nothing
        if (rep) {
            for (int i = 0; i < size; ++i)
                std::free(rep[i]);
            std::free(rep);
        }
        std::free(pos);
        std::free(cut);
    }
};

// ReadLetters' table, one entry a byte: an ASCII letter maps to its lower
// case, 0xC3 (the lead byte of U+00C0..U+00FF) to LEAD_C3, every other byte
// to 0 (the general path). One load and one test a byte instead of a range
// check and a case test.
constexpr unsigned char LEAD_C3 = 1;
constexpr auto LETTER_BYTES = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 'a'; c <= 'z'; ++c)
        t[c] = t[c - 0x20] = static_cast<unsigned char>(c);
    t[0xC3] = LEAD_C3;
    return t;
}();
// The second byte of a letter after 0xC3 (U+00C0..U+00FE but U+00D7 and
// U+00F7) mapped to the second byte of its lower case, else 0. U+00FF is left
// out: its engine form is the marker byte.
constexpr auto LATIN_SECOND = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0x80; c <= 0xBE; ++c) {
        if (c != 0x97 && c != 0xB7)
            t[c] = static_cast<unsigned char>(c < 0x9F ? c + 0x20 : c); // U+00DF stays
    }
    return t;
}();

// Bit 63 - i of the result: Hyphen's break vector allows a break after
// character i, for i below `breaks` (at most 64), as in the engine's masks.
// Eight characters at a time: the low bit of each byte gathered into one byte
// by a multiplication (no carries: every partial sum stays below 256); the
// vector holds at least 72 bytes, and bits from `breaks` on are dropped.
uint64_t breakBits(const char* hyphens, size_t breaks)
{
    uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ONES = 0x0101010101010101, GATHER = 0x8040201008040201;
        for (size_t i = 0; i < breaks; i += 8) {
            uint64_t v;
            std::memcpy(&v, hyphens + i, 8);
            bits |= (((v & ONES) * GATHER) >> 56) << (56 - i);
        }
        return breaks == 0 ? 0 : bits & ~(~uint64_t{0} >> breaks);
    }
    for (size_t i = 0; i < breaks; ++i)
        bits |= uint64_t{static_cast<unsigned char>(hyphens[i]) & 1U} << (63 - i);
    return bits;
}

} // namespace

std::shared_ptr<HyphenPatterns> HyphenPatterns::Open(const std::string& path, std::string& error)
{
    std::lock_guard lock(g_registryMutex);
    if (auto it = g_registry.find(path); it != g_registry.end()) {
        if (std::shared_ptr<HyphenPatterns> live = it->second.lock())
            return live;
    }
    if (!Exists(path)) {
        error = "no hyphenation patterns " + path;
        return nullptr;
    }
    std::shared_ptr<HyphenPatterns> p(new HyphenPatterns);
    p->m_dict = hnj_hyphen_load(path.c_str());
    if (!p->m_dict) {
        error = "unreadable hyphenation patterns " + path;
        return nullptr;
    }
    p->m_encoding = p->m_dict->utf8 ? DictEncoding::Utf8 : ParseEncoding(p->m_dict->cset);
    if (p->m_encoding == DictEncoding::Unsupported) {
        error = std::string("unsupported encoding ") + p->m_dict->cset + " in " + path;
        return nullptr;
    }
    ++g_loads;
    g_registry[path] = p;
    return p;
}

bool HyphenPatterns::Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

unsigned HyphenPatterns::LoadCount()
{
    std::lock_guard lock(g_registryMutex);
    return g_loads;
}

HyphenPatterns::~HyphenPatterns()
{
    if (m_dict)
        hnj_hyphen_free(m_dict);
}

bool HyphenPatterns::Hyphenate(std::string_view word, Hyphenation& out)
{
    const std::vector<char32_t> chars = CodePoints(word);
    return Hyphenate(std::u32string_view(chars.data(), chars.size()), out);
}

bool HyphenPatterns::HyphenateAscii(std::string_view word, Hyphenation& out)
{
    // A byte a character, the same in every encoding a pattern file has.
    const size_t n = word.size();
    out.text.resize(n);
    char* p = out.text.data();
    for (size_t i = 0; i < n; ++i)
        p[i] = AsciiToLower(word[i]);
    return hyphenateText(out.text.c_str(), n, n, std::u32string_view(), word, out);
}

size_t HyphenPatterns::ReadLetters(const char* word, size_t size, char marker, Hyphenation& out)
{
    const auto m = static_cast<unsigned char>(marker);
    if (LETTER_BYTES[m] != 0 || LATIN_SECOND[m] != 0)
        return 0; // the marker could stand inside a word read here
    if (size != 0 && AsciiLetters(word, size, out.letters)) {
        out.letters[size] = '\0';
        out.lettersSize = size;
        out.lettersAscii = true;
        return size;
    }
    char* lower = out.letters;
    // The ASCII letters at the start (most words end here), a byte a
    // character; then letters of one or two bytes.
    size_t i = 0;
    for (unsigned char l;
         i < HM_WORD_MAX && (l = LETTER_BYTES[static_cast<unsigned char>(word[i])]) > LEAD_C3; ++i)
        lower[i] = static_cast<char>(l);
    size_t n = i;
    bool ascii = true;
    for (; n < HM_WORD_MAX; ++n) {
        const auto c = static_cast<unsigned char>(word[i]);
        const unsigned char l = LETTER_BYTES[c];
        if (l > LEAD_C3) {
            lower[i++] = static_cast<char>(l);
            continue;
        }
        if (l == 0) {
            if (c != 0)
                return 0;
            break;
        }
        const unsigned char second = LATIN_SECOND[static_cast<unsigned char>(word[i + 1])];
        if (second == 0)
            return 0;
        lower[i] = word[i];
        lower[i + 1] = static_cast<char>(second);
        i += 2;
        ascii = false;
    }
    lower[i] = '\0';
    out.lettersSize = i;
    out.lettersAscii = ascii;
    return n;
}

bool HyphenPatterns::HyphenateLetters(std::string_view word, size_t chars, Hyphenation& out)
{
    if (out.lettersAscii || m_encoding == DictEncoding::Utf8)
        return hyphenateText(out.letters, out.lettersSize, chars, std::u32string_view(), word, out);
    if (m_encoding != DictEncoding::Latin1 && m_encoding != DictEncoding::Latin9)
        return Hyphenate(word, out);
    // One byte a character: U+00C0..U+00FE are the bytes 0xC0..0xFE in both
    // ISO-8859-1 and ISO-8859-15.
    std::string& text = out.text;
    text.resize(chars);
    char* p = text.data();
    for (size_t i = 0, k = 0; i < out.lettersSize; ++k) {
        const auto c = static_cast<unsigned char>(out.letters[i]);
        if (c < 0x80) {
            p[k] = static_cast<char>(c);
            ++i;
        } else {
            p[k] = static_cast<char>(static_cast<unsigned char>(out.letters[i + 1]) + 0x40);
            i += 2;
        }
    }
    return hyphenateText(text.c_str(), chars, chars, std::u32string_view(), word, out);
}

bool HyphenPatterns::Hyphenate(std::u32string_view chars, Hyphenation& out)
{
    out.mask[0] = out.mask[1] = 0;
    out.alternativeMask[0] = out.alternativeMask[1] = 0;
    out.alternative.clear();
    const size_t n = chars.size();
    if (n == 0)
        return false;
    // The word in lower case in the file's encoding. A character a one-byte
    // file lacks matches no pattern: it stands there as '?' (one byte, so
    // positions still count characters).
    std::string& text = out.text;
    text.reserve(4 * n);
    // The ASCII start of the word (most words are ASCII) written in place,
    // the rest appended character by character.
    text.resize(n);
    size_t ascii = 0;
    for (char* p = text.data(); ascii < n && chars[ascii] < 0x80; ++ascii) {
        const char32_t c = chars[ascii];
        p[ascii] = static_cast<char>(c - U'A' < 26 ? c + 0x20 : c);
    }
    text.resize(ascii);
    for (char32_t c : chars.substr(ascii)) {
        c = c < 0x80 ? (c - U'A' < 26 ? c + 0x20 : c) : ToLower(c);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (m_encoding == DictEncoding::Utf8) {
            if (c == REPLACEMENT_CHAR)
                return false;
            AppendUtf8(text, c);
        } else if (m_encoding == DictEncoding::Latin1 && c <= 0xFF) {
            text += static_cast<char>(c);
        } else {
            std::string one;
            text += EngineToDict(FromCodePoints({c}), m_encoding, one) ? one : std::string("?");
        }
    }
    return hyphenateText(text.c_str(), text.size(), n, chars, std::string_view(), out);
}

bool HyphenPatterns::hyphenateText(const char* text, size_t size, size_t n,
                                   std::u32string_view chars, std::string_view word,
                                   Hyphenation& out)
{
    out.mask[0] = out.mask[1] = 0;
    out.alternativeMask[0] = out.alternativeMask[1] = 0;
    out.alternative.clear();
    if (n == 0)
        return false;
    NonStandard ns;
    ns.size = static_cast<int>(size);
    // Hyphen fills the vector itself (size + 2 digits and a NUL); breakBits
    // reads eight bytes at a time up to the 64th.
    std::vector<char>& hyphens = out.hyphens;
    if (const size_t need = std::max<size_t>(size + 5, 72); hyphens.size() < need)
        hyphens.resize(need);
    // Minimums of 1 let the file's own LEFTHYPHENMIN/RIGHTHYPHENMIN (and the
    // compound ones) decide; the wrapper adds its own.
    if (hnj_hyphen_hyphenate3(m_dict, text, static_cast<int>(size), hyphens.data(), nullptr,
                              &ns.rep, &ns.pos, &ns.cut, 1, 1, 1, 1) != 0)
        return false;
    // hyphens[] (and rep/pos/cut) count characters; for a one-byte file a
    // character is a byte, for UTF-8 Hyphen has already folded them.
    const size_t breaks = std::min<size_t>(n - 1, 64);
    const uint64_t bits = breakBits(hyphens.data(), breaks);
    out.mask[0] = static_cast<uint32_t>(bits >> 32);
    out.mask[1] = static_cast<uint32_t>(bits);
    if (!ns.rep)
        return true; // most words: no non-standard break
    int lastAlt = -1;
    for (size_t i = 0; i < breaks; ++i) {
        if ((hyphens[i] & 1) && ns.rep[i])
            lastAlt = static_cast<int>(i);
    }
    if (lastAlt >= 0)
        alternative(lastAlt, ns.rep[lastAlt], ns.pos[lastAlt], ns.cut[lastAlt], n, chars, word,
                    out);
    return true;
}

void HyphenPatterns::alternative(int i, const char* repDict, int pos, int cut, size_t n,
                                 std::u32string_view chars, std::string_view word,
                                 Hyphenation& out) const
{
    std::vector<char32_t> decoded;
    if (chars.empty()) {
        decoded = CodePoints(word);
        chars = std::u32string_view(decoded.data(), decoded.size());
    }
    // Non-standard break after character i: characters [i + 1 - pos, + cut)
    // are replaced by rep, whose '=' marks the break.
    std::string repText;
    if (!DictToEngine(repDict, m_encoding, repText))
        return;
    std::vector<char32_t> rep = CodePoints(repText);
    const auto eqAt = std::find(rep.begin(), rep.end(), U'=');
    const int start = i + 1 - pos;
    if (eqAt == rep.end() || start < 0 || cut < 0 || static_cast<size_t>(start + cut) > n)
        return;
    const auto eq = static_cast<size_t>(eqAt - rep.begin());
    rep.erase(eqAt);
    // Keep the letter case of the word where the replacement repeats it.
    for (size_t k = 0; k < rep.size() && start + k < n; ++k) {
        if (ToLower(chars[start + k]) == rep[k])
            rep[k] = chars[start + k];
    }
    std::vector<char32_t> alt(chars.begin(), chars.begin() + start);
    alt.insert(alt.end(), rep.begin(), rep.end());
    alt.insert(alt.end(), chars.begin() + start + cut, chars.end());
    out.alternative = FromCodePoints(alt);
    const int delta = static_cast<int>(rep.size()) - cut;
    for (int k = 0; k + 1 < static_cast<int>(n); ++k) {
        if (!MaskBit(out.mask, static_cast<unsigned>(k)) || k == i)
            continue;
        if (k < start)
            SetMaskBit(out.alternativeMask, static_cast<unsigned>(k));
        else if (k >= start + cut && k + delta + 1 < static_cast<int>(alt.size()))
            SetMaskBit(out.alternativeMask, static_cast<unsigned>(k + delta));
    }
    if (eq > 0 && start + eq - 1 < alt.size())
        SetMaskBit(out.alternativeMask, static_cast<unsigned>(start + eq - 1));
}

} // namespace qk::hm
