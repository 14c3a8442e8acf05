// ReferenceEngine: each record is one of the structs of HmAbi.h, allocated
// by Memory and freed there by its class; what the engine keeps beside a
// record hangs off its engine-owned pointer and goes with it. Invariants:
//   1. A database's key table maps key k (from 1) to an entry word and, for
//      a meaning key, the meaning's index; it is emptied by each new entry
//      list, so keys never outlive the look-up that made them.
//   2. Every text a record points at lives in the engine data of that record
//      (or of the header that holds it) until the record is freed.
//   3. A reader's part is always marked RE_LAST_PART.
#include "platform/hm364/ReferenceEngine.h"

#include "platform/hm364/HmAbi.h"
#include "platform/hm364/LanguageData.h"
#include "platform/hm364/SpellDictionary.h"
#include "platform/hm364/ThesDictionary.h"
#include "platform/tools/Assert.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qk::hm {
namespace {

constexpr size_t MAX_KEYS = 4096;  // keys of one look-up
constexpr size_t MAX_ENTRIES = 16; // entries of one look-up
constexpr uint16_t DB_KIND = 1;    // lists in mode 1
constexpr uint16_t DB_VALUE = 1;
constexpr uint32_t LIST_PARSE_VALUE = 1;

using Meanings = std::vector<ThesDictionary::Meaning>;

// Engine state of one opened database, hung off REDatabase::pEngine. It is replaced by a
// successful reopen and deleted on database close or when the record is freed.
struct DbState {
    std::shared_ptr<ThesDictionary> thes;
    std::shared_ptr<SpellDictionary> spell; // for stems; null without spelling data
    // A key's target: `meaning` is -1 for every meaning of `word`, else an index into what the
    // thesaurus's Lookup(word) answers.
    struct Key {
        std::string word;
        int meaning; // -1: the whole entry
    };
    // ParseMeanings holds a Key* from FindKey while AddKey appends. push_back on a deque keeps
    // references to existing elements valid, where a vector could reallocate under that pointer.
    std::deque<Key> keys; // a deque: keys found stay valid while more are added

    // Keys are 1-based: the first key added after a clear is 1, the second 2. The answer 0 means
    // the table already holds MAX_KEYS keys, and callers treat it as full.
    uint32_t AddKey(const std::string& word, int meaning)
    {
        if (keys.size() >= MAX_KEYS)
            return 0;
        keys.push_back({word, meaning});
        QK_ASSERT(keys.size() <= MAX_KEYS, "ReferenceEngine",
                  "keys of one look-up are bounded (1)");
        return static_cast<uint32_t>(keys.size());
    }
    // Key k lives at keys[k - 1], so key 0 and keys past the table's size find nothing.
    const Key* FindKey(uint32_t key) const
    {
        return key >= 1 && key <= keys.size() ? &keys[key - 1] : nullptr;
    }
};

// The entries point at the c_str() of texts. The deque keeps those pointers valid as more texts
// are appended.
struct ListData {
    std::deque<std::string> texts;
    std::vector<REEntry> entries;
};

// part.pEngine is set to &meanings by Entry, and both parsers cast a part's pEngine back to
// Meanings. A part given to them must therefore come from a reader.
struct ReaderData {
    REPart part{};
    Meanings meanings;
};

// A header and everything it points at.
struct HeaderData {
    RE_syn_hdr header{};
    std::deque<std::string> texts;
    std::vector<REMeaning> meanings;
    // The header hands out arrays of pointers, so these vectors hold the pointed-at objects and
    // the pointer arrays separately.
    std::vector<REMeaning*> meaningPtrs;
    std::vector<std::vector<RESynonym>> synonyms;
    std::vector<std::vector<RESynonym*>> synonymPtrs;

    // A deque, not a vector, so earlier returned pointers survive later Keep calls.
    const char* Keep(const std::string& s) { return texts.emplace_back(s).c_str(); }

