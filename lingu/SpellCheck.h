// SpellCheck: the host's spell checker: a word is checked in the actual
// language against the engine with the active user dictionaries (or an
// add-on module), answering correct, in the change-all list, or wrong with
// suggestions. A cache of correct words and the ignore-all and change-all
// lists spare engine calls.
#pragma once

#include "lingu/ChgAllItem.h"
#include "lingu/Hyphenator.h"
#include "lingu/IgnAllItem.h"
#include "platform/tools/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qk {

class HMImpl;

// Options (SetOptions).
inline constexpr uint16_t SPELL_ACCEPT_ALNUM = 0x01;    // letters and digits mixed
inline constexpr uint16_t SPELL_ACCEPT_UPPER = 0x02;    // string type 22: all capitals
inline constexpr uint16_t SPELL_REPORT_REPLACED = 0x04; // engine replacement = wrong
// Results.
inline constexpr uint16_t SPELL_OK = 0;
inline constexpr uint16_t SPELL_CHANGE_ALL = 1;
inline constexpr uint16_t SPELL_WRONG = 2;

class QK_EXPORT SpellCheck : public Hyphenator {
public:
    SpellCheck(const DirEntry& dataDir, const DirEntry& dicDir);
    ~SpellCheck();

    // 0 correct, 1 in the change-all list, 2 wrong (suggestions filled).
    uint16_t SpellWord(const String& word, bool strip);
    // As SpellWord without suggestions or automatic adding.
    uint16_t SpellQuick(const String& word, bool strip);
    // The engine check alone.
    uint16_t StandardSpell(const String& word, bool strip);
    // Appends the engine's suggestions of the last check.
    void TransformList();
    void SetSpellCache(bool on);
    [[nodiscard]] bool IsSpellCache() const;
    // Appends ".dic"; the second argument is not used.
    static void AddUserExtension(String& name, uint8_t unused);

    [[nodiscard]] IgnAllItem& GetIgnoreList() { return m_aIgnoreList; }
    [[nodiscard]] ChgAllItem& GetChangeList() { return m_aChangeList; }
    [[nodiscard]] const std::vector<String>& GetSuggestions() const { return m_aSuggestions; }
    [[nodiscard]] const String& GetCheckedWord() const { return m_aCheckedWord; }
    [[nodiscard]] const String& GetLeadingPart() const { return m_aLead; }
    [[nodiscard]] const String& GetTrailingPart() const { return m_aTrail; }
    [[nodiscard]] uint16_t GetOptions() const { return m_nOptions; }
    void SetOptions(uint16_t options) { m_nOptions = options; }
    // 0 correct or nothing to add, 1 flagged by the engine, 2 wrong, 3 wrong
    // with the engine's replacement as the only suggestion.
    [[nodiscard]] uint16_t GetDetail() const { return m_nDetail; }
    [[nodiscard]] uint16_t GetCheckedLanguage() const { return m_nCheckedLanguage; }

private:
    // Records the checked language; true when the word is answered (correct)
    // before the engine: no usable language, or a cache hit.
    bool answeredBeforeEngine(const String& word);
    // StandardSpell, inline for SpellQuick.
    uint16_t standardSpell(const String& word, bool strip);
    // SpellQuick with an add-on module.
    uint16_t otherSpellQuick(const String& word, bool strip);
    // The engine path shared by SpellWord (full) and StandardSpell.
    uint16_t engineSpell(const String& word, const String& core, bool strip, bool full);
    uint16_t wrongWord(bool full);
    // A core that does not read the same in the engine set: its engine form
    // into m_engineWord; answers the core the engine's parts count in (the
    // core itself, or m_normalCore).
    const String* toEngine(const String& core, HMImpl& hm);
    // The checked word and parts from an engine answer whose parts are not
    // the core's own bytes: counted in characters.
    void takeCharParts(const void* block, const String& core, bool strip);

    IgnAllItem m_aIgnoreList;
    ChgAllItem m_aChangeList;
    std::vector<String> m_aSuggestions;
    String m_aCheckedWord;
    String m_aTrail;
    String m_aLead;
    std::string m_engineWord; // a core in the engine set (kept: its buffer is reused)
    String m_normalCore;      // a converted core back in the platform set
    uint16_t m_nOptions = 0;
    uint16_t m_nDetail = 0;
    uint16_t m_nCheckedLanguage = 0;
};

} // namespace qk
