// Thesaurus: the look-up steps over the reference engine. Invariants:
//   1. A parser exists only beside an entry list and reader of the same
//      look-up; TermParser runs before TermEntryList, and both before TermDB,
//      so no record outlives the database it was made for.
//   2. An index into the entries or a header's meanings is checked against
//      their count before it is read; a bad one is an error result.
//   3. The part loops end on the last-part marker, on an error result or
//      after MAX_PARTS parts, whichever comes first.
//   4. Texts crossing to the engine are at most 199 characters; texts coming
//      back are read up to 199 bytes; the database's names must fit their
//      128-byte buffers or the language fails.
#include "lingu/Thesaurus.h"

#include "lingu/HMImpl.h"
#include "lingu/HMTools.h"
#include "lingu/LanguageTable.h"
#include "lingu/LinguBase.h"
#include "lingu/LinguBaseImpl.h"

#include <cstring>

namespace qk {

using namespace hm;

namespace {

// IsSecondKind looks these values up; for them, parsing goes through PrepareType2 and ParseMngs,
// and TermParser closes the entries kind.
constexpr uint16_t SECOND_KIND[] = {3081, 2057, 1033, 1035};
// Like RE_DETAIL_NOT_FOUND, this not-found detail makes LookUp answer false without parsing; other
// not-found details still go on to Parse.
constexpr int16_t NOT_FOUND_OTHER = -350;
// InitEntryList uses mode 3 for an RE_DB_KIND_MODE3 database and mode 1 for any other.
constexpr uint16_t LIST_MODE_1 = 1;
constexpr uint16_t LIST_MODE_3 = 3;

} // namespace

// Without a base, the result is LOOKUP_ERROR and nothing is opened; every method checks m_pBase
// before it uses hm().
Thesaurus::Thesaurus(LinguBase* base)
    : m_pBase(base), m_pRE(std::make_unique<REImpl>()),
      m_nLanguage(base ? base->GetActualLanguage() : LANGUAGE_NONE)
{
    if (!m_pBase) {
        m_nResult = LOOKUP_ERROR;
        return;
    }
    // The data directory is set before OpenDB, which builds the database's names from it.
    m_aDataDir = m_pBase->GetDataDir();
    m_pBase->InitAppSession();
    OpenDB(m_nLanguage);
}

Thesaurus::~Thesaurus()
{
    if (!m_pBase)
        return;
    // The order keeps invariant 1: the parser, reader and entry list go before TermDB frees the
    // database they belong to.
    EndLookUp();
    m_aEntries.clear();
    m_aMeanings.clear();
    m_aSynonyms.clear();
    TermDB();
}

bool Thesaurus::IsSecondKind(uint16_t language)
{
    for (uint16_t l : SECOND_KIND) {
        if (l == language)
            return true;
    }
    return false;
}

// Callers must have a base; each one checks m_pBase first or runs only after such a check.
HMImpl& Thesaurus::hm() const
{
    return m_pBase->GetImpl()->GetHM();
}

bool Thesaurus::useAddOn() const
{
    return m_pBase && m_pBase->GetImpl()->HasOtherThes();
}

const char* Thesaurus::toEngine(const String& text)
{
    // len counts the bytes of at most the first TEXT_MAX characters, so a cut text never ends
    // inside a character.
    const size_t len = CharOffset(text, TEXT_MAX);
    if (!hm().SLfchcnv(text.data(), static_cast<uint16_t>(len), m_aBuffer.data(), HM_TO_ENGINE,
                       RE_TEXT_SIZE)) {
        // If conversion fails, the raw bytes are copied, at most TEXT_MAX of them, and terminated.
        // Either way the answer lives in m_aBuffer and is overwritten by the next toEngine or
        // toPlatform call.
        const size_t n = std::min(len, TEXT_MAX);
        std::memcpy(m_aBuffer.data(), text.data(), n);
        m_aBuffer[n] = '\0';
    }
    return m_aBuffer.data();
}

String Thesaurus::toPlatform(const char* text)
{
    if (!text)
        return String();
    // A null text gives an empty String. A text with no terminator within TEXT_MAX bytes is cut at
    // TEXT_MAX bytes.
    size_t len = strnlen(text, TEXT_MAX);
    // Engine texts are UTF-8: a longer one is cut before a whole character.
    if (len == TEXT_MAX) {
        // If the byte at the cut is a continuation byte (10xxxxxx), len steps back until the cut
        // falls before that character's lead byte.
        while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80)
            --len;
    }
    // The zero-filled local copy gives the conversion a bounded input. If conversion fails, that
    // copy is returned unconverted.
    std::array<char, RE_TEXT_SIZE> copy{};
    std::memcpy(copy.data(), text, len);
    if (!hm().SLfchcnv(copy.data(), static_cast<uint16_t>(len), m_aBuffer.data(), HM_TO_PLATFORM,
                       static_cast<uint16_t>(m_aBuffer.size())))
        return String(copy.data(), len);
    return String(m_aBuffer.data());
}

