// Thesaurus: looks a word up in a language's thesaurus through the engine's
// reference calls and offers three lists to a host's thesaurus dialog: the
// entries found for the word, the meanings of the chosen entry and the
// synonyms of the chosen meaning. An add-on module that offers a thesaurus
// answers instead of the engine.
#pragma once

#include "lingu/REImpl.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class LinguBase;
class HMImpl;

class QK_EXPORT Thesaurus {
public:
    // Opens the thesaurus of the object's actual language.
    explicit Thesaurus(LinguBase* base);
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;
    ~Thesaurus();

    void OpenDB(uint16_t language);
    void TermDB();
    // Closes the database and opens the new language's; a failure is reported
    // through the LinguBase's error link.
    void SetLanguage(uint16_t language);

    // Fills the entries and, through the first entry, meanings and synonyms.
    bool LookUp(const String& word);
    void SetEntry(uint16_t index);
    void SetMeaning(uint16_t index);
    // Releases the look-up's engine records.
    void EndLookUp();

    [[nodiscard]] bool HasError() const { return m_nResult == LOOKUP_ERROR; }
    void ResetError();
    Link ChgErrorLink(const Link& link);

    [[nodiscard]] const std::vector<String>& GetEntries() const { return m_aEntries; }
    [[nodiscard]] const std::vector<String>& GetMeanings() const { return m_aMeanings; }
    [[nodiscard]] const std::vector<String>& GetSynonyms() const { return m_aSynonyms; }
    [[nodiscard]] const String& GetLookUpWord() const { return m_aLookUpWord; }
    [[nodiscard]] const String& GetLeadPart() const { return m_aLead; }
    [[nodiscard]] const String& GetTrailPart() const { return m_aTrail; }
    [[nodiscard]] int16_t GetResult() const { return m_nResult; }
    [[nodiscard]] int16_t GetErrorDetail() const { return m_nErrorDetail; }
    [[nodiscard]] int16_t GetNotFoundDetail() const { return m_nNotFoundDetail; }
    [[nodiscard]] uint16_t GetLanguage() const { return m_nLanguage; }
    [[nodiscard]] uint16_t GetEntry() const { return m_nEntry; }
    [[nodiscard]] uint16_t GetMeaning() const { return m_nMeaning; }
    // Whether the language is parsed per meaning (second parser kind).
    [[nodiscard]] static bool IsSecondKind(uint16_t language);

    static constexpr int16_t LOOKUP_ERROR = 8;
    // Error details of our own.
    static constexpr int16_t DETAIL_NO_MEMORY = -1;
    static constexpr int16_t DETAIL_NO_LANGUAGE = -2;
    // The most parts one entry or meaning is read in.
    static constexpr int MAX_PARTS = 256;

private:
    void InitEntryList(const String& text);
    void TermEntryList();
    void Parse();
    void TermParser();
    void PrepareType1();
    void PrepareType2();
    void ParseMngs(uint16_t index);
    void CreaMeaningLst(const hm::RE_syn_hdr* header);
    void CreaSynonymLst(const hm::RE_syn_hdr* header, uint16_t index);

    [[nodiscard]] HMImpl& hm() const;
    // Allocates the parser record; false (result 8) when the engine can't.
    bool newParser();
    [[nodiscard]] bool useAddOn() const;
    // Text to the engine set, at most 199 characters, NUL-terminated.
    const char* toEngine(const String& text);
    // An engine text (at most 199 bytes of it) in the platform set.
    String toPlatform(const char* text);
    void errorFromList();
    // Reads the reader's further parts into the parser until the last one.
    void readParts(int parserSlot);

    static constexpr size_t TEXT_MAX = hm::RE_TEXT_SIZE - 1;

    DirEntry m_aDataDir;
    std::vector<String> m_aEntries;
    std::vector<String> m_aMeanings;
    std::vector<String> m_aSynonyms;
    String m_aLookUpWord;
    String m_aLead;
    String m_aTrail;
    LinguBase* m_pBase;
    std::unique_ptr<REImpl> m_pRE;
    std::unique_ptr<hm::RENames> m_pNames; // the open database's name buffers
    int16_t m_nResult = 0;
    int16_t m_nErrorDetail = 0;
    int16_t m_nNotFoundDetail = 0;
    int16_t m_nParsedMeaning = -1;
    uint16_t m_nEntry = 0;
    uint16_t m_nMeaning = 0;
    uint16_t m_nLanguage = 0;
    // Conversion buffer: one text of TEXT_MAX engine characters in UTF-8.
    std::array<char, 4 * hm::RE_TEXT_SIZE> m_aBuffer{};
};

} // namespace qk