    // Fixes the meaning array; synonyms may be set per meaning afterwards.
    void SetMeanings(const std::vector<std::pair<std::string, uint32_t>>& list)
    {
        // resize may move the meanings, so the pointer array is rebuilt afterwards. Each meaning
        // starts with no synonyms (count 0, null) until SetSynonyms fills it.
        meanings.resize(list.size());
        synonyms.resize(list.size());
        synonymPtrs.resize(list.size());
        meaningPtrs.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            meanings[i] = REMeaning{Keep(list[i].first), list[i].second, 0, nullptr};
            meaningPtrs.push_back(&meanings[i]);
        }
        header.nCount = static_cast<uint16_t>(meanings.size());
        header.nFirst = 0;
        header.ppMeanings = meaningPtrs.empty() ? nullptr : meaningPtrs.data();
    }

    // `index` must be below the count SetMeanings set. The pointer array is built only after all
    // synonyms are pushed, because pushing can reallocate `syns`. A synonym without a label gets a
    // null label.
    void SetSynonyms(size_t index, const std::vector<ThesDictionary::Synonym>& list)
    {
        std::vector<RESynonym>& syns = synonyms[index];
        syns.clear();
        for (const ThesDictionary::Synonym& s : list)
            syns.push_back({Keep(s.text), s.hasLabel ? Keep(s.label) : nullptr});
        synonymPtrs[index].clear();
        for (RESynonym& s : syns)
            synonymPtrs[index].push_back(&s);
        meanings[index].nCount = static_cast<uint16_t>(syns.size());
        meanings[index].ppSynonyms = syns.empty() ? nullptr : synonymPtrs[index].data();
    }
};

// Null when there is no owner, or when the database record was allocated but not yet opened
// (pEngine still null).
DbState* dbOf(void* owner)
{
    auto* db = static_cast<REDatabase*>(owner);
    return db ? static_cast<DbState*>(db->pEngine) : nullptr;
}

// Records the detail in the record's status and answers HM_ERROR, so callers can write `return
// fail(...)`.
int16_t fail(REStatus& status, int16_t detail)
{
    status.nError = detail;
    return HM_ERROR;
}

// Hands the new record to the caller's handle field. This always succeeds.
template <typename Record> int16_t allocate(void** handleField, Record* record)
{
    *handleField = record;
    return HM_OK;
}

// Frees the engine data first, through the pointer the record keeps, then the record itself. An
// unknown class frees nothing.
void freeRecord(void* record, uint16_t recordClass)
{
    switch (recordClass) {
    case RE_CLASS_SESSION: delete static_cast<RESession*>(record); break;
    case RE_CLASS_DATABASE: {
        auto* db = static_cast<REDatabase*>(record);
        delete static_cast<DbState*>(db->pEngine);
        delete db;
        break;
    }
    case RE_CLASS_LIST: {
        auto* list = static_cast<REEntryList*>(record);
        delete static_cast<ListData*>(list->pEngineData);
        delete list;
        break;
    }
    case RE_CLASS_READER: {
        auto* reader = static_cast<REReader*>(record);
        delete static_cast<ReaderData*>(reader->pEngineData);
        delete reader;
        break;
    }
    case RE_CLASS_PARSER: {
        auto* parser = static_cast<REParser*>(record);
        delete static_cast<HeaderData*>(parser->pEngine);
        delete parser;
        break;
    }
    default: break;
    }
}

