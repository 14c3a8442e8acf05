// HyphenPatterns: a registry like SpellDictionary's (one live object per
// path). Hyphen works on the lower-cased word in the file's encoding and,
// for UTF-8 files, reports its break vector per character, which is what the
// engine's masks count.
#include "platform/hm364/HyphenPatterns.h"

#include "platform/hm364/HmAbi.h"
#include "platform/tools/CharSet.h"

#include <hyphen.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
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
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        p[i] = static_cast<char>(static_cast<unsigned>(c - 'A') < 26u ? c + 0x20 : c);
    }
    return hyphenateText(std::u32string_view(), word, out);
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
    return hyphenateText(chars, std::string_view(), out);
}

// out.text holds the word lower-cased in the file's encoding; the word's
// characters are `chars`, or the ASCII text `ascii` when `chars` is empty.
bool HyphenPatterns::hyphenateText(std::u32string_view chars, std::string_view ascii,
                                   Hyphenation& out)
{
    out.mask[0] = out.mask[1] = 0;
    out.alternativeMask[0] = out.alternativeMask[1] = 0;
    out.alternative.clear();
    const size_t n = chars.empty() ? ascii.size() : chars.size();
    if (n == 0)
        return false;
    const std::string& text = out.text;
    const int size = static_cast<int>(text.size());
    NonStandard ns;
    ns.size = size;
    std::vector<char>& hyphens = out.hyphens;
    hyphens.assign(text.size() + 5, '0');
    int rc;
    {
        // Minimums of 1 let the file's own LEFTHYPHENMIN/RIGHTHYPHENMIN
        // (and the compound ones) decide; the wrapper adds its own.
        std::lock_guard lock(m_mutex);
        rc = hnj_hyphen_hyphenate3(m_dict, text.c_str(), size, hyphens.data(), nullptr, &ns.rep,
                                   &ns.pos, &ns.cut, 1, 1, 1, 1);
    }
    if (rc != 0)
        return false;
    // hyphens[] (and rep/pos/cut) count characters; for a one-byte file a
    // character is a byte, for UTF-8 Hyphen has already folded them.
    int lastAlt = -1;
    for (size_t i = 0, breaks = std::min<size_t>(n - 1, 64); i < breaks; ++i) {
        if (hyphens[i] & 1) {
            SetMaskBit(out.mask, static_cast<unsigned>(i));
            if (ns.rep && ns.rep[i])
                lastAlt = static_cast<int>(i);
        }
    }
    if (lastAlt < 0)
        return true;
    std::u32string wide;
    if (chars.empty()) {
        wide.assign(ascii.begin(), ascii.end());
        chars = wide;
    }
    // Non-standard break after character i: characters [i + 1 - pos, + cut)
    // are replaced by rep, whose '=' marks the break.
    const int i = lastAlt;
    std::string repText;
    if (!DictToEngine(ns.rep[i], m_encoding, repText))
        return true;
    std::vector<char32_t> rep = CodePoints(repText);
    const auto eqAt = std::find(rep.begin(), rep.end(), U'=');
    const int start = i + 1 - ns.pos[i];
    const int cut = ns.cut[i];
    if (eqAt == rep.end() || start < 0 || cut < 0 || static_cast<size_t>(start + cut) > n)
        return true;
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
    return true;
}

} // namespace qk::hm