void Thesaurus::OpenDB(uint16_t language)
{
    if (!m_pBase)
        return;
    LinguBaseImpl& impl = *m_pBase->GetImpl();
    void** db = reinterpret_cast<void**>(&m_pRE->pDatabase);
    // The database record is first allocated through REmemory, then filled and opened through
    // RECall. A failed allocation leaves the pointer null and reports DETAIL_NO_MEMORY.
    m_nResult = hm().REmemory(db, impl.GetAppIO(), RE_CLASS_DATABASE, RE_OP_OPEN);
    if (m_nResult == LOOKUP_ERROR || !m_pRE->pDatabase) {
        m_pRE->pDatabase = nullptr;
        m_nResult = LOOKUP_ERROR;
        m_nErrorDetail = DETAIL_NO_MEMORY;
        return;
    }
    const HMNames* row = GetHMNames(language);
    DirEntry dir = m_aDataDir;
    dir.ToAbs();
    String dirText = dir.GetFull();
    // The directory text is made to end in '/'. Rejecting sizes of RE_NAME_SIZE or more leaves at
    // least one byte of each name buffer after the copied text.
    if (!dirText.empty() && dirText.back() != '/')
        dirText += '/';
    // A directory or file name too long for its buffer fails the language.
    if (!row || dirText.size() >= RE_NAME_SIZE || std::strlen(row->pTheFile) >= RE_NAME_SIZE) {
        m_nResult = LOOKUP_ERROR;
        m_nErrorDetail = DETAIL_NO_LANGUAGE;
        return;
    }
    m_pNames = std::make_unique<RENames>();
    std::memcpy(m_pNames->aDir, dirText.data(), dirText.size());
    std::memcpy(m_pNames->aFile, row->pTheFile, std::strlen(row->pTheFile));
    REDatabase& d = *m_pRE->pDatabase;
    d.pNames = m_pNames.get();
    d.nDialect = row->nDialect;
    d.nLanguage = static_cast<uint8_t>(row->nHMLanguage);
    // The names record must outlive the open database, which points at it; TermDB frees it only
    // after the close.
    m_nResult = hm().RECall(HM_SLOT_REDB, &d, RE_KIND_APP, RE_OP_OPEN);
    if (m_nResult == LOOKUP_ERROR)
        m_nErrorDetail = d.pStatus ? d.pStatus->nError : DETAIL_NO_MEMORY;
}

void Thesaurus::TermDB()
{
    if (!m_pBase || !m_pRE->pDatabase)
        return;
    // A failed close is recorded with the status error when there is one. The record is still
    // freed and the pointer nulled, so a second TermDB returns at once.
    if (hm().RECall(HM_SLOT_REDB, m_pRE->pDatabase, RE_KIND_APP, RE_OP_CLOSE) == LOOKUP_ERROR) {
        m_nResult = LOOKUP_ERROR;
        m_nErrorDetail = m_pRE->pDatabase->pStatus ? m_pRE->pDatabase->pStatus->nError : 0;
    }
    hm().REmemory(reinterpret_cast<void**>(&m_pRE->pDatabase), nullptr, RE_CLASS_DATABASE,
                  RE_OP_CLOSE);
    m_pRE->pDatabase = nullptr;
    m_pNames.reset();
}

