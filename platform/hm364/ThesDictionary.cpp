// ThesDictionary: the registry maps the thesaurus base path to a weak
// reference (at most one live MyThes per path); every MyThes call holds
// m_mutex. Texts cross MyThes in its own encoding and leave in the engine set.
#include "platform/hm364/ThesDictionary.h"

#include <cstdio> // mythes.hxx uses FILE without including it
#include <mythes.hxx>

#include <map>
#include <sys/stat.h>

namespace qk::hm {
namespace {

std::mutex g_registryMutex;
std::map<std::string, std::weak_ptr<ThesDictionary>> g_registry;

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string toEngine(std::string_view text, DictEncoding enc)
{
    // A part its encoding does not allow reads as U+FFFD; the rest stays readable.
    std::string out;
    DictToEngine(text, enc, out);
    return out;
}

} // namespace

std::shared_ptr<ThesDictionary> ThesDictionary::Open(const std::string& base, std::string& error)
{
    std::lock_guard lock(g_registryMutex);
    if (auto it = g_registry.find(base); it != g_registry.end()) {
        if (std::shared_ptr<ThesDictionary> live = it->second.lock())
            return live;
    }
    const std::string idx = base + ".idx", dat = base + ".dat";
    if (!isFile(idx) || !isFile(dat)) {
        error = "no thesaurus " + base;
        return nullptr;
    }
    std::shared_ptr<ThesDictionary> d(new ThesDictionary);
    struct stat st {};
    if (::stat(dat.c_str(), &st) == 0)
        d->m_datSize = static_cast<uint64_t>(st.st_size);
    d->m_thes = std::make_unique<MyThes>(idx.c_str(), dat.c_str());
    const char* enc = d->m_thes->get_th_encoding();
    d->m_encoding = ParseEncoding(enc ? enc : "");
    if (!enc || d->m_encoding == DictEncoding::Unsupported) {
        error = "unsupported or missing encoding in " + idx;
        return nullptr;
    }
    g_registry[base] = d;
    return d;
}

ThesDictionary::~ThesDictionary() = default;

ThesDictionary::Synonym ThesDictionary::SplitLabel(std::string_view synonym)
{
    Synonym s;
    if (synonym.size() > 3 && synonym.back() == ')') {
        const size_t open = synonym.rfind(" (");
        if (open != std::string_view::npos && open > 0) {
            s.text = synonym.substr(0, open);
            s.label = synonym.substr(open + 2, synonym.size() - open - 3);
            s.hasLabel = true;
            return s;
        }
    }
    s.text = synonym;
    return s;
}

std::vector<ThesDictionary::Meaning> ThesDictionary::Lookup(std::string_view word)
{
    std::string text;
    if (word.empty() || !EngineToDict(word, m_encoding, text))
        return {};
    std::vector<Meaning> out;
    std::lock_guard lock(m_mutex);
    mentry* meanings = nullptr;
    const int count = m_thes->Lookup(text.c_str(), static_cast<int>(text.size()), &meanings);
    // Each meaning is a line of the data file (two bytes at least): a larger
    // count comes from a damaged entry and is not walked.
    if (count > 0 && static_cast<uint64_t>(count) > m_datSize / 2) {
        m_thes->CleanUpAfterLookup(&meanings, count);
        return {};
    }
    for (int i = 0; i < count; ++i) {
        Meaning m;
        m.text = toEngine(meanings[i].defn ? meanings[i].defn : "", m_encoding);
        for (int k = 0; k < meanings[i].count; ++k) {
            if (meanings[i].psyns[k])
                m.synonyms.push_back(SplitLabel(toEngine(meanings[i].psyns[k], m_encoding)));
        }
        out.push_back(std::move(m));
    }
    if (count > 0)
        m_thes->CleanUpAfterLookup(&meanings, count);
    return out;
}

} // namespace qk::hm
