// UserList: the words of one user-list block (one open user dictionary), each
// with its language code, its hyphen marks and whether it excludes the word.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qk::hm {

struct UserWord {
    uint32_t marks[2] = {0, 0}; // marker before character k: mask bit k (HmAbi MaskBit)
    bool negative = false;
    std::string word; // as added (the key folds its apostrophes)
};

class UserList {
public:
    // Adds or replaces; false for an empty word or one over HM_WORD_MAX bytes.
    bool Add(std::string_view word, uint8_t language, const uint32_t marks[2], bool negative);
    // False when the word is not in the list.
    bool Remove(std::string_view word, uint8_t language);

    // The entry that matches `word` for a block of language `language`: words
    // of code 0 count for every language. Besides the exact form, an all-lower
    // entry matches its capitalised and upper-case forms and a capitalised entry
    // its upper-case form (the way dictionary words match).
    [[nodiscard]] const UserWord* Find(std::string_view word, uint8_t language) const;

    // Reading: Rewind, then Next until it answers false.
    void Rewind();
    bool Next(std::string& word, uint32_t marks[2]);

    [[nodiscard]] size_t Count() const { return m_words.size(); }

private:
    [[nodiscard]] const UserWord* findExact(const std::string& word, uint8_t language) const;

    // Key: language code byte + word (engine set, apostrophes folded); sorted,
    // so reading is stable.
    std::map<std::string, UserWord> m_words;
    std::string m_nextKey; // key the cursor stands on, survives changes while reading
    bool m_reading = false;
};

} // namespace qk::hm
