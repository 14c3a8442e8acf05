// ChgAllItem: the change-all list of a spell checker: words with the
// replacement the host chose for them and a value of its own.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

class ChgAllItem {
public:
    void Add(const String& word, const String& replacement, uint16_t value)
    {
        m_words.push_back(word);
        m_replacements.push_back(replacement);
        m_values.push_back(value);
    }
    // Exact, case-sensitive comparison in order; a match is remembered.
    bool IsContained(const String& word)
    {
        for (size_t i = 0; i < m_words.size(); ++i) {
            if (m_words[i] == word) {
                m_found = static_cast<uint16_t>(i);
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] size_t Count() const { return m_words.size(); }
    // The entry last found by IsContained.
    [[nodiscard]] uint16_t GetFoundIndex() const { return m_found; }
    [[nodiscard]] const String& GetWord(size_t i) const { return m_words.at(i); }
    [[nodiscard]] const String& GetReplacement(size_t i) const { return m_replacements.at(i); }
    [[nodiscard]] uint16_t GetValue(size_t i) const { return m_values.at(i); }

private:
    std::vector<String> m_words;
    std::vector<String> m_replacements;
    std::vector<uint16_t> m_values;
    uint16_t m_found = 0;
};

} // namespace qk
