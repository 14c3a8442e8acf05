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
// Most words (ASCII without address characters, with no user word to look
// up) are read, split and checked in one pass (verifyPlain; a word of letters
// alone eight bytes at a time when the wrapper gives its size at offset 1176,
// which the call clears); verifyAny reads every other word character by
// character.
//
// Hyphenate (code 7): the part hyphenated is the core without its leading and
// trailing non-letters (the lead and trail fields receive the rest), so that
// minimum lengths count letters; a word of letters alone is read in one pass
// that also lower-cases it for the patterns (eight bytes at a time when the
// wrapper gives its size at offset 1176, which the call clears). Its
// positions come from a positive user word's marks when one matches (none
// when it has no marks, so that the wrapper retries without user lists), else
// from the patterns; mask bit i means a hyphen after character i of that
// part. A non-standard break fills
// the alternative spelling (1080), its mask (1148) and flag 0x40 (554).
#include "platform/hm364/EngineLanguage.h"

#include "platform/hm364/HmAbi.h"
#include "platform/hm364/LanguageData.h"
#include "platform/hm364/UserList.h"
#include "platform/tools/CharSet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace qk::hm {
namespace {

// The size in bytes the wrapper gave for `word` before this call, cleared so
// that it is never taken for a later word: 0 when none was given, or when it
// is over HM_WORD_MAX or the word does not end with a NUL there.
size_t takeWordSize(void* block, const char* word)
{
    const size_t size = Get<uint16_t>(block, CB_WORD_SIZE);
    Put<uint16_t>(block, CB_WORD_SIZE, 0);
    return size - 1 < HM_WORD_MAX && word[size] == '\0' ? size : 0;
}

int16_t fail(void* block, uint16_t detail)
{
    Put<uint32_t>(block, CB_DETAIL, detail);
    return HM_ERROR;
}

std::string text(const void* block, size_t offset, size_t size)
{
    return std::string(TextAt(block, offset), TextLength(block, offset, size));
}

// The characters, besides word characters, that an address runs over.
bool urlChar(char32_t c)
{
    return c < 0x80 && c != 0 && std::strchr("-_\\.:/~%*$[]?!0123456789", static_cast<int>(c));
}

} // namespace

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

