// LinguBase: the linguistics object a host creates: its two directories (engine
// data and user dictionaries), the user dictionary list, the actual language,
// the error state with its error link, and the loading of languages into the
// engine. Hyphenator and SpellCheck derive from it.
#pragma once

#include "lingu/DicLst.h"
#include "lingu/LanguageTable.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class LinguBaseImpl;

// Flag bits of a LinguBase (GetFlags / SetFlags).
inline constexpr uint8_t LINGU_AUTO_ADD = 0x04;      // host: add unknown words automatically
inline constexpr uint8_t LINGU_SPELL_CHANGED = 0x08; // for the host: spelling may have changed
inline constexpr uint8_t LINGU_WORDS_ADDED = 0x10;   // for the host: words were added as correct
inline constexpr uint8_t LINGU_FOREIGN_CACHE = 0x20; // a foreign language got an engine cache
inline constexpr uint8_t LINGU_SMALL_CACHE = 0x40;   // host: use the small engine cache sizes
inline constexpr uint8_t LINGU_DICS_INIT = 0x80;     // user dictionaries initialised

inline constexpr uint16_t DIC_NONE = 0xFFFF; // no dictionary index
inline constexpr int16_t LINGU_ERROR = 8;

class QK_EXPORT LinguBase {
public:
    LinguBase(const DirEntry& dataDir, const DirEntry& dicDir);
    LinguBase(const LinguBase&) = delete;
    LinguBase& operator=(const LinguBase&) = delete;
    ~LinguBase();

    // --- Error state ---
    // Installs `link` (called with the language id, cast to void*, for a
    // language that cannot be used) and answers the previous one.
    Link ChgErrorLink(const Link& link);
    [[nodiscard]] bool HasError() const { return m_nError == LINGU_ERROR; }
    void ResetError();
    [[nodiscard]] int16_t GetError() const { return m_nError; }
    [[nodiscard]] int16_t GetErrorDetail() const { return m_nErrorDetail; }
    void SetLangError(uint16_t language);

    // --- Languages ---
    // 0 = the application language; 255 = none; others need a table row.
    bool SetActualLanguage(uint16_t language);
    [[nodiscard]] uint16_t GetActualLanguage() const { return m_nActualLanguage; }
    [[nodiscard]] uint16_t GetAppLanguage() const { return m_nAppLanguage; }
    // Loads the language into the engine (once) and makes it current.
    bool NewLanguage(uint16_t language);
    bool DelLanguage(uint16_t language);
    bool _DelLanguage(uint16_t position);
    void FlushAllLanguages();
    // Hides the active user dictionaries from the engine (true) or shows them.
    void TurnDicOff(bool off);
    bool LoadDll();
    void InitAppSession();
    [[nodiscard]] void* GetAppIO() const;

    [[nodiscard]] uint8_t GetFlags() const { return m_nFlags; }
    void SetFlags(uint8_t bits, bool on);
    [[nodiscard]] const DirEntry& GetDataDir() const { return m_aDataDir; }
    [[nodiscard]] const DirEntry& GetDicDir() const { return m_aDicDir; }

    // --- User dictionaries (index = position in the list) ---
    [[nodiscard]] uint16_t GetDicCount() const { return static_cast<uint16_t>(m_aDicList.size()); }
    // The entry, or null for an index past the list.
    [[nodiscard]] const DicListElem* GetDic(uint16_t index) const;
    // Creates (or finds) a dictionary; DIC_NONE for a name that is not a plain
    // file name (no '/', not "." or "..", no NUL).
    uint16_t NewDic(const String& name, uint16_t language, uint8_t negative, uint8_t noFile,
                    uint16_t count);
    // 0 when the file was deleted.
    int KillDic(uint16_t index);
    void SetActiveDic(uint16_t index);
    void RemoveDic(uint16_t index);
    bool AddWord(uint16_t index, const String& word);
    bool AddWord(void* addOnDictionary, uint16_t index, const String& word);
    void AutoWord(const String& word);
    bool DelWord(uint16_t index, const String& word);
    void SetDicLanguage(uint16_t index, uint16_t language);
    bool OpenRead(uint16_t index);
    String GetNextWord(uint16_t index);
    bool CloseRead(uint16_t index);
    void OpenDic(DicListElem* entry);
    void AddHMBuffer(Dictionary* dictionary);
    void ReorganizeHMBuffer();
    bool CheckActiveDics();
    void InitializeDics();
    void ScanDics();
    uint16_t SaveDics();

    // --- Add-on modules ---
    // Modules are loaded only from the "AddOn" folder of the add-on base:
    // the folder liblingu is installed in, unless the host names another.
    void SetAddOnBase(const DirEntry& dir) { m_aAddOnBase = dir; }
    [[nodiscard]] const DirEntry& GetAddOnBase() const { return m_aAddOnBase; }
    // liblingu's own folder.
    [[nodiscard]] static DirEntry InstallationAddOnBase();
    uint16_t GetOtherLinguCount();
    String GetOtherLinguName(uint16_t index);
    // Chooses module `index` (0xFFFF: none) with the use word (1: the engine
    // checks first; 2: not for the thesaurus; 4: not for hyphenation).
    bool ChooseAnotherLingu(uint16_t index, uint8_t use);
    void CloseOtherLingu();
    [[nodiscard]] bool HasOtherLingu() const;
    [[nodiscard]] bool HasOtherSpell() const;
    [[nodiscard]] bool HasOtherThes() const;
    [[nodiscard]] bool HasOtherHyph() const;
    bool HasOtherOptionDlg(uint16_t index);
    [[nodiscard]] uint8_t GetOtherUse() const;
    [[nodiscard]] uint16_t GetOtherIdx() const;
    void _OtherFreeAlloc();
    void OtherOptionDlg(void* parent, uint16_t index);

    // The dictionaries that can be active at once (the engine's table size).
    static constexpr uint16_t MAX_ACTIVE_DICS = 20;

protected:
    friend class Thesaurus;
    [[nodiscard]] LinguBaseImpl* GetImpl() const { return m_pImpl.get(); }
    void SetErrorDetail(int16_t detail) { m_nErrorDetail = detail; }

private:
    [[nodiscard]] DicListElem* entry(uint16_t index) const;
    [[nodiscard]] uint16_t activeCount() const;

    std::unique_ptr<LinguBaseImpl> m_pImpl;
    DirEntry m_aDicDir;
    DirEntry m_aDataDir;
    DirEntry m_aAddOnBase;
    int16_t m_nError = 0;
    int16_t m_nErrorDetail = 0;
    DicLst m_aDicList;
    Link m_aErrorLink;
    uint16_t m_nActualLanguage = LANGUAGE_NONE;
    uint16_t m_nAppLanguage = 0;
    uint16_t m_nActiveCount = 0;
    uint16_t m_nLastReported = 0;
    uint8_t m_nFlags = 0;
};

} // namespace qk
