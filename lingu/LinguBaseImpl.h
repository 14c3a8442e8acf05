// LinguBaseImpl: the inside of a LinguBase: one engine control block per
// loaded language, the table of active user lists handed to the engine, the
// spell cache, the engine binding, the reference-engine session and the
// add-on module state.
#pragma once

#include "lingu/HMImpl.h"
#include "lingu/LanguageTable.h"
#include "lingu/OtherImpl.h"
#include "lingu/SpellCache.h"
#include "platform/hm364/HmAbi.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

struct HyphData;
class DirEntry;

// Flag bits of LinguBaseImpl's first flag byte.
inline constexpr uint8_t IMPL_USE_CACHE = 0x80;
inline constexpr uint8_t IMPL_OTHER_INUSE = 0x40;
inline constexpr uint8_t IMPL_OTHER_SPELL = 0x20;
inline constexpr uint8_t IMPL_OTHER_THES = 0x10;
inline constexpr uint8_t IMPL_OTHER_HYPH = 0x08;
inline constexpr uint8_t IMPL_OTHER_OPTDLG = 0x04;
inline constexpr uint8_t IMPL_OTHER_SCANNED = 0x02;
inline constexpr uint8_t IMPL_OTHER_USE1 = 0x01;
// Second flag byte.
inline constexpr uint8_t IMPL_OTHER_USE2 = 0x80;
inline constexpr uint8_t IMPL_OTHER_USE4 = 0x40;

class LinguBaseImpl {
public:
    LinguBaseImpl();
    LinguBaseImpl(const LinguBaseImpl&) = delete;
    LinguBaseImpl& operator=(const LinguBaseImpl&) = delete;
    ~LinguBaseImpl();

    // The engine binding, created on first need.
    HMImpl& GetHM()
    {
        if (!m_hm)
            NewHMImpl();
        return *m_hm;
    }
    void NewHMImpl();

    // Spell cache.
    void FlushCache() { m_cache.Flush(); }
    bool CheckWord(const String& word, uint16_t language)
    {
        return m_cache.CheckWord(word, language);
    }
    void PutWord(const String& word, uint16_t language) { m_cache.PutWord(word, language); }
    [[nodiscard]] const SpellCache& GetCache() const { return m_cache; }
    [[nodiscard]] bool IsSpellCache() const { return m_flags[0] & IMPL_USE_CACHE; }
    void SetSpellCache(bool on);

    // Engine control blocks by language-table position (null when not loaded).
    [[nodiscard]] void* GetBlock(uint16_t position) const
    {
        return position < LANGUAGE_TABLE_SIZE ? m_blocks[position].get() : nullptr;
    }
    void* NewBlock(uint16_t position); // a fresh zero-filled block at the position
    void FreeBlock(uint16_t position);
    [[nodiscard]] uint16_t GetCurrentPos() const { return m_currentPos; }
    void SetCurrentPos(uint16_t position)
    {
        m_currentPos = position;
        m_currentLanguage = GetLanguage(position);
    }
    // Whether `language` is that of the current position and its block is
    // loaded: NewLanguage has nothing to do for it (with no add-on module).
    [[nodiscard]] bool IsCurrentLanguage(uint16_t language) const
    {
        return m_currentLanguage == language && GetBlock(m_currentPos);
    }

    // The active user-list table: HM_USER_TABLE_SLOTS entries and a null.
    [[nodiscard]] hm::UserListTable& GetTable() { return m_table; }
    void* m_savedFirst = nullptr; // the first table entry while user lists are off

    // Reference-engine session (opened once; closed with the object).
    void InitAppSession();
    [[nodiscard]] void* GetAppIO() const { return m_session; }

    // --- Add-on modules ---
    // `dir` is the folder whose "AddOn" folder holds the modules. The file
    // list holds every trusted "*.so" there (by name), the name list the file
    // names without ".so", at the same indices.
    uint16_t ScanOtherLingu(const DirEntry& dir);
    [[nodiscard]] uint16_t GetOtherLinguCount() const
    {
        return static_cast<uint16_t>(m_otherFiles.size());
    }
    [[nodiscard]] bool IsOtherScanned() const { return m_flags[0] & IMPL_OTHER_SCANNED; }
    String GetOtherLinguName(uint16_t index, const DirEntry& dir);
    bool ChooseAnotherLingu(uint16_t index, const DirEntry& dir, uint8_t use);
    bool UseAnotherLingu(const String& file, uint8_t use);
    bool HasOtherOptionDlg(uint16_t index, const DirEntry& dir);
    void OtherOptionDlg(void* parent, uint16_t index, const DirEntry& dir);
    [[nodiscard]] uint8_t GetOtherUse() const;
    [[nodiscard]] bool HasOtherLingu() const { return m_flags[0] & IMPL_OTHER_INUSE; }
    [[nodiscard]] bool HasOtherThes() const
    {
        return HasOtherLingu() && (m_flags[0] & IMPL_OTHER_THES) && !(m_flags[1] & IMPL_OTHER_USE2);
    }
    [[nodiscard]] bool HasOtherOptionDlgBit() const { return m_flags[0] & IMPL_OTHER_OPTDLG; }
    [[nodiscard]] bool HasOtherThesBit() const { return m_flags[0] & IMPL_OTHER_THES; }
    [[nodiscard]] bool HasOtherHyphBit() const { return m_flags[0] & IMPL_OTHER_HYPH; }
    [[nodiscard]] bool HasOtherSpell() const
    {
        return HasOtherLingu() && (m_flags[0] & IMPL_OTHER_SPELL);
    }
    [[nodiscard]] bool HasOtherHyph() const
    {
        return HasOtherLingu() && (m_flags[0] & IMPL_OTHER_HYPH) && !(m_flags[1] & IMPL_OTHER_USE4);
    }
    [[nodiscard]] bool GetOtherUse1() const { return m_flags[0] & IMPL_OTHER_USE1; }
    void SetOtherLanguage(uint16_t language);
    uint16_t SpellWord(const String& word, std::vector<String>& suggestions);
    uint16_t SpellQuick(const String& word);
    bool OtherAddWord(void* dictionary, const String& word);
    bool OtherLookUp(const String& word, std::vector<String>& meanings,
                     std::vector<String>& synonyms);
    void OtherSetEntry(uint16_t index, std::vector<String>& synonyms);
    void OtherFreeAlloc();
    // The add-on binding (null until a scan or a choice made it).
    [[nodiscard]] OtherImpl* GetOther() const { return m_other.get(); }
    bool HyphenateWord(HyphData* record);
    String AllHyphen(HyphData* record);

    uint16_t m_otherIndex = 0xFFFF;   // chosen add-on module; 0xFFFF none
    uint16_t m_autoDicIndex = 0xFFFF; // dictionary for automatic words; 0xFFFF none

private:
    std::vector<String> m_otherFiles; // add-on module files
    std::vector<String> m_otherNames; // add-on module names shown to the user
    SpellCache m_cache;
    hm::UserListTable m_table{};
    std::array<std::unique_ptr<char[]>, LANGUAGE_TABLE_SIZE> m_blocks;
    void* m_session = nullptr;
    std::unique_ptr<HMImpl> m_hm;
    std::unique_ptr<OtherImpl> m_other;
    uint16_t m_currentPos = 0;
    uint16_t m_currentLanguage = GetLanguage(0); // the language at m_currentPos
    uint8_t m_flags[2] = {IMPL_USE_CACHE, 0};
};

} // namespace qk