void Thesaurus::SetLanguage(uint16_t language)
{
    if (!m_pBase)
        return;
    m_nLanguage = language;
    // The look-up records go before the database (invariant 1). The result and detail are cleared
    // so an earlier error cannot hide the outcome of the new OpenDB.
    EndLookUp();
    TermDB();
    m_nResult = 0;
    m_nErrorDetail = 0;
    OpenDB(language);
    if (m_nResult == LOOKUP_ERROR)
        m_pBase->SetLangError(language);
    LinguBaseImpl& impl = *m_pBase->GetImpl();
    // The add-on's language is set whether or not the engine database opened.
    if (impl.HasOtherThes())
        impl.SetOtherLanguage(language);
}

bool Thesaurus::LookUp(const String& word)
{
    if (!m_pBase)
        return false;
    const String core = CustomStrip(word, m_aLead, m_aTrail);
    // The look-up word is the stripped core up to its first '*', or the whole core when there is
    // none; "house*" gives "house". The add-on gets the unstripped word instead.
    m_aLookUpWord = core.substr(0, core.find('*'));
    if (useAddOn())
        return m_pBase->GetImpl()->OtherLookUp(word, m_aEntries, m_aSynonyms);
    m_nResult = 0;
    m_nErrorDetail = 0;
    m_nNotFoundDetail = 0;
    // The previous look-up's parser goes before its entry list and reader (invariant 1).
    TermParser();
    TermEntryList();
    if (m_nResult == LOOKUP_ERROR || !m_pRE->pDatabase) {
        m_nResult = LOOKUP_ERROR;
        return false;
    }
    InitEntryList(m_aLookUpWord);
    if (m_nResult == LOOKUP_ERROR) {
        errorFromList();
        return false;
    }
    // A not-found answer with RE_DETAIL_NOT_FOUND or NOT_FOUND_OTHER ends the look-up with false;
    // any other not-found detail still goes to Parse.
    if (m_nResult == RE_NOT_FOUND) {
        const REEntryList* list = m_pRE->pList;
        if (!list || !list->pStatus)
            return false;
        m_nNotFoundDetail = list->pStatus->nNotFound;
        if (m_nNotFoundDetail == RE_DETAIL_NOT_FOUND || m_nNotFoundDetail == NOT_FOUND_OTHER)
            return false;
    }
    Parse();
    return m_nResult != LOOKUP_ERROR;
}

void Thesaurus::errorFromList()
{
    if (m_pRE->pList && m_pRE->pList->pStatus)
        m_nErrorDetail = m_pRE->pList->pStatus->nError;
}

void Thesaurus::InitEntryList(const String& text)
{
    void* db = m_pRE->pDatabase;
    // The entry list and reader are both allocated before either is checked. A failure of either
    // is reported as DETAIL_NO_MEMORY.
    const int16_t listResult =
        hm().REmemory(reinterpret_cast<void**>(&m_pRE->pList), db, RE_CLASS_LIST, RE_OP_OPEN);
    const int16_t readerResult =
        hm().REmemory(reinterpret_cast<void**>(&m_pRE->pReader), db, RE_CLASS_READER, RE_OP_OPEN);
    if (listResult == LOOKUP_ERROR || readerResult == LOOKUP_ERROR || !m_pRE->pList ||
        !m_pRE->pReader) {
        m_nResult = LOOKUP_ERROR;
        m_nErrorDetail = DETAIL_NO_MEMORY;
        return;
    }
    REEntryList& list = *m_pRE->pList;
    const char* engineText = toEngine(text);
    // The engine text is copied, at most TEXT_MAX bytes, and terminated; a list without a text
    // buffer gets no text.
    if (list.pText) {
        const size_t n = strnlen(engineText, TEXT_MAX);
        std::memcpy(list.pText, engineText, n);
        list.pText[n] = '\0';
    }
    list.nValue = m_pRE->pDatabase->nValue;
    list.nZero = 0;
    list.nMode = m_pRE->pDatabase->nKind == RE_DB_KIND_MODE3 ? LIST_MODE_3 : LIST_MODE_1;
    // A new look-up starts with its first entry; SetEntry changes the index later.
    m_nEntry = 0;
    m_nResult = hm().RECall(HM_SLOT_REENTLST, &list, RE_KIND_LIST, RE_OP_OPEN);
    // Only a found answer fills the entry texts. Otherwise the list status supplies both the error
    // and the not-found detail.
    if (m_nResult != LOOKUP_ERROR && m_nResult != RE_NOT_FOUND) {
        for (int16_t i = 0; i < list.nCount && list.pEntries; ++i)
            m_aEntries.push_back(toPlatform(list.pEntries[i].pText));
    } else if (list.pStatus) {
        m_nErrorDetail = list.pStatus->nError;
        m_nNotFoundDetail = list.pStatus->nNotFound;
    }
}

