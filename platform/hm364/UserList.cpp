// UserList: words keyed by (language code, word). The reading cursor is kept as
// the key of the next word, so adding or removing words between two Next
// calls never leaves it dangling.
#include "platform/hm364/UserList.h"

#include "platform/hm364/EngineText.h"
#include "platform/hm364/HmAbi.h"

namespace qk::hm {
namespace {

// Apostrophes are kept as '\'' so that a word added with one form is found
// with the other, the way Hunspell takes them for one another.
std::string key(uint8_t language, std::string_view word)
{
    std::string k(1, static_cast<char>(language));
    k.append(FoldApostrophes(word));
    return k;
}

} // namespace

bool UserList::Add(std::string_view word, uint8_t language, const uint32_t marks[2], bool negative)
{
    if (word.empty() || CharLength(word) > HM_WORD_MAX)
        return false;
    UserWord& w = m_words[key(language, word)];
    w.marks[0] = marks[0];
    w.marks[1] = marks[1];
    w.negative = negative;
    w.word = word;
    return true;
}

bool UserList::Remove(std::string_view word, uint8_t language)
{
    return m_words.erase(key(language, word)) > 0;
}

const UserWord* UserList::findExact(const std::string& word, uint8_t language) const
{
    if (auto it = m_words.find(key(language, word)); it != m_words.end())
        return &it->second;
    if (language != 0) {
        if (auto it = m_words.find(key(0, word)); it != m_words.end())
            return &it->second;
    }
    return nullptr;
}

const UserWord* UserList::Find(std::string_view word, uint8_t language) const
{
    if (m_words.empty())
        return nullptr;
    const std::string w(word);
    if (const UserWord* u = findExact(w, language))
        return u;
    if (w.empty())
        return nullptr;
    const std::vector<char32_t> chars = CodePoints(w);
    const std::string lower = EngineLower(w);
    const std::string upper = EngineUpper(w);
    std::vector<char32_t> capitalChars = CodePoints(lower);
    capitalChars[0] = chars[0];
    std::string capital = FromCodePoints(capitalChars);
    const bool isCapitalised = w == capital && w != lower;
    const bool isUpper = w == upper && w != lower;
    if (isCapitalised || isUpper) {
        if (const UserWord* u = findExact(lower, language))
            return u;
    }
    if (isUpper) {
        capitalChars[0] = ToUpper(CodePoints(lower)[0]);
        if (const UserWord* u = findExact(FromCodePoints(capitalChars), language))
            return u;
    }
    return nullptr;
}

void UserList::Rewind()
{
    m_reading = !m_words.empty();
    m_nextKey = m_reading ? m_words.begin()->first : std::string();
}

bool UserList::Next(std::string& word, uint32_t marks[2])
{
    if (!m_reading)
        return false;
    auto it = m_words.lower_bound(m_nextKey);
    if (it == m_words.end()) {
        m_reading = false;
        return false;
    }
    word = it->second.word;
    marks[0] = it->second.marks[0];
    marks[1] = it->second.marks[1];
    if (++it == m_words.end())
        m_reading = false;
    else
        m_nextKey = it->first;
    return true;
}

} // namespace qk::hm