SpellDictionary* EngineLanguage::openSpell(void* block)
{
    std::string why;
    m_spell = SpellDictionary::Open(m_spellPath, why);
    if (!m_spell) {
        Put<uint32_t>(block, CB_DETAIL, HM_ERR_NO_DATA);
        return nullptr;
    }
    // Plain words are ASCII without NUL and the address characters.
    for (unsigned c = 0; c < 0x100; ++c) {
        const bool plain = c != 0 && c < 0x80 && c != '/' && c != '@' && c != ':';
        m_plainClass[c] = !plain ? PLAIN_END : m_spell->IsWordChar(c) ? PLAIN_WORD : PLAIN_OTHER;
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

bool EngineLanguage::gatherUserLists(const void* block)
{
    m_listCount = 0;
    auto* const* table = Get<void* const*>(block, CB_USER_TABLE);
    if (!table)
        return false;
    for (int i = 0; i < HM_USER_TABLE_SLOTS && table[i]; ++i) {
        const auto* list = Get<const UserList*>(table[i], UL_ENGINE);
        if (list && list->Count() > 0)
            m_lists[m_listCount++] = list;
    }
    return m_listCount > 0;
}

int EngineLanguage::userVerdict(std::string_view word) const
{
    int verdict = 0;
    if (word.empty())
        return verdict;
    for (size_t i = 0; i < m_listCount; ++i) {
        if (const UserWord* u = m_lists[i]->Find(word, m_code))
            verdict = u->negative ? -1 : (verdict < 0 ? -1 : 1);
    }
    return verdict;
}

bool EngineLanguage::read(const void* block, const char* word)
{
    const char marker = Get<char>(block, CB_MARKER);
    const bool ascii = readAscii(word, marker);
    if (!ascii)
        readAny(word, marker);
    Word& w = m_word;
    w.lead = 0;
    w.end = w.size;
    while (w.lead < w.end && !isWordChar(w.Char(w.lead)))
        ++w.lead;
    while (w.end > w.lead && !isWordChar(w.Char(w.end - 1)))
        --w.end;
    return ascii;
}

bool EngineLanguage::readAscii(const char* word, char marker)
{
    // ASCII without the marker byte, a byte a character, read where it is.
    Word& w = m_word;
    const auto m = static_cast<unsigned char>(marker);
    bool address = false;
    size_t n = 0;
    for (; n < HM_WORD_MAX; ++n) {
        const auto c = static_cast<unsigned char>(word[n]);
        if (c - 1u >= 0x7Fu || c == m)
            break;
        address |= (c == '/') | (c == '@') | (c == ':');
    }
    if (n < HM_WORD_MAX && word[n] != '\0')
        return false;
    w.ascii = true;
    w.text = word;
    w.size = n;
    w.mayHoldAddress = address;
    return true;
}

void EngineLanguage::readAny(const char* word, char marker)
{
    // The word without the marker bytes (copied only when it holds one),
    // then one pass over its characters.
    const size_t size = strnlen(word, HM_WORD_BYTES);
    char bytes[HM_WORD_BYTES];
    const char* from = word;
    size_t length = size;
    if (marker != '\0' && std::memchr(word, marker, size)) {
        length = 0;
        for (size_t i = 0; i < size; ++i) {
            if (word[i] != marker)
                bytes[length++] = word[i];
        }
        from = bytes;
    }
    const std::string_view in(from, length);
    Word& w = m_word;
    w.ascii = false;
    w.text = w.buffer;
    size_t n = 0, out = 0;
    w.mayHoldAddress = false;
    for (size_t i = 0; i < in.size() && n < HM_WORD_MAX; ++n) {
        w.at[n] = static_cast<uint16_t>(out);
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            w.mayHoldAddress = w.mayHoldAddress || b == '/' || b == '@' || b == ':';
            w.chars[n] = b;
            w.buffer[out++] = in[i++];
            continue;
        }
        const size_t start = i;
        std::optional<char32_t> cp = char32_t{0xFF}; // the marker byte reads as U+00FF
        if (b == ENGINE_MARKER_BYTE)
            ++i;
        else
            cp = DecodeUtf8(in, i);
        w.chars[n] = cp.value_or(REPLACEMENT_CHAR);
        if (!cp) {
            std::memcpy(w.buffer + out, "\xEF\xBF\xBD", 3);
            out += 3;
        } else if (*cp == 0xFF) {
            w.buffer[out++] = static_cast<char>(ENGINE_MARKER_BYTE);
        } else {
            std::memcpy(w.buffer + out, in.data() + start, i - start);
            out += i - start;
        }
    }
    w.at[n] = static_cast<uint16_t>(out);
    w.buffer[out] = '\0';
    w.size = n;
}

uint64_t EngineLanguage::addresses() const
{
    const Word& w = m_word;
    if (!w.mayHoldAddress)
        return 0;
    uint64_t marked = 0;
    bool inToken = false, address = false;
    size_t token = 0;
    const auto at = [&](size_t i) { return i < w.size ? w.Char(i) : char32_t{0}; };
    for (size_t i = 0; i <= w.size; ++i) {
        const char32_t c = at(i);
        if (!inToken) {
            if (i < w.size && (isWordChar(c) || c == U'/')) {
                inToken = true;
                token = i;
                address = c == U'/';
            }
            continue;
        }
        if (c == U'@' || (c == U':' && at(i + 1) == U'\\') ||
            (c == U':' && at(i + 1) == U'/' && at(i + 2) == U'/')) {
            address = true;
        } else if (!isWordChar(c) && !urlChar(c)) {
            for (size_t k = token; address && k < i; ++k)
                marked |= uint64_t{1} << k;
            inToken = address = false;
        }
    }
    return marked;
}

bool EngineLanguage::putParts(void* block, size_t from, size_t to, bool empty) const
{
    if (empty || (from == 0 && to == m_word.size)) {
        // Most words: nothing before or after the core.
        Put<char>(block, CB_LEAD, '\0');
        Put<char>(block, CB_TRAIL, '\0');
        return true;
    }
    const std::string_view lead = m_word.Text(0, from);
    const std::string_view trail = m_word.Text(to, m_word.size);
    if (lead.size() >= CB_LEAD_SIZE || trail.size() >= CB_TRAIL_SIZE)
        return false;
    PutText(block, CB_LEAD, CB_LEAD_SIZE, lead.data(), lead.size());
    PutText(block, CB_TRAIL, CB_TRAIL_SIZE, trail.data(), trail.size());
    return true;
}

inline int16_t EngineLanguage::verifyPlain(void* block, const char* word, size_t size,
                                           SpellDictionary& dict)
{
    const auto marker = Get<unsigned char>(block, CB_MARKER);
    if ((marker != 0 && marker < 0x80) || gatherUserLists(block))
        return -1;
    if (size != 0 && AsciiLetters(word, size)) {
        // Letters alone (most words): one run, nothing before or after it.
        Put<char>(block, CB_LEAD, '\0');
        Put<char>(block, CB_TRAIL, '\0');
        const uint8_t from = 0, to = static_cast<uint8_t>(size);
        return plainVerdict(block, dict.FirstWrongRun(word, &from, &to, 1, m_dictText) == 1,
                            std::string_view(word, size));
    }
    return verifyRuns(block, word, dict);
}

int16_t EngineLanguage::Verify(void* block, const char* word)
{
    const size_t size = takeWordSize(block, word);
    Put<uint32_t>(block, CB_DETAIL, 0);
    Put<int16_t>(block, CB_FLAGS, 0);
    Put<int16_t>(block, CB_SUGG_COUNT, 0);
    m_lastWrong.clear();
    SpellDictionary* dict = spell(block);
    if (!dict) {
        putParts(block, 0, 0, true);
        return HM_ERROR;
    }
    const int16_t plain = verifyPlain(block, word, size, *dict);
    return plain >= 0 ? plain : verifyAny(block, word, dict);
}

int16_t EngineLanguage::verifyAny(void* block, const char* word, SpellDictionary* dict)
{
    const bool ascii = read(block, word);
    const Word& w = m_word;
    // Leading or trailing parts too long for their fields stay in the core.
    size_t lead = w.lead, end = w.end;
    if (!putParts(block, lead, end, false)) {
        putParts(block, 0, 0, true);
        lead = 0;
        end = w.size;
    }
    if (lead == end)
        return HM_NOT_CHECKED;
    const std::string_view core = w.Text(lead, end);
    // A wrong answer that the core alone gets as well (all but one decided
    // by the whole word's user entry): the wrapper need not ask again.
    const auto wrong = [&](bool sameForCore) {
        m_lastWrong.assign(core);
        if (sameForCore)
            Put<int16_t>(block, CB_FLAGS, HM_FLAG_SAME_FOR_CORE);
        return HM_SUGGEST;
    };
    // The word as added to a user list counts first, with or without its
    // leading and trailing characters; a word at the end of a sentence keeps
    // its dot in the core when '.' is a word character, and is looked up
    // without it too.
    const bool users = gatherUserLists(block);
    if (users) {
        std::string_view bare = core;
        while (bare.size() > 1 && bare.back() == '.')
            bare.remove_suffix(1);
        const std::string_view whole =
            lead == 0 && end == w.size ? std::string_view() : w.Text(0, w.size);
        if (const int v = userVerdict(whole); v != 0)
            return v > 0 ? HM_OK : wrong(false);
        for (std::string_view form : {core, bare == core ? std::string_view() : bare}) {
            if (const int v = userVerdict(form); v != 0)
                return v > 0 ? HM_OK : wrong(true);
        }
    }
    // The runs Hunspell's tokenizer would see in the core, over the word's
    // bytes when it is ASCII and over its characters otherwise. Answers the
    // verdict, or 0 when every run passed.
    const uint64_t skipped = addresses();
    const bool apostropheJoins = dict->ApostropheJoins();
    bool checked = false;
    const auto runs = [&](auto charAt) -> int16_t {
        for (size_t a = lead; a < end;) {
            if (!dict->IsWordChar(charAt(a))) {
                ++a;
                continue;
            }
            size_t b = a + 1;
            while (b < end && (dict->IsWordChar(charAt(b)) ||
                               (apostropheJoins && IsApostrophe(charAt(b)) && b + 1 < end &&
                                dict->IsWordChar(charAt(b + 1)))))
                ++b;
            if (!((skipped >> a) & 1)) {
                checked = true;
                const std::string_view run = w.Text(a, b);
                const int v = !users || run == core ? 0 : userVerdict(run);
                if (v < 0 || (v == 0 && !dict->Spell(run, m_dictText, ascii)))
                    return wrong(true);
            }
            a = b;
        }
        return 0;
    };
    const int16_t verdict =
        ascii ? runs([&](size_t i) { return char32_t{static_cast<unsigned char>(w.text[i])}; })
              : runs([&](size_t i) { return w.chars[i]; });
    if (verdict != 0)
        return verdict;
    return checked ? HM_OK : HM_NOT_CHECKED;
}

int16_t EngineLanguage::verifyRuns(void* block, const char* word, SpellDictionary& dict)
{
    // The runs Hunspell's tokenizer sees (as in verifyAny), found while
    // reading: skip to a word character, then take word characters (and an
    // apostrophe between two of them where it joins).
    const uint8_t* cls = m_plainClass.data();
    const auto at = [&](size_t i) { return cls[static_cast<unsigned char>(word[i])]; };
    const bool joins = dict.ApostropheJoins();
    std::array<uint8_t, HM_WORD_MAX> runFrom, runTo; // written before read
    size_t runs = 0, n = 0;
    for (;;) {
        while (n < HM_WORD_MAX && at(n) == PLAIN_OTHER)
            ++n;
        if (n == HM_WORD_MAX || at(n) != PLAIN_WORD)
            break;
        runFrom[runs] = static_cast<uint8_t>(n);
        for (;;) {
            while (n < HM_WORD_MAX && at(n) == PLAIN_WORD)
                ++n;
            if (!joins || n + 1 >= HM_WORD_MAX || word[n] != '\'' || at(n + 1) != PLAIN_WORD)
                break;
            n += 2;
        }
        runTo[runs++] = static_cast<uint8_t>(n);
    }
    if (n < HM_WORD_MAX && word[n] != '\0')
        return -1; // not plain: verifyAny reads it
    // The core: from the first word character to the last; its parts go to
    // their fields, or stay in the core when either is too long.
    size_t lead = runs ? runFrom[0] : n, end = runs ? runTo[runs - 1] : n;
    if (lead >= CB_LEAD_SIZE || n - end >= CB_TRAIL_SIZE) {
        lead = 0;
        end = n;
    }
    if (lead == 0)
        Put<char>(block, CB_LEAD, '\0'); // most words: nothing before or after the core
    else
        PutText(block, CB_LEAD, CB_LEAD_SIZE, word, lead);
    if (end == n)
        Put<char>(block, CB_TRAIL, '\0');
    else
        PutText(block, CB_TRAIL, CB_TRAIL_SIZE, word + end, n - end);
    if (runs == 0)
        return HM_NOT_CHECKED;
    return plainVerdict(
        block, dict.FirstWrongRun(word, runFrom.data(), runTo.data(), runs, m_dictText) == runs,
        std::string_view(word + lead, end - lead));
}

int16_t EngineLanguage::plainVerdict(void* block, bool right, std::string_view core)
{
    if (right)
        return HM_OK;
    m_lastWrong.assign(core);
    Put<int16_t>(block, CB_FLAGS, HM_FLAG_SAME_FOR_CORE);
    return HM_SUGGEST;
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
    const size_t size = takeWordSize(block, word);
    if (Get<uint32_t>(block, CB_ACTIVE) == 0)
        return fail(block, HM_ERR_NOT_INIT);
    Put<uint32_t>(block, CB_DETAIL, 0);
    Put<int16_t>(block, CB_FLAGS, 0);
    Put<uint64_t>(block, CB_MASK, 0);
    Put<uint64_t>(block, CB_ALT_MASK, 0);
    Put<char>(block, CB_ALT, '\0');
    if (m_hyphPath.empty()) {
        putParts(block, 0, 0, true);
        return HM_NOT_CHECKED;
    }
    // Most words are letters alone: one pass reads them and lower-cases them
    // for the patterns, and nothing stands before or after their letters.
    // Any other word is read as Verify reads it, then trimmed to its letters.
    Hyphenation& h = m_hyphenation;
    size_t n = HyphenPatterns::ReadLetters(word, size, Get<char>(block, CB_MARKER), h);
    const bool letters = n != 0;
    std::string_view part;
    std::u32string_view chars; // the part's characters when read as any word
    const Word& w = m_word;
    if (letters) {
        Put<char>(block, CB_LEAD, '\0');
        Put<char>(block, CB_TRAIL, '\0');
        part = std::string_view(word, h.lettersSize);
    } else {
        // The word characters of the spelling dictionary bound the core when
        // it is loaded; hyphenation alone never loads it.
        read(block, word);
        size_t lead = w.lead, end = w.end;
        while (lead < end && !IsLetter(w.Char(lead)))
            ++lead;
        while (end > lead && !IsLetter(w.Char(end - 1)))
            --end;
        if (lead == end || !putParts(block, lead, end, false)) {
            putParts(block, 0, 0, true);
            return HM_NOT_CHECKED;
        }
        n = end - lead;
        part = w.Text(lead, end);
        if (!w.ascii)
            chars = std::u32string_view(w.chars + lead, n);
    }

    if (gatherUserLists(block)) {
        const UserWord* user = nullptr;
        for (size_t i = 0; i < m_listCount && !user; ++i) {
            const UserWord* u = m_lists[i]->Find(part, m_code);
            if (u && !u->negative)
                user = u;
        }
        if (user) {
            // Marker before character k + 1 = hyphen after character k.
            uint32_t mask[2] = {0, 0};
            for (size_t k = 0; k + 1 < n; ++k) {
                if (MaskBit(user->marks, static_cast<unsigned>(k + 1)))
                    SetMaskBit(mask, static_cast<unsigned>(k));
            }
            Put(block, CB_MASK, mask[0]);
            Put(block, CB_MASK + 4, mask[1]);
            return HM_OK;
        }
    }
    HyphenPatterns* patterns = hyphenation(block);
    if (!patterns)
        return HM_ERROR;
    const bool hyphenated = letters   ? patterns->HyphenateLetters(part, n, h)
                            : w.ascii ? patterns->HyphenateAscii(part, h)
                                      : patterns->Hyphenate(chars, h);
    if (!hyphenated || (h.mask[0] == 0 && h.mask[1] == 0))
        return HM_NOT_CHECKED; // the patterns allow no break
    Put(block, CB_MASK, h.mask[0]);
    Put(block, CB_MASK + 4, h.mask[1]);
    if (!h.alternative.empty() && h.alternative.size() < CB_ALT_SIZE) {
        PutText(block, CB_ALT, CB_ALT_SIZE, h.alternative.data(), h.alternative.size());
        Put(block, CB_ALT_MASK, h.alternativeMask[0]);
        Put(block, CB_ALT_MASK + 4, h.alternativeMask[1]);
        Put<int16_t>(block, CB_FLAGS, HM_FLAG_ALTERNATIVE);
    }
    return HM_OK;
}

} // namespace qk::hm