void Thesaurus::TermEntryList()
{
    m_aEntries.clear();
    void* db = m_pRE->pDatabase;
    // The reader is freed before the list. Both pointers are nulled even when they were never
    // allocated, so a repeated call does nothing.
    if (m_pRE->pReader)
        hm().REmemory(reinterpret_cast<void**>(&m_pRE->pReader), db, RE_CLASS_READER, RE_OP_CLOSE);
    if (m_pRE->pList)
        hm().REmemory(reinterpret_cast<void**>(&m_pRE->pList), db, RE_CLASS_LIST, RE_OP_CLOSE);
    m_pRE->pReader = nullptr;
    m_pRE->pList = nullptr;
}

void Thesaurus::Parse()
{
    const REEntryList* list = m_pRE->pList;
    // Invariant 2: the current entry index must be below the list's count before any parser is
    // made for it.
    if (!list || !m_pRE->pReader || m_nEntry >= list->nCount || !list->pEntries) {
        m_nResult = LOOKUP_ERROR;
        return;
    }
    if (IsSecondKind(m_nLanguage))
        PrepareType2();
    else
        PrepareType1();
    const REPart* part = m_pRE->pReader->pPart;
    const RE_syn_hdr* header = m_pRE->pParser ? m_pRE->pParser->pHeader : nullptr;
    // The lookup result is the low 16 bits of the status of the last part read. A missing part, or
    // no header from the parser, is an error.
    m_nResult = part ? static_cast<int16_t>(part->nStatus & 0xFFFF) : LOOKUP_ERROR;
    if (m_nResult == LOOKUP_ERROR || !header) {
        m_nResult = LOOKUP_ERROR;
        errorFromList();
        return;
    }
    CreaMeaningLst(header);
    // The synonyms shown first are those of the meaning the header names in nFirst.
    CreaSynonymLst(header, header->nFirst);
}

void Thesaurus::readParts(int parserSlot)
{
    REReader& reader = *m_pRE->pReader;
    REParser& parser = *m_pRE->pParser;
    // Each step reads the next part, then hands it to the parser with nLast set when that part
    // carries the last-part marker. An error stops the loop without setting m_nResult, so Parse
    // learns of it from the part's status.
    for (int n = 0; n < MAX_PARTS && reader.pPart && reader.pPart->nMarker != RE_LAST_PART; ++n) {
        if (hm().RECall(HM_SLOT_REENTRY, &reader, RE_KIND_PART, RE_OP_NEXT) == LOOKUP_ERROR)
            return;
        parser.pPart = reader.pPart;
        parser.nLast = reader.pPart && reader.pPart->nMarker == RE_LAST_PART ? 1 : 0;
        if (hm().RECall(parserSlot, &parser, RE_KIND_PART, RE_OP_NEXT) == LOOKUP_ERROR)
            return;
    }
}

