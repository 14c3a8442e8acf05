// EngineLanguage: verification, suggestions and hyphenation over one control
// block (layout in HmAbi.h). Words arrive in the engine set (UTF-8, NFC) and
// every length and position counts characters.
//
// Verify (code 3): addresses (URLs, e-mail addresses, paths) are not checked,
// as Hunspell's own tokenizer skips them. Otherwise the block's marker byte
// (offset 562) is dropped from the word, leading and trailing characters that
// are no word characters of the dictionary go to offsets 637 and 648, and the
// core is read the way Hunspell's tokenizer reads text: runs of word
// characters, an apostrophe between two of them joining them; so numbers,
// dates and versions reach Hunspell in the pieces its tokenizer gives it
// (which its number rule accepts). An active user word
// equal to the whole word, the core or a run decides for it (negative: wrong);
// else Hunspell decides each run. Answers 10 correct, 11 wrong (suggestions
// for the core on request with code 100), 4 when nothing is left to check.
//
// Hyphenate (code 7): the part hyphenated is the core without its leading and
// trailing non-letters (the lead and trail fields receive the rest), so that
// minimum lengths count letters. Its positions come from a positive user
// word's marks when one matches (none when it has no marks, so that the
// wrapper retries without user lists), else from the patterns; mask bit i
// means a hyphen after character i of that part. A non-standard break fills
// the alternative spelling (1080), its mask (1148) and flag 0x40 (554).
#include "platform/hm364/EngineLanguage.h"

#include "platform/hm364/HmAbi.h"
#include "platform/hm364/LanguageData.h"
#include "platform/hm364/UserList.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qk::hm {
namespace {

constexpr uint32_t ENGINE_MAGIC = 0x484D3336; // "HM36": a block whose handle we set

struct Handle {
    uint32_t magic;
    EngineLanguage* language;
};

int16_t fail(void* block, uint16_t detail)
{
    Put<uint32_t>(block, CB_DETAIL, detail);
    return HM_ERROR;
}

std::string text(const void* block, size_t offset, size_t size)
{
    return std::string(TextAt(block, offset), TextLength(block, offset, size));
}

void putMask(void* block, size_t offset, const std::vector<bool>& breaks)
{
    uint32_t mask[2] = {0, 0};
    for (size_t i = 0; i < breaks.size(); ++i) {
        if (breaks[i])
            SetMaskBit(mask, static_cast<unsigned>(i));
    }
    Put(block, offset, mask[0]);
    Put(block, offset + 4, mask[1]);
}

} // namespace

bool EngineLanguage::IsAddress(std::string_view word)
{
    if (word.find("://") != std::string_view::npos || word.find("~/") != std::string_view::npos)
        return true;
    // An e-mail address: something before the '@' and a dot after it.
    const size_t at = word.find('@');
    if (at != std::string_view::npos && at > 0 &&
        std::isalnum(static_cast<unsigned char>(word[at - 1])) &&
        word.find('.', at) != std::string_view::npos)
        return true;
    const size_t first = word.find_first_not_of("(<\"'[{");
    return first != std::string_view::npos && word[first] == '/';
}

int16_t EngineLanguage::Initialise(void* block)
{
    if (FromBlock(block))
        return HM_OK; // initialised already
    const std::string dir = text(block, CB_DATADIR, CB_DIR_SIZE);
    const std::string hypDir = text(block, CB_DATADIR2, CB_DIR_SIZE);
    const uint8_t code = Get<uint8_t>(block, CB_LANGUAGE);
    const uint32_t dialect = Get<uint32_t>(block, CB_DIALECT);
    DataError error{};
    const std::optional<std::string> spellPath = FindDictionary(
        dir, text(block, CB_SPLFILE, CB_SPLFILE_SIZE), DataKind::Spell, code, dialect, error);
    if (!spellPath)
        return fail(block, error.detail);
    if (!SpellDictionary::Exists(*spellPath))
        return fail(block, HM_ERR_NO_DATA);
    std::unique_ptr<EngineLanguage> lang(new EngineLanguage);
    lang->m_code = code;
    lang->m_spellPath = *spellPath;
    // A language may come without patterns: its words are then never hyphenated.
    const std::optional<std::string> hyphPath = FindDictionary(
        hypDir, text(block, CB_HYPFILE, CB_HYPFILE_SIZE), DataKind::Hyph, code, dialect, error);
    if (hyphPath) {
        if (!HyphenPatterns::Exists(*hyphPath))
            return fail(block, HM_ERR_NO_DATA);
        lang->m_hyphPath = *hyphPath;
    } else if (error.detail != HM_ERR_BAD_DATA) {
        return fail(block, error.detail);
    }
    Put<void*>(block, CB_ENGINE, new Handle{ENGINE_MAGIC, lang.release()});
    Put<uint32_t>(block, CB_DETAIL, 0);
    return HM_OK;
}

SpellDictionary* EngineLanguage::spell(void* block)
{
    if (!m_spell) {
        std::string why;
        m_spell = SpellDictionary::Open(m_spellPath, why);
        if (!m_spell)
            Put<uint32_t>(block, CB_DETAIL, HM_ERR_NO_DATA);
    }
    return m_spell.get();
}