// pStatus is pointed at the record's own status first, so even the early failures below are
// visible through it.
int16_t openDatabase(REDatabase& db)
{
    db.pStatus = &db.aStatus;
    if (!db.pNames)
        return fail(db.aStatus, HM_ERR_BAD_CALL);
    // The names are fixed arrays, and strnlen caps each at RE_NAME_SIZE, so a name without a NUL
    // ends at the array's end.
    const std::string dir(db.pNames->aDir, strnlen(db.pNames->aDir, RE_NAME_SIZE));
    const std::string file(db.pNames->aFile, strnlen(db.pNames->aFile, RE_NAME_SIZE));
    DataError err{};
    const std::optional<std::string> base =
        FindDictionary(dir, file, DataKind::Thes, db.nLanguage, db.nDialect, err);
    if (!base)
        return fail(db.aStatus, static_cast<int16_t>(err.detail));
    std::string why;
    auto state = std::make_unique<DbState>();
    state->thes = ThesDictionary::Open(*base, why);
    if (!state->thes)
        return fail(db.aStatus, HM_ERR_NO_DATA);
    // Stems come from the language's spelling data beside it, when there is one.
    const std::string suffix = "_the.dat";
    // A name that is exactly "_the.dat" has no stem to swap and is skipped.
    if (file.size() > suffix.size() && file.ends_with(suffix)) {
        const std::string spl = file.substr(0, file.size() - suffix.size()) + "_spl.dat";
        DataError ignored{};
        if (auto spell =
                FindDictionary(dir, spl, DataKind::Spell, db.nLanguage, db.nDialect, ignored))
            state->spell = SpellDictionary::Open(*spell, why);
    }
    // Old state goes only once the new one is complete, so a failed reopen keeps the database as
    // it was.
    delete static_cast<DbState*>(db.pEngine);
    db.pEngine = state.release();
    db.nKind = DB_KIND;
    db.nValue = DB_VALUE;
    return HM_OK;
}

// These meanings get key 0. The per-meaning keys come only from ParseMeanings.
void addHeaderMeanings(HeaderData& h, const Meanings& meanings, bool withSynonyms)
{
    std::vector<std::pair<std::string, uint32_t>> list;
    for (const auto& m : meanings)
        list.emplace_back(m.text, 0);
    h.SetMeanings(list);
    if (withSynonyms) {
        for (size_t i = 0; i < meanings.size(); ++i)
            h.SetSynonyms(i, meanings[i].synonyms);
    }
}

} // namespace

int16_t ReferenceEngine::Memory(void** handleField, void* owner, uint16_t recordClass,
                                uint16_t operation)
{
    // A close frees the record and nulls the field, and is a no-op on an empty field. Operations
    // other than open and close are refused.
    if (!handleField)
        return HM_ERROR;
    if (operation == RE_OP_CLOSE) {
        if (*handleField)
            freeRecord(*handleField, recordClass);
        *handleField = nullptr;
        return HM_OK;
    }
    if (operation != RE_OP_OPEN)
        return HM_ERROR;
    *handleField = nullptr;
    switch (recordClass) {
    case RE_CLASS_SESSION: return allocate(handleField, new RESession{});
    case RE_CLASS_DATABASE: {
        auto* db = new REDatabase{};
        db->pStatus = &db->aStatus;
        return allocate(handleField, db);
    }
    // Lists, readers and parsers need an opened database as owner. Lists and readers keep it in
    // pEngine, and dbOf finds it there later.
    case RE_CLASS_LIST: {
        if (!dbOf(owner))
            return HM_ERROR;
        auto* list = new REEntryList{};
        list->pText = list->aText;
        list->pStatus = &list->aStatus;
        list->pEngine = owner;
        return allocate(handleField, list);
    }
    case RE_CLASS_READER: {
        if (!dbOf(owner))
            return HM_ERROR;
        auto* reader = new REReader{};
        reader->pEngine = owner;
        return allocate(handleField, reader);
    }
    case RE_CLASS_PARSER: {
        if (!dbOf(owner))
            return HM_ERROR;
        return allocate(handleField, new REParser{});
    }
    default: return HM_ERROR;
    }
}

int16_t ReferenceEngine::App(void* session, uint16_t, uint16_t operation)
{
    auto* s = static_cast<RESession*>(session);
    if (!s)
        return HM_ERROR;
    // Any operation other than open marks the session closed.
    s->nOpen = operation == RE_OP_OPEN ? 1 : 0;
    return HM_OK;
}

int16_t ReferenceEngine::Database(void* database, uint16_t, uint16_t operation)
{
    auto* db = static_cast<REDatabase*>(database);
    if (!db)
        return HM_ERROR;
    if (operation == RE_OP_OPEN)
        return openDatabase(*db);
    if (operation == RE_OP_CLOSE) {
        delete static_cast<DbState*>(db->pEngine);
        db->pEngine = nullptr;
        return HM_OK;
    }
    return fail(db->aStatus, HM_ERR_BAD_CALL);
}