bool Thesaurus::newParser()
{
    if (hm().REmemory(reinterpret_cast<void**>(&m_pRE->pParser), m_pRE->pDatabase, RE_CLASS_PARSER,
                      RE_OP_OPEN) == LOOKUP_ERROR ||
        !m_pRE->pParser) {
        m_pRE->pParser = nullptr;
        m_nResult = LOOKUP_ERROR;
        m_nErrorDetail = DETAIL_NO_MEMORY;
        return false;
    }
    return true;
}

void Thesaurus::PrepareType1()
{
    REDatabase* db = m_pRE->pDatabase;
    // A failed parser allocation has already set LOOKUP_ERROR and DETAIL_NO_MEMORY; Parse then
    // finds no header and keeps the error.
    if (!newParser())
        return;
    REParser& parser = *m_pRE->pParser;
    REReader& reader = *m_pRE->pReader;
    // The reader is keyed by the current entry; the first part opened here goes to the parser
    // before readParts fetches the rest.
    const REEntry& entry = m_pRE->pList->pEntries[m_nEntry];
    parser.pEntries = &entry;
    reader.nKey = entry.nKey;
    reader.nValue = db->nValue;
    reader.nZero = 0;
    if (hm().RECall(HM_SLOT_REENTRY, &reader, RE_KIND_PART, RE_OP_OPEN) == LOOKUP_ERROR) {
        m_nResult = LOOKUP_ERROR;
        errorFromList();
        return;
    }
    parser.pDatabase = db;
    parser.nValue = m_pRE->pList->nParseValue;
    parser.pPart = reader.pPart;
    parser.nLast = reader.pPart && reader.pPart->nMarker == RE_LAST_PART ? 1 : 0;
    hm().RECall(HM_SLOT_REETPAR1, &parser, RE_KIND_PART, RE_OP_OPEN);
    readParts(HM_SLOT_REETPAR1);
}

void Thesaurus::PrepareType2()
{
    REDatabase* db = m_pRE->pDatabase;
    if (!newParser())
        return;
    REParser& parser = *m_pRE->pParser;
    parser.pDatabase = db;
    parser.nValue = m_pRE->pList->nParseValue;
    parser.pEntries = m_pRE->pList->pEntries;
    parser.nCount = m_pRE->pList->nCount;
    hm().RECall(HM_SLOT_REETPAR2, &parser, RE_KIND_ENTRIES, RE_OP_OPEN);
    // For these languages the current entry index is passed to ParseMngs as the meaning to parse.
    ParseMngs(m_nEntry);
}

void Thesaurus::ParseMngs(uint16_t index)
{
    REParser* parser = m_pRE->pParser;
    REReader* reader = m_pRE->pReader;
    if (!parser || !reader || !parser->pHeader || index >= parser->pHeader->nCount ||
        !parser->pHeader->ppMeanings) {
        m_nResult = LOOKUP_ERROR;
        return;
    }
    reader->nKey = parser->pHeader->ppMeanings[index]->nKey;
    reader->nValue = m_pRE->pDatabase->nValue;
    reader->nZero = 0;
    // A meaning parsed before is closed first. m_nParsedMeaning is -1 when none is open, so
    // nothing is closed twice.
    if (m_nParsedMeaning != -1) {
        parser->nMeaning = static_cast<uint16_t>(m_nParsedMeaning);
        if (hm().RECall(HM_SLOT_REETPAR2, parser, RE_KIND_PART, RE_OP_CLOSE) == LOOKUP_ERROR) {
            m_nResult = LOOKUP_ERROR;
            return;
        }
    }
    if (hm().RECall(HM_SLOT_REENTRY, reader, RE_KIND_PART, RE_OP_OPEN) == LOOKUP_ERROR) {
        // After a failed open no meaning is open, so the next call must not close one.
        m_nParsedMeaning = -1;
        return; // the part's status tells the caller
    }
    parser->pPart = reader->pPart;
    parser->nMeaning = index;
    parser->nLast = reader->pPart && reader->pPart->nMarker == RE_LAST_PART ? 1 : 0;
    hm().RECall(HM_SLOT_REETPAR2, parser, RE_KIND_PART, RE_OP_OPEN);
    readParts(HM_SLOT_REETPAR2);
    m_nParsedMeaning = static_cast<int16_t>(index);
}

