// SpellDictionary: the process-wide registry maps the dictionary base path to
// a weak reference, so a dictionary lives exactly as long as some block uses
// it and a second block (another LinguBase, or the same language again) gets
// the loaded one. Locking rules (kept by construction, and run by the engine's
// threaded test under ThreadSanitizer, `scripts/test --tsan`):
//   1. At most one live SpellDictionary per base path.
//   2. Every Hunspell call holds m_mutex (one dictionary may serve several
//      blocks, and Hunspell's checks are not re-entrant).
#include "platform/hm364/SpellDictionary.h"

#include <map>
#include <sys/stat.h>

namespace qk::hm {
namespace {

std::mutex g_registryMutex;
std::map<std::string, std::weak_ptr<SpellDictionary>> g_registry;
unsigned g_loads = 0;

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::shared_ptr<SpellDictionary> SpellDictionary::Open(const std::string& base, std::string& error)
{
    std::lock_guard lock(g_registryMutex);
    if (auto it = g_registry.find(base); it != g_registry.end()) {
        if (std::shared_ptr<SpellDictionary> live = it->second.lock())
            return live;
    }
    const std::string aff = base + ".aff", dic = base + ".dic";
    if (!Exists(base)) {
        error = "no Hunspell dictionary " + base;
        return nullptr;
    }
    std::shared_ptr<SpellDictionary> d(new SpellDictionary);
    d->m_hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    d->m_encoding = ParseEncoding(d->m_hunspell->get_dict_encoding());
    if (d->m_encoding == DictEncoding::Unsupported) {
        error = "unsupported encoding " + d->m_hunspell->get_dict_encoding() + " in " + aff;
        return nullptr;
    }
    std::string extra;
    DictToEngine(d->m_hunspell->get_wordchars_cpp(), d->m_encoding, extra);
    for (char32_t c = 0; c < 0x80; ++c)
        d->m_asciiWordChars[c] = IsLetter(c);
    for (char32_t c : CodePoints(extra)) {
        if (c < 0x80)
            d->m_asciiWordChars[c] = true;
        else if (c != 0xFFFD)
            d->m_wordChars.push_back(c);
    }
    std::sort(d->m_wordChars.begin(), d->m_wordChars.end());
    d->m_apostropheJoins = d->IsWordChar(U'\'') || d->IsWordChar(0x2019);
    ++g_loads;
    g_registry[base] = d;
    return d;
}

bool SpellDictionary::Exists(const std::string& base)
{
    return isFile(base + ".aff") && isFile(base + ".dic");
}

unsigned SpellDictionary::LoadCount()
{
    std::lock_guard lock(g_registryMutex);
    return g_loads;
}

SpellDictionary::~SpellDictionary() = default;

bool SpellDictionary::Spell(std::string_view word, std::string& scratch, bool ascii)
{
    if (ascii)
        AssignBytes(scratch, word);
    else if (!EngineToDict(word, m_encoding, scratch))
        return false;
    std::lock_guard lock(m_mutex);
    return m_hunspell->spell(scratch);
}

std::vector<std::string> SpellDictionary::Suggest(std::string_view word)
{
    return ask(word, &Hunspell::suggest);
}

std::vector<std::string> SpellDictionary::Stem(std::string_view word)
{
    return ask(word, static_cast<std::vector<std::string> (Hunspell::*)(const std::string&)>(
                         &Hunspell::stem));
}

std::vector<std::string> SpellDictionary::ask(std::string_view word, ListCall call)
{
    std::string text;
    if (!EngineToDict(word, m_encoding, text))
        return {};
    std::vector<std::string> raw;
    {
        std::lock_guard lock(m_mutex);
        raw = (m_hunspell.get()->*call)(text);
    }
    std::vector<std::string> out;
    for (const std::string& s : raw) {
        std::string engine;
        if (DictToEngine(s, m_encoding, engine))
            out.push_back(std::move(engine));
    }
    return out;
}

} // namespace qk::hm