int16_t ReferenceEngine::EntryList(void* record, uint16_t, uint16_t operation)
{
    auto* list = static_cast<REEntryList*>(record);
    if (!list)
        return HM_ERROR;
    DbState* db = dbOf(list->pEngine);
    // Only an open is served. Any other operation, or a database that is not open, fails with
    // HM_ERR_NOT_INIT.
    if (!db || operation != RE_OP_OPEN)
        return fail(list->aStatus, HM_ERR_NOT_INIT);
    delete static_cast<ListData*>(list->pEngineData);
    auto* data = new ListData;
    list->pEngineData = data;
    list->nCount = 0;
    list->pEntries = nullptr;
    // Each new entry list empties the key table (invariant 1). Keys handed out by an earlier list,
    // including meaning keys, stop resolving.
    db->keys.clear();

    const std::string word(list->aText, strnlen(list->aText, RE_TEXT_SIZE));
    // For "Haus" the candidates are "Haus" and "haus", then each Hunspell stem and its lower case.
    // Duplicates such as a word already in lower case are dropped by the `seen` check.
    std::vector<std::string> candidates{word, EngineLower(word)};
    if (db->spell) {
        for (const std::string& s : db->spell->Stem(word)) {
            candidates.push_back(s);
            candidates.push_back(EngineLower(s)); // thesauri index nouns in lower case too
        }
    }
    for (const std::string& c : candidates) {
        if (data->entries.size() >= MAX_ENTRIES)
            break;
        bool seen = false;
        for (const std::string& t : data->texts)
            seen = seen || t == c;
        // Only candidates the thesaurus has entries for become list entries.
        if (seen || db->thes->Lookup(c).empty())
            continue;
        const uint32_t key = db->AddKey(c, -1);
        // A full key table ends the list with the entries found so far.
        if (key == 0)
            break;
        data->entries.push_back({key, data->texts.emplace_back(c).c_str()});
    }
    list->nParseValue = LIST_PARSE_VALUE;
    // nParseValue is set even when nothing is found, and the list is then left with no entries
    // (count 0).
    if (data->entries.empty()) {
        list->aStatus.nNotFound = RE_DETAIL_NOT_FOUND;
        return RE_NOT_FOUND;
    }
    list->nCount = static_cast<int16_t>(data->entries.size());
    list->pEntries = data->entries.data();
    return HM_OK;
}

int16_t ReferenceEngine::Entry(void* record, uint16_t, uint16_t operation)
{
    auto* reader = static_cast<REReader*>(record);
    if (!reader)
        return HM_ERROR;
    if (!reader->pEngineData)
        reader->pEngineData = new ReaderData;
    auto* data = static_cast<ReaderData*>(reader->pEngineData);
    reader->pPart = &data->part;
    // The part is reset to a failed last part before any check, so a caller's part loop ends on
    // failure too. HM_ERROR is stored in the unsigned status, which the parsers compare by its low
    // 16 bits.
    data->part = REPart{static_cast<uint32_t>(HM_ERROR), RE_LAST_PART, &data->meanings};
    data->meanings.clear();
    DbState* db = dbOf(reader->pEngine);
    const DbState::Key* key = db ? db->FindKey(reader->nKey) : nullptr;
    // An entry is one part: there is nothing after it.
    if (!key || operation != RE_OP_OPEN)
        return HM_ERROR;
    Meanings all = db->thes->Lookup(key->word);
    // A whole-entry key reads every meaning. A meaning key reads only that one. An index past what
    // Lookup now answers leaves the list empty, so the read fails.
    if (key->meaning < 0) {
        data->meanings = std::move(all);
    } else if (static_cast<size_t>(key->meaning) < all.size()) {
        data->meanings.push_back(std::move(all[static_cast<size_t>(key->meaning)]));
    }
    if (data->meanings.empty())
        return HM_ERROR;
    data->part.nStatus = 0;
    QK_ASSERT(reader->pPart == &data->part && data->part.nMarker == RE_LAST_PART,
              "ReferenceEngine::Entry", "a reader's part is always the last (3)");
    return HM_OK;
}