HyphenPatterns* EngineLanguage::hyphenation(void* block)
{
    if (!m_hyph && !m_hyphPath.empty()) {
        std::string why;
        m_hyph = HyphenPatterns::Open(m_hyphPath, why);
        if (!m_hyph)
            Put<uint32_t>(block, CB_DETAIL, HM_ERR_NO_DATA);
    }
    return m_hyph.get();
}

int16_t EngineLanguage::Terminate(void* block)
{
    auto* h = Get<Handle*>(block, CB_ENGINE);
    if (!h || h->magic != ENGINE_MAGIC)
        return fail(block, HM_ERR_NOT_INIT);
    delete h->language;
    h->magic = 0;
    delete h;
    Put<void*>(block, CB_ENGINE, nullptr);
    return HM_OK;
}

EngineLanguage* EngineLanguage::FromBlock(const void* block)
{
    const auto* h = Get<const Handle*>(block, CB_ENGINE);
    return h && h->magic == ENGINE_MAGIC ? h->language : nullptr;
}

template <typename Fn> void EngineLanguage::forEachUserList(const void* block, Fn fn) const
{
    auto* const* table = Get<void* const*>(block, CB_USER_TABLE);
    if (!table)
        return;
    for (int i = 0; i < HM_USER_TABLE_SLOTS && table[i]; ++i) {
        if (auto* list = Get<UserList*>(table[i], UL_ENGINE))
            fn(*list);
    }
}

int EngineLanguage::userVerdict(const void* block, const std::string& word) const
{
    int verdict = 0;
    auto* const* table = Get<void* const*>(block, CB_USER_TABLE);
    if (word.empty() || !table || !table[0])
        return verdict;
    forEachUserList(block, [&](const UserList& list) {
        if (const UserWord* u = list.Find(word, m_code))
            verdict = u->negative ? -1 : (verdict < 0 ? -1 : 1);
    });
    return verdict;
}

EngineLanguage::Split EngineLanguage::split(const void* block, const char* word) const
{
    Split s;
    std::string w(word, strnlen(word, HM_WORD_BYTES));
    if (const auto marker = Get<char>(block, CB_MARKER); marker != '\0')
        std::erase(w, marker);
    s.chars = CodePoints(w);
    if (s.chars.size() > HM_WORD_MAX)
        s.chars.resize(HM_WORD_MAX);
    const auto isWordChar = [&](char32_t c) {
        return m_spell ? m_spell->IsWordChar(c) : IsLetter(c);
    };
    s.end = s.chars.size();
    while (s.lead < s.end && !isWordChar(s.chars[s.lead]))
        ++s.lead;
    while (s.end > s.lead && !isWordChar(s.chars[s.end - 1]))
        --s.end;
    return s;
}

bool EngineLanguage::putParts(void* block, const std::vector<char32_t>& chars, size_t from,
                              size_t to)
{
    const std::string lead = FromCodePoints(chars, 0, from);
    const std::string trail = FromCodePoints(chars, to);
    if (lead.size() >= CB_LEAD_SIZE || trail.size() >= CB_TRAIL_SIZE)
        return false;
    PutText(block, CB_LEAD, CB_LEAD_SIZE, lead.data(), lead.size());
    PutText(block, CB_TRAIL, CB_TRAIL_SIZE, trail.data(), trail.size());
    return true;
}

int16_t EngineLanguage::Verify(void* block, const char* word)
{
    Put<uint32_t>(block, CB_DETAIL, 0);
    Put<int16_t>(block, CB_FLAGS, 0);
    Put<int16_t>(block, CB_SUGG_COUNT, 0);
    PutText(block, CB_LEAD, CB_LEAD_SIZE, "", 0);
    PutText(block, CB_TRAIL, CB_TRAIL_SIZE, "", 0);
    m_lastWrong.clear();
    if (IsAddress(word))
        return HM_NOT_CHECKED;
    SpellDictionary* dict = spell(block);
    if (!dict)
        return HM_ERROR;
    const Split s = split(block, word);
    // Leading or trailing parts too long for their fields stay in the core.
    size_t lead = s.lead, end = s.end;
    if (!putParts(block, s.chars, lead, end)) {
        lead = 0;
        end = s.chars.size();
    }
    if (lead == end)
        return HM_NOT_CHECKED;
    const std::string core = FromCodePoints(s.chars, lead, end);
    // The word as added to a user list counts first, with or without its
    // leading and trailing characters; a word at the end of a sentence keeps
    // its dot in the core when '.' is a word character, and is looked up
    // without it too.
    std::string bare = core;
    while (bare.size() > 1 && bare.back() == '.')
        bare.pop_back();
    const std::string whole =
        lead == 0 && end == s.chars.size() ? std::string() : FromCodePoints(s.chars);
    const std::string none;
    for (const std::string* form : {&whole, &core, bare == core ? &none : &bare}) {
        if (const int v = userVerdict(block, *form); v != 0) {
            if (v > 0)
                return HM_OK;
            m_lastWrong = core;
            return HM_SUGGEST;
        }
    }
    // The runs Hunspell's tokenizer would see in the core.
    const bool apostropheJoins = dict->IsWordChar(U'\'') || dict->IsWordChar(0x2019);
    bool checked = false;
    for (size_t a = lead; a < end;) {
        if (!dict->IsWordChar(s.chars[a])) {
            ++a;
            continue;
        }
        size_t b = a + 1;
        while (b < end &&
               (dict->IsWordChar(s.chars[b]) || (apostropheJoins && IsApostrophe(s.chars[b]) &&
                                                 b + 1 < end && dict->IsWordChar(s.chars[b + 1]))))
            ++b;
        checked = true;
        const std::string run = FromCodePoints(s.chars, a, b);
        const int v = run == core ? 0 : userVerdict(block, run);
        if (v < 0 || (v == 0 && !dict->Spell(run))) {
            m_lastWrong = core;
            return HM_SUGGEST;
        }
        a = b;
    }
    return checked ? HM_OK : HM_NOT_CHECKED;
}

