// SpellCheck: the verification steps. A word goes: language and cache; the
// split of markup (CustomStrip); the engine, at most twice (a failed
// suggestion call retries with the word the engine checked, when that differs
// from the word it was given and the engine did not answer that the checked
// word alone is wrong as well, HM_FLAG_SAME_FOR_CORE); the host's
// lists and options; the engine's verdict. Invariants:
//   1. The checked word is always a suffix-and-prefix-trimmed part of the core
//      (the engine's split counts characters of the core).
//   2. Only words the engine found correct enter the cache.
#include "lingu/SpellCheck.h"

#include "lingu/HMTools.h"
#include "lingu/LanguageTable.h"
#include "lingu/LinguBaseImpl.h"
#include "platform/tools/CharSet.h"

#include <unicode/uchar.h>

#include <array>
#include <cstring>

namespace qk {

using namespace hm;

namespace {

constexpr uint32_t DETAIL_FLAGGED = HM_DETAIL_FLAGGED;
constexpr uint32_t DETAIL_REPLACEMENT = HM_DETAIL_REPLACEMENT;
constexpr char PLATFORM_MARKER[] = "\xC3\xBF"; // U+00FF, the host's marker byte 0xFF

enum class Letters { All, AlphaNum, Other };

Letters classify(const String& word)
{
    bool allAlpha = true, allAlnum = true;
    for (size_t i = 0; i < word.size();) {
        const char32_t cp = DecodeUtf8(word, i).value_or(U'?');
        const bool alpha = u_isalpha(static_cast<UChar32>(cp));
        allAlpha = allAlpha && alpha;
        allAlnum = allAlnum && (alpha || u_isdigit(static_cast<UChar32>(cp)));
    }
    return allAlpha ? Letters::All : allAlnum ? Letters::AlphaNum : Letters::Other;
}

// String type 22 of the international settings: a word in capitals only.
bool isCapitals(const String& word)
{
    bool upper = false;
    for (size_t i = 0; i < word.size();) {
        const auto cp = static_cast<UChar32>(DecodeUtf8(word, i).value_or(U'?'));
        if (u_islower(cp) || !u_isalpha(cp))
            return false;
        upper = upper || u_isupper(cp);
    }
    return upper;
}

// Characters of an engine text field (its parts are counted in characters).
size_t fieldChars(const void* block, size_t offset, size_t size)
{
    return CharCount(std::string_view(TextAt(block, offset), TextLength(block, offset, size)));
}

String charRange(const String& s, size_t from, size_t to)
{
    const size_t a = CharOffset(s, from), b = CharOffset(s, to);
    return String(s.substr(a, b > a ? b - a : 0));
}

} // namespace

SpellCheck::SpellCheck(const DirEntry& dataDir, const DirEntry& dicDir)
    : Hyphenator(dataDir, dicDir)
{
}

SpellCheck::~SpellCheck() = default;

void SpellCheck::SetSpellCache(bool on)
{
    GetImpl()->SetSpellCache(on);
}

bool SpellCheck::IsSpellCache() const
{
    return GetImpl()->IsSpellCache();
}

void SpellCheck::AddUserExtension(String& name, uint8_t)
{
    name += ".dic";
}

inline bool SpellCheck::answeredBeforeEngine(const String& word)
{
    const uint16_t language = GetActualLanguage();
    m_nCheckedLanguage = language;
    if (language == LANGUAGE_NONE)
        return true; // no language: every word counts as correct
    LinguBaseImpl& impl = *GetImpl();
    // Most calls find the language loaded: NewLanguage would change nothing.
    const bool ready = !impl.HasOtherLingu() && impl.IsCurrentLanguage(language);
    if (!ready && !NewLanguage(language))
        return true; // no usable language: the same
    return impl.IsSpellCache() && impl.CheckWord(word, language);
}

uint16_t SpellCheck::SpellWord(const String& word, bool strip)
{
    if (answeredBeforeEngine(word))
        return SPELL_OK;
    LinguBaseImpl& impl = *GetImpl();
    const uint16_t language = GetActualLanguage();
    m_aSuggestions.clear();
    String core = word;
    if (strip)
        core = CustomStrip(word, m_aLead, m_aTrail);
    if (impl.HasOtherSpell()) {
        if (impl.GetOtherUse1() && StandardSpell(word, strip) == SPELL_OK)
            return SPELL_OK;
        core.SearchAndReplaceAll(PLATFORM_MARKER, "");
        m_aCheckedWord = core;
        if (impl.SpellWord(core, m_aSuggestions) == SPELL_OK) {
            if (impl.IsSpellCache())
                impl.PutWord(word, language);
            return SPELL_OK;
        }
        if (GetFlags() & LINGU_AUTO_ADD) {
            LinguBase::AddWord(nullptr, 0, m_aCheckedWord);
            return SPELL_OK;
        }
        return SPELL_WRONG;
    }
    return engineSpell(word, core, strip, true);
}

uint16_t SpellCheck::StandardSpell(const String& word, bool strip)
{
    return standardSpell(word, strip);
}

inline uint16_t SpellCheck::standardSpell(const String& word, bool strip)
{
    if (!GetImpl()->GetBlock(GetImpl()->GetCurrentPos()))
        return SPELL_OK;
    if (strip && !NeedsStrip(word)) {
        // Nothing to split off: the word is its own core.
        m_aLead.clear();
        m_aTrail.clear();
        return engineSpell(word, word, strip, false);
    }
    return engineSpell(word, strip ? CustomStrip(word, m_aLead, m_aTrail) : word, strip, false);
}

uint16_t SpellCheck::SpellQuick(const String& word, bool strip)
{
    if (answeredBeforeEngine(word))
        return SPELL_OK;
    if (!GetImpl()->HasOtherSpell())
        return standardSpell(word, strip);
    return otherSpellQuick(word, strip);
}

uint16_t SpellCheck::otherSpellQuick(const String& word, bool strip)
{
    LinguBaseImpl& impl = *GetImpl();
    const uint16_t language = GetActualLanguage();
    uint16_t result = SPELL_WRONG;
    if (impl.GetOtherUse1())
        result = standardSpell(word, strip);
    if (result == SPELL_WRONG) {
        String w = word;
        w.SearchAndReplaceAll(PLATFORM_MARKER, "");
        if (impl.SpellQuick(w) == SPELL_OK) {
            if (impl.IsSpellCache())
                impl.PutWord(word, language);
            return SPELL_OK;
        }
    }
    return result;
}

uint16_t SpellCheck::wrongWord(bool full)
{
    if (full && (GetFlags() & LINGU_AUTO_ADD)) {
        AutoWord(m_aCheckedWord);
        return SPELL_OK;
    }
    return SPELL_WRONG;
}

const String* SpellCheck::toEngine(const String& core, HMImpl& hm)
{
    const char* c = Convert(core.c_str(), HM_TO_ENGINE, hm);
    m_engineWord.assign(c, strnlen(c, HMImpl::CONVERT_BUFFER_SIZE - 1));
    if (!hm.IsLoaded() || core == m_engineWord)
        return &core;
    m_normalCore = String(Convert(m_engineWord.c_str(), HM_TO_PLATFORM, hm));
    m_normalCore.SearchAndReplaceAll(PLATFORM_MARKER, "");
    return &m_normalCore;
}

void SpellCheck::takeCharParts(const void* block, const String& core, bool strip)
{
    const size_t n = CharCount(core);
    const size_t nLead = std::min(fieldChars(block, CB_LEAD, CB_LEAD_SIZE), n);
    const size_t nTrail = std::min(fieldChars(block, CB_TRAIL, CB_TRAIL_SIZE), n - nLead);
    m_aCheckedWord = charRange(core, nLead, n - nTrail);
    if (strip) {
        m_aLead += charRange(core, 0, nLead);
        m_aTrail = charRange(core, n - nTrail, n) + m_aTrail; // the engine's part comes first
    }
}

uint16_t SpellCheck::engineSpell(const String& word, const String& givenCore, bool strip, bool full)
{
    LinguBaseImpl& impl = *GetImpl();
    HMImpl& hm = impl.GetHM();
    void* block = impl.GetBlock(impl.GetCurrentPos());
    if (!block)
        return SPELL_OK;
    const auto savedActive = static_cast<uint8_t>(Get<uint32_t>(block, CB_ACTIVE) & 0xFF);
    if (!(GetFlags() & LINGU_DICS_INIT))
        InitializeDics();

    // The engine checks the core in its normal form (NFC) without marker
    // characters; its parts count characters of that form, so the checked
    // word is taken from it.
    // Most cores read the same in the engine set and go as they are.
    bool dot = false;
    const WordScan scan = ScanWordQuick(givenCore, HM_WORD_MAX, &dot);
    const char* engineWord = givenCore.c_str();
    const String* core = &givenCore;
    if (!scan.engineForm || scan.bytes != givenCore.size()) {
        core = toEngine(givenCore, hm);
        engineWord = m_engineWord.c_str();
        dot = core->find('.') != String::npos;
    }
    Put<uint8_t>(block, CB_DOT, dot ? 1 : 0);
    const char marker = hm.GetEngineMarker();
    if (core->empty()) {
        core = &word;
        m_aLead.clear();
        m_aTrail.clear();
    }

    for (int pass = 0; pass < 2; ++pass) {
        Put<uint32_t>(block, CB_FUNCTION, HM_FN_VERIFY);
        Put<uint32_t>(block, CB_ACTIVE, 0);
        Put<uint8_t>(block, CB_MARKER, static_cast<uint8_t>(marker));
        // The size of a core handed over as it is (the engine clears it).
        Put<uint16_t>(
            block, CB_WORD_SIZE,
            static_cast<uint16_t>(engineWord == givenCore.c_str() ? givenCore.size() : 0));
        const int16_t rc = hm.ICspl(engineWord, block);
        const uint32_t blockDetail = Get<uint32_t>(block, CB_DETAIL);
        SetErrorDetail(static_cast<int16_t>(blockDetail & 0xFFFF));
        Put<uint32_t>(block, CB_ACTIVE, savedActive);
        if (pass == 0) {
            // The engine's parts are counted in characters of the core.
            // Most words have neither part.
            const size_t leadBytes =
                *TextAt(block, CB_LEAD) ? TextLength(block, CB_LEAD, CB_LEAD_SIZE) : 0;
            const size_t trailBytes =
                *TextAt(block, CB_TRAIL) ? TextLength(block, CB_TRAIL, CB_TRAIL_SIZE) : 0;
            if (leadBytes + trailBytes == 0) {
                AssignBytes(m_aCheckedWord, *core); // most words: neither part
            } else if (core == &givenCore && leadBytes + trailBytes <= core->size() &&
                       (leadBytes == 0 ||
                        core->compare(0, leadBytes, TextAt(block, CB_LEAD), leadBytes) == 0) &&
                       (trailBytes == 0 ||
                        core->compare(core->size() - trailBytes, trailBytes,
                                      TextAt(block, CB_TRAIL), trailBytes) == 0)) {
                // The engine checked the core as it is: its parts are the
                // core's own first and last bytes.
                AssignBytes(m_aCheckedWord, std::string_view(*core).substr(
                                                leadBytes, core->size() - leadBytes - trailBytes));
                if (strip && leadBytes > 0)
                    m_aLead.append(*core, 0, leadBytes);
                if (strip && trailBytes > 0)
                    m_aTrail.insert(0, *core, core->size() - trailBytes, trailBytes);
            } else {
                takeCharParts(block, *core, strip);
            }
        }

        m_nDetail = 0;
        if ((m_nOptions & SPELL_ACCEPT_UPPER) && isCapitals(m_aCheckedWord))
            return SPELL_OK;
        if ((m_nOptions & SPELL_ACCEPT_ALNUM) && classify(m_aCheckedWord) == Letters::AlphaNum)
            return SPELL_OK;
        if (!m_aIgnoreList.empty() && m_aIgnoreList.IsContained(m_aCheckedWord))
            return SPELL_OK;
        if (m_aChangeList.Count() > 0 && m_aChangeList.IsContained(m_aCheckedWord))
            return SPELL_CHANGE_ALL;
        if (GetErrorDetail() & DETAIL_FLAGGED) {
            if (full && (GetFlags() & LINGU_AUTO_ADD)) {
                AutoWord(m_aCheckedWord);
                return SPELL_OK;
            }
            m_nDetail = 1;
            return SPELL_WRONG;
        }

        switch (rc) {
        case HM_OK:
            m_nDetail = 0;
            if (impl.IsSpellCache())
                impl.PutWord(word, GetActualLanguage());
            return SPELL_OK;
        case HM_NOT_CHECKED: m_nDetail = 0; return SPELL_OK;
        case HM_REPLACEMENT:
            if (!(m_nOptions & SPELL_REPORT_REPLACED) && (blockDetail & DETAIL_REPLACEMENT))
                return SPELL_OK;
            [[fallthrough]];
        case HM_WRONG:
            if (full)
                TransformList();
            return wrongWord(full);
        case HM_SUGGEST:
            if (full) {
                Put<uint32_t>(block, CB_FUNCTION, HM_FN_SUGGEST);
                Put<uint32_t>(block, CB_ACTIVE, 0);
                const int16_t suggested = hm.ICspl("", block);
                Put<uint32_t>(block, CB_ACTIVE, savedActive);
                if (suggested == HM_OK) {
                    TransformList();
                    return wrongWord(full);
                }
            }
            if (Get<int16_t>(block, CB_FLAGS) & HM_FLAG_SAME_FOR_CORE) {
                m_nDetail = 2;
                return wrongWord(full); // the checked word alone is wrong as well
            }
            {
                const WordScan checked = ScanWord(m_aCheckedWord, HM_WORD_MAX);
                const char* retry = checked.engineForm && checked.bytes == m_aCheckedWord.size()
                                        ? m_aCheckedWord.c_str()
                                        : Convert(m_aCheckedWord.c_str(), HM_TO_ENGINE, hm);
                m_nDetail = 2;
                if (std::strcmp(retry, engineWord) == 0)
                    return wrongWord(full); // the same question: the same answer
                m_engineWord.assign(retry, strnlen(retry, HMImpl::CONVERT_BUFFER_SIZE - 1));
                engineWord = m_engineWord.c_str();
            }
            break;
        default: m_nDetail = 2; return wrongWord(full);
        }
    }
    return wrongWord(full);
}

void SpellCheck::TransformList()
{
    LinguBaseImpl& impl = *GetImpl();
    HMImpl& hm = impl.GetHM();
    const void* block = impl.GetBlock(impl.GetCurrentPos());
    if (!block)
        return;
    if ((m_nOptions & SPELL_REPORT_REPLACED) &&
        (Get<uint32_t>(block, CB_DETAIL) & DETAIL_REPLACEMENT)) {
        // The replacement is bounded like every engine word (64 characters).
        m_aSuggestions.emplace_back(Convert(TextAt(block, CB_SUGG_AREA), HM_TO_PLATFORM, hm));
        m_nDetail = 3;
        return;
    }
    const int16_t count = std::min<int16_t>(Get<int16_t>(block, CB_SUGG_COUNT), HM_MAX_SUGGESTIONS);
    for (int16_t i = 0; i < count; ++i) {
        const int16_t offset = Get<int16_t>(block, CB_SUGG_OFFSETS + 2 * static_cast<size_t>(i));
        if (offset < 0 || static_cast<size_t>(offset) >= CB_SUGG_AREA_SIZE)
            continue;
        const size_t at = CB_SUGG_AREA + static_cast<size_t>(offset);
        if (TextLength(block, at, CB_SUGG_AREA_SIZE - static_cast<size_t>(offset)) ==
            CB_SUGG_AREA_SIZE - static_cast<size_t>(offset))
            continue; // not terminated inside the area
        m_aSuggestions.emplace_back(Convert(TextAt(block, at), HM_TO_PLATFORM, hm));
    }
    m_nDetail = 2;
}

} // namespace qk