void Thesaurus::TermParser()
{
    m_aMeanings.clear();
    m_aSynonyms.clear();
    if (m_pRE->pParser) {
        REParser& parser = *m_pRE->pParser;
        // A header shows the parser was opened; it is closed with the same kind that opened it,
        // for the language kind.
        if (parser.pHeader) {
            if (IsSecondKind(m_nLanguage))
                hm().RECall(HM_SLOT_REETPAR2, &parser, RE_KIND_ENTRIES, RE_OP_CLOSE);
            else
                hm().RECall(HM_SLOT_REETPAR1, &parser, RE_KIND_PART, RE_OP_CLOSE);
        }
        hm().REmemory(reinterpret_cast<void**>(&m_pRE->pParser), m_pRE->pDatabase, RE_CLASS_PARSER,
                      RE_OP_CLOSE);
        m_pRE->pParser = nullptr;
    }
    // The parser is gone, so no parsed meaning remains to be closed by ParseMngs.
    m_nParsedMeaning = -1;
}

void Thesaurus::CreaMeaningLst(const RE_syn_hdr* header)
{
    if (m_nResult == LOOKUP_ERROR || !header)
        return;
    m_aMeanings.clear();
    // Meanings are rebuilt from the header in the header's order; no meaning array gives an empty
    // list.
    for (uint16_t i = 0; i < header->nCount && header->ppMeanings; ++i)
        m_aMeanings.push_back(toPlatform(header->ppMeanings[i]->pText));
}

void Thesaurus::CreaSynonymLst(const RE_syn_hdr* header, uint16_t index)
{
    m_aSynonyms.clear();
    // A bad index leaves the synonym list empty (invariant 2).
    if (!header || index >= header->nCount || !header->ppMeanings)
        return;
    const REMeaning& meaning = *header->ppMeanings[index];
    for (uint16_t i = 0; i < meaning.nCount && meaning.ppSynonyms; ++i) {
        const RESynonym& syn = *meaning.ppSynonyms[i];
        String text = toPlatform(syn.pText);
        if (syn.pLabel) {
            const String label = toPlatform(syn.pLabel);
            // A label starting with '*' is appended as it is ("big" and "*x" give "big*x"); any
            // other label goes in parentheses ("big (x)"), and an empty one gives "big ()".
            if (!label.empty() && label[0] == '*')
                text += label;
            else
                text += " (" + label + ")";
        }
        m_aSynonyms.push_back(std::move(text));
    }
}

void Thesaurus::SetEntry(uint16_t index)
{
    if (!m_pBase)
        return;
    if (useAddOn()) {
        // The add-on gets the index through the same call as SetMeaning.
        m_pBase->GetImpl()->OtherSetEntry(index, m_aSynonyms);
        return;
    }
    m_nEntry = index;
    // The old parser is closed before the chosen entry is parsed from the beginning.
    TermParser();
    Parse();
}

void Thesaurus::SetMeaning(uint16_t index)
{
    if (!m_pBase)
        return;
    if (useAddOn()) {
        m_pBase->GetImpl()->OtherSetEntry(index, m_aSynonyms);
        return;
    }
    m_nMeaning = index;
    // For second-kind languages the chosen meaning's parts are parsed first; for the others the
    // header already holds every meaning.
    if (IsSecondKind(m_nLanguage))
        ParseMngs(index);
    const RE_syn_hdr* header = m_pRE->pParser ? m_pRE->pParser->pHeader : nullptr;
    CreaSynonymLst(header, index);
}

void Thesaurus::EndLookUp()
{
    if (!m_pBase)
        return;
    // The parser goes before the entry list and reader, as invariant 1 requires.
    TermParser();
    TermEntryList();
}

void Thesaurus::ResetError()
{
    if (m_pBase)
        m_pBase->ResetError();
}

Link Thesaurus::ChgErrorLink(const Link& link)
{
    // Without a base, the answer is a default Link.
    return m_pBase ? m_pBase->ChgErrorLink(link) : Link();
}

} // namespace qk