int16_t EngineLanguage::Suggest(void* block)
{
    Put<int16_t>(block, CB_SUGG_COUNT, 0);
    std::memset(static_cast<char*>(block) + CB_SUGG_AREA, 0, CB_SUGG_AREA_SIZE);
    if (m_lastWrong.empty())
        return HM_OK;
    SpellDictionary* dict = spell(block);
    if (!dict)
        return HM_ERROR;
    size_t used = 0;
    int16_t count = 0;
    for (const std::string& s : dict->Suggest(m_lastWrong)) {
        if (count == HM_MAX_SUGGESTIONS || CharLength(s) > HM_WORD_MAX)
            continue;
        if (used + s.size() + 1 > CB_SUGG_AREA_SIZE)
            break;
        PutText(block, CB_SUGG_AREA + used, s.size() + 1, s.data(), s.size());
        Put<int16_t>(block, CB_SUGG_OFFSETS + 2 * count, static_cast<int16_t>(used));
        used += s.size() + 1;
        ++count;
    }
    Put<int16_t>(block, CB_SUGG_COUNT, count);
    return HM_OK;
}

int16_t EngineLanguage::Hyphenate(void* block, const char* word)
{
    if (Get<uint32_t>(block, CB_ACTIVE) == 0)
        return fail(block, HM_ERR_NOT_INIT);
    Put<uint32_t>(block, CB_DETAIL, 0);
    Put<int16_t>(block, CB_FLAGS, 0);
    Put<uint64_t>(block, CB_MASK, 0);
    Put<uint64_t>(block, CB_ALT_MASK, 0);
    PutText(block, CB_ALT, CB_ALT_SIZE, "", 0);
    PutText(block, CB_LEAD, CB_LEAD_SIZE, "", 0);
    PutText(block, CB_TRAIL, CB_TRAIL_SIZE, "", 0);
    if (m_hyphPath.empty())
        return HM_NOT_CHECKED;
    // The word characters of the spelling dictionary bound the core when it
    // is loaded; hyphenation alone never loads it.
    Split s = split(block, word);
    while (s.lead < s.end && !IsLetter(s.chars[s.lead]))
        ++s.lead;
    while (s.end > s.lead && !IsLetter(s.chars[s.end - 1]))
        --s.end;
    if (s.lead == s.end || !putParts(block, s.chars, s.lead, s.end))
        return HM_NOT_CHECKED;
    const std::string part = FromCodePoints(s.chars, s.lead, s.end);
    const size_t n = s.end - s.lead;

    const UserWord* user = nullptr;
    forEachUserList(block, [&](const UserList& list) {
        const UserWord* u = list.Find(part, m_code);
        if (!user && u && !u->negative)
            user = u;
    });
    if (user) {
        // Marker before character k + 1 = hyphen after character k.
        std::vector<bool> breaks(n, false);
        for (size_t k = 0; k + 1 < n; ++k)
            breaks[k] = MaskBit(user->marks, static_cast<unsigned>(k + 1));
        putMask(block, CB_MASK, breaks);
        return HM_OK;
    }
    HyphenPatterns* patterns = hyphenation(block);
    if (!patterns)
        return HM_ERROR;
    Hyphenation h;
    if (!patterns->Hyphenate(part, h) ||
        std::find(h.breaks.begin(), h.breaks.end(), true) == h.breaks.end())
        return HM_NOT_CHECKED; // the patterns allow no break
    putMask(block, CB_MASK, h.breaks);
    if (!h.alternative.empty() && h.alternative.size() < CB_ALT_SIZE) {
        PutText(block, CB_ALT, CB_ALT_SIZE, h.alternative.data(), h.alternative.size());
        putMask(block, CB_ALT_MASK, h.alternativeBreaks);
        Put<int16_t>(block, CB_FLAGS, HM_FLAG_ALTERNATIVE);
    }
    return HM_OK;
}

} // namespace qk::hm