int16_t ReferenceEngine::ParseEntry(void* record, uint16_t, uint16_t operation)
{
    auto* parser = static_cast<REParser*>(record);
    if (!parser)
        return HM_ERROR;
    auto* header = static_cast<HeaderData*>(parser->pEngine);
    // Close frees the header and its texts, and any pointer taken from the header dies with it.
    if (operation == RE_OP_CLOSE) {
        delete header;
        parser->pEngine = nullptr;
        parser->pHeader = nullptr;
        return HM_OK;
    }
    // NEXT produces nothing new: there is one header per part. It only tells whether one is in
    // place.
    if (operation == RE_OP_NEXT)
        return parser->pHeader ? HM_OK : HM_ERROR;
    if (!parser->pPart || (parser->pPart->nStatus & 0xFFFF) == static_cast<uint16_t>(HM_ERROR))
        return HM_ERROR;
    // Each open replaces the previous header, so pointers into the old one become invalid.
    delete header;
    header = new HeaderData;
    parser->pEngine = header;
    addHeaderMeanings(*header, *static_cast<const Meanings*>(parser->pPart->pEngine), true);
    parser->pHeader = &header->header;
    return HM_OK;
}

int16_t ReferenceEngine::ParseMeanings(void* record, uint16_t kind, uint16_t operation)
{
    auto* parser = static_cast<REParser*>(record);
    if (!parser)
        return HM_ERROR;
    auto* header = static_cast<HeaderData*>(parser->pEngine);
    // For the entries kind every operation first drops the current header; a close stops there.
    if (kind == RE_KIND_ENTRIES) {
        delete header;
        parser->pEngine = nullptr;
        parser->pHeader = nullptr;
        if (operation == RE_OP_CLOSE)
            return HM_OK;
        DbState* db = dbOf(parser->pDatabase);
        if (!db || !parser->pEntries || parser->nCount <= 0)
            return HM_ERROR;
        header = new HeaderData;
        parser->pEngine = header;
        std::vector<std::pair<std::string, uint32_t>> list;
        // Each meaning gets a fresh meaning key in the database's table. Reading that key with
        // Entry later yields just that meaning, which the part branch below relies on. Entries
        // whose keys no longer resolve are skipped. For example, two entries with 3 and 2 meanings
        // give 5 meanings and 5 new keys.
        for (int16_t e = 0; e < parser->nCount; ++e) {
            const DbState::Key* key = db->FindKey(parser->pEntries[e].nKey);
            if (!key)
                continue;
            const Meanings meanings = db->thes->Lookup(key->word);
            // The cap keeps the list within the uint16_t meaning count of the header. A full key
            // table gives a meaning key 0.
            for (size_t m = 0; m < meanings.size() && list.size() < UINT16_MAX; ++m)
                list.emplace_back(meanings[m].text, db->AddKey(key->word, static_cast<int>(m)));
        }
        header->SetMeanings(list);
        parser->pHeader = &header->header;
        return HM_OK;
    }
    // One meaning's part.
    if (!header)
        return HM_ERROR;
    // Operations other than open leave the header unchanged and succeed.
    if (operation != RE_OP_OPEN)
        return HM_OK;
    if (!parser->pPart || (parser->pPart->nStatus & 0xFFFF) == static_cast<uint16_t>(HM_ERROR) ||
        parser->nMeaning >= header->header.nCount)
        return HM_ERROR;
    const auto& meanings = *static_cast<const Meanings*>(parser->pPart->pEngine);
    if (meanings.empty())
        return HM_ERROR;
    // The part is expected to come from reading the meaning's own key, which holds that single
    // meaning, so its first meaning supplies the synonyms.
    header->SetSynonyms(parser->nMeaning, meanings.front().synonyms);
    header->header.nFirst = parser->nMeaning;
    return HM_OK;
}

} // namespace qk::hm
