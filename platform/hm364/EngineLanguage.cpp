// EngineLanguage: verification, suggestions and hyphenation over one control
// block (layout in HmAbi.h).
//
// Verify (code 3): addresses (URLs, e-mail addresses, paths) are not checked,
// as Hunspell's own tokenizer skips them. Otherwise the block's marker byte
// (offset 562) is dropped from the word, leading and trailing characters that are no word characters of the
// dictionary go to offsets 637 and 648, and the core is checked: an active
// negative user word makes it wrong, an active positive one correct, else
// Hunspell decides. Answers 10 correct, 11 wrong (suggestions on request
// with code 100), 4 when the core is empty (nothing to check).
//
// Hyphenate (code 7): the core's positions come from a positive user word's
// marks when one matches (none when it has no marks, so that the wrapper
// retries without user lists), else from the patterns; mask bit i means a
// hyphen after core character i. A non-standard break fills the alternative
// spelling (1080), its mask (1148) and flag 0x40 (554).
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
    std::unique_ptr<EngineLanguage> lang(new EngineLanguage);
    lang->m_code = code;
    std::string why;
    lang->m_spell = SpellDictionary::Open(*spellPath, why);
    if (!lang->m_spell)
        return fail(block, HM_ERR_NO_DATA);
    // A language may come without patterns: its words are then never hyphenated.
    const std::optional<std::string> hyphPath = FindDictionary(
        hypDir, text(block, CB_HYPFILE, CB_HYPFILE_SIZE), DataKind::Hyph, code, dialect, error);
    if (hyphPath) {
        lang->m_hyph = HyphenPatterns::Open(*hyphPath, why);
        if (!lang->m_hyph)
            return fail(block, HM_ERR_NO_DATA);
    } else if (error.detail != HM_ERR_BAD_DATA) {
        return fail(block, error.detail);
    }
    Put<void*>(block, CB_ENGINE, new Handle{ENGINE_MAGIC, lang.release()});
    Put<uint32_t>(block, CB_DETAIL, 0);
    return HM_OK;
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

std::string EngineLanguage::split(void* block, const char* word) const
{
    std::string w(word, strnlen(word, HM_WORD_MAX));
    if (const auto marker = Get<char>(block, CB_MARKER); marker != '\0')
        std::erase(w, marker);
    size_t lead = 0;
    while (lead < w.size() && lead + 1 < CB_LEAD_SIZE &&
           !m_spell->IsWordChar(static_cast<unsigned char>(w[lead])))
        ++lead;
    size_t end = w.size();
    while (end > lead && w.size() - end + 1 < CB_TRAIL_SIZE &&
           !m_spell->IsWordChar(static_cast<unsigned char>(w[end - 1])))
        --end;
    PutText(block, CB_LEAD, CB_LEAD_SIZE, w.data(), lead);
    PutText(block, CB_TRAIL, CB_TRAIL_SIZE, w.data() + end, w.size() - end);
    return w.substr(lead, end - lead);
}

int16_t EngineLanguage::Verify(void* block, const char* word)
{
    Put<uint32_t>(block, CB_DETAIL, 0);
    Put<int16_t>(block, CB_FLAGS, 0);
    Put<int16_t>(block, CB_SUGG_COUNT, 0);
    m_lastWrong.clear();
    if (IsAddress(word)) {
        PutText(block, CB_LEAD, CB_LEAD_SIZE, "", 0);
        PutText(block, CB_TRAIL, CB_TRAIL_SIZE, "", 0);
        return HM_NOT_CHECKED;
    }
    const std::string core = split(block, word);
    if (core.empty())
        return HM_NOT_CHECKED;
    int verdict = 0; // -1 excluded by a negative list, 1 accepted by a positive list
    // A word at the end of a sentence keeps its dot in the core when '.' is a
    // word character; user words are looked up without it too.
    std::string bare = core;
    while (bare.size() > 1 && bare.back() == '.')
        bare.pop_back();
    forEachUserList(block, [&](const UserList& list) {
        const UserWord* u = list.Find(core, m_code);
        if (!u && bare != core)
            u = list.Find(bare, m_code);
        if (u)
            verdict = u->negative ? -1 : (verdict < 0 ? -1 : 1);
    });
    if (verdict > 0 || (verdict == 0 && m_spell->Spell(core)))
        return HM_OK;
    m_lastWrong = core;
    return HM_SUGGEST;
}

int16_t EngineLanguage::Suggest(void* block)
{
    Put<int16_t>(block, CB_SUGG_COUNT, 0);
    std::memset(static_cast<char*>(block) + CB_SUGG_AREA, 0, CB_SUGG_AREA_SIZE);
    if (m_lastWrong.empty())
        return HM_OK;
    size_t used = 0;
    int16_t count = 0;
    for (const std::string& s : m_spell->Suggest(m_lastWrong)) {
        if (count == HM_MAX_SUGGESTIONS || s.size() > HM_WORD_MAX)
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
    const std::string core = split(block, word);
    if (core.empty() || !m_hyph)
        return HM_NOT_CHECKED;

    const UserWord* user = nullptr;
    forEachUserList(block, [&](const UserList& list) {
        const UserWord* u = list.Find(core, m_code);
        if (!user && u && !u->negative)
            user = u;
    });
    if (user) {
        // Marker before character k + 1 = hyphen after character k.
        std::vector<bool> breaks(core.size(), false);
        for (size_t k = 0; k + 1 < core.size(); ++k)
            breaks[k] = MaskBit(user->marks, static_cast<unsigned>(k + 1));
        putMask(block, CB_MASK, breaks);
        return HM_OK;
    }
    Hyphenation h;
    if (!m_hyph->Hyphenate(core, h) ||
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
