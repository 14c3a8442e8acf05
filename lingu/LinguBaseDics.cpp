// LinguBase: the user dictionary list. Entries appear through ScanDics and
// NewDic and go through KillDic; a dictionary is opened on first need.
// Invariants:
//   1. The active user-list table holds the blocks of the active open
//      dictionaries, in list order, followed by nulls; at most
//      MAX_ACTIVE_DICS are active, so the table always ends in a null.
//   2. Every name joined to the dictionary directory is a plain file name:
//      names from the host are checked by NewDic, others come from listing
//      the directory.
#include "lingu/LinguBase.h"

#include "lingu/LinguBaseImpl.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Dir.h"

namespace qk {

namespace {

// Default dictionary names. CheckActiveDics compares them with lowered list names, so they must
// stay lower case.
constexpr const char* STANDARD_DIC = "standard.dic";
constexpr const char* HALVORN_DIC = "halvorn.dic";

// Rejects empty names, "." and "..", and any name holding '/' or NUL, so a name joined to the
// dictionary directory can only name a file directly inside it. For example "../x.dic" fails on
// the slash and "my.dic" passes.
bool isPlainFileName(const String& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

} // namespace

// Every method that takes an index looks it up here. An index at or past the list size gives null
// instead of reading the vector.
DicListElem* LinguBase::entry(uint16_t index) const
{
    return index < m_aDicList.size() ? m_aDicList[index].get() : nullptr;
}

const DicListElem* LinguBase::GetDic(uint16_t index) const
{
    return entry(index);
}

// Walks the whole list on each call. SetActiveDic compares the result with MAX_ACTIVE_DICS.
uint16_t LinguBase::activeCount() const
{
    uint16_t n = 0;
    for (const auto& e : m_aDicList)
        n = static_cast<uint16_t>(n + (e->IsActive() ? 1 : 0));
    return n;
}

// Finds an entry by case-insensitive name, or appends one, and returns its index. An empty name
// clears the automatic-word dictionary and returns 0. A name failing isPlainFileName sets the
// error detail to 1 and returns DIC_NONE.
uint16_t LinguBase::NewDic(const String& name, uint16_t language, uint8_t negative, uint8_t noFile,
                           uint16_t count)
{
    if (name.empty()) {
        m_pImpl->m_autoDicIndex = DIC_NONE;
        return 0;
    }
    if (!isPlainFileName(name)) {
        m_nErrorDetail = 1;
        return DIC_NONE;
    }
    // New entries store the lowered name, so "Mine.DIC" is kept and written as "mine.dic". A later
    // call with "MINE.dic" finds it and adds nothing.
    const String lower = name.Lower();
    uint16_t index = DIC_NONE;
    for (size_t i = 0; i < m_aDicList.size(); ++i) {
        if (m_aDicList[i]->GetName().Lower() == lower) {
            index = static_cast<uint16_t>(i);
            break;
        }
    }
    if (index == DIC_NONE) {
        m_aDicList.push_back(
            std::make_unique<DicListElem>(lower, language, count, negative, 0, nullptr));
        index = static_cast<uint16_t>(m_aDicList.size() - 1);
        // With noFile clear, the new dictionary is opened at once. If it reports itself modified,
        // a header file is written and the error detail records success (0) or failure (1). A name
        // already listed skips this and leaves the error detail untouched.
        if (!noFile) {
            DicListElem* e = m_aDicList.back().get();
            OpenDic(e);
            if (e->GetDictionary()->IsModified()) {
                const bool written =
                    Dictionary::WriteHeaderFile(m_aDicDir + DirEntry(lower), language, negative);
                m_nErrorDetail = written ? 0 : 1;
            }
        }
    }
    // The found or new index becomes AutoWord's target only under LINGU_AUTO_ADD.
    if (m_nFlags & LINGU_AUTO_ADD)
        m_pImpl->m_autoDicIndex = index;
    return index;
}

// Deactivates the entry, drops it, shifts the automatic-word index and deletes the file. It
// returns 0 only when the entry existed and the file deletion succeeded, and -1 otherwise.
int LinguBase::KillDic(uint16_t index)
{
    DicListElem* e = entry(index);
    if (!e)
        return -1;
    if (e->IsActive())
        RemoveDic(index);
    QK_ASSERT(!e->GetName().empty() && e->GetName().find('/') == String::npos &&
                  e->GetName() != "." && e->GetName() != "..",
              "LinguBase::KillDic", "only plain file names join the directory (2)");
    // The path is built before DeleteAndDestroy, because the name is read through e.
    const DirEntry file = m_aDicDir + DirEntry(e->GetName());
    m_aDicList.DeleteAndDestroy(index, 1);
    // Keeps the automatic index on the same dictionary. With auto at 3 and entry 1 killed, auto
    // becomes 2. Killing the auto entry itself clears the index.
    uint16_t& autoDic = m_pImpl->m_autoDicIndex;
    if (autoDic == index)
        autoDic = DIC_NONE;
    else if (autoDic != DIC_NONE && autoDic > index)
        --autoDic;
    return file.Kill() ? 0 : -1;
}

// Does nothing for an unknown or already active entry, or when MAX_ACTIVE_DICS entries are active,
// which keeps invariant 1's trailing null. A newly active negative dictionary can turn cached
// correct words wrong, so the cache is flushed. Before LINGU_DICS_INIT the entry is only marked,
// and InitializeDics opens it later.
void LinguBase::SetActiveDic(uint16_t index)
{
    DicListElem* e = entry(index);
    if (!e || e->IsActive() || activeCount() >= MAX_ACTIVE_DICS)
        return;
    e->SetActive(true);
    m_nFlags |= LINGU_SPELL_CHANGED;
    if (e->IsNegative())
        m_pImpl->FlushCache();
    if (m_nFlags & LINGU_DICS_INIT) {
        OpenDic(e);
        AddHMBuffer(e->GetDictionary());
    }
}

// The cache is flushed first, so no result that depended on this dictionary survives. An opened
// dictionary is saved and freed. The table is rebuilt only when the entry was active, since only
// active blocks sit in it.
void LinguBase::RemoveDic(uint16_t index)
{
    DicListElem* e = entry(index);
    if (!e)
        return;
    m_pImpl->FlushCache();
    if (e->GetDictionary()) {
        e->GetDictionary()->SaveDictionary();
        e->TakeDictionary().reset();
        if (e->IsActive()) {
            ReorganizeHMBuffer();
            m_nFlags |= LINGU_SPELL_CHANGED;
        }
    }
    e->SetActive(false);
}

// Opens the dictionary on demand and adds the word. The stored count is refreshed even when the
// add fails. A word added to a negative dictionary can turn a cached correct result wrong, so the
// cache is flushed; a positive dictionary only sets LINGU_WORDS_ADDED.
bool LinguBase::AddWord(uint16_t index, const String& word)
{
    DicListElem* e = entry(index);
    if (!e)
        return false;
    OpenDic(e);
    Dictionary* d = e->GetDictionary();
    const bool ok = d->AddWord(word, 1);
    if (!ok)
        m_nErrorDetail = d->GetErrorDetail();
    e->SetCount(d->GetWordCount());
    if (e->IsNegative()) {
        m_pImpl->FlushCache();
        m_nFlags |= LINGU_SPELL_CHANGED;
    } else {
        m_nFlags |= LINGU_WORDS_ADDED;
    }
    return ok;
}

// When the add-on module handles spelling, the word goes to it and index is ignored. Only a
// success flushes the cache.
bool LinguBase::AddWord(void* addOnDictionary, uint16_t index, const String& word)
{
    if (m_pImpl->HasOtherSpell()) {
        const bool ok = m_pImpl->OtherAddWord(addOnDictionary, word);
        if (ok) {
            m_pImpl->FlushCache();
            m_nFlags |= LINGU_SPELL_CHANGED;
        }
        return ok;
    }
    return AddWord(index, word);
}

// When the stored index is out of range, the first active dictionary is stored and used instead.
// With none active the word is dropped. One trailing period is removed, so "etc." is added as
// "etc".
void LinguBase::AutoWord(const String& word)
{
    uint16_t& index = m_pImpl->m_autoDicIndex;
    if (index >= m_aDicList.size()) {
        index = DIC_NONE;
        for (size_t i = 0; i < m_aDicList.size(); ++i) {
            if (m_aDicList[i]->IsActive()) {
                index = static_cast<uint16_t>(i);
                break;
            }
        }
        if (index == DIC_NONE)
            return;
    }
    String w = word;
    if (!w.empty() && w.back() == '.')
        w.pop_back();
    AddWord(index, w);
}

// Mirrors AddWord: removing a word from a positive dictionary can make a cached correct word
// wrong, so the cache is flushed. The flags are set before the deletion, whatever its result.
bool LinguBase::DelWord(uint16_t index, const String& word)
{
    DicListElem* e = entry(index);
    if (!e)
        return false;
    OpenDic(e);
    if (e->IsNegative()) {
        m_nFlags |= LINGU_WORDS_ADDED;
    } else {
        m_nFlags |= LINGU_SPELL_CHANGED;
        m_pImpl->FlushCache();
    }
    Dictionary* d = e->GetDictionary();
    const bool ok = d->DelWord(word);
    if (!ok)
        m_nErrorDetail = d->GetErrorDetail();
    e->SetCount(d->GetWordCount());
    return ok;
}

// Sets the language both in the opened dictionary and in the list entry. The dictionary is marked
// modified so that a later save writes the change.
void LinguBase::SetDicLanguage(uint16_t index, uint16_t language)
{
    DicListElem* e = entry(index);
    if (!e)
        return;
    OpenDic(e);
    m_nFlags |= LINGU_SPELL_CHANGED;
    e->GetDictionary()->SetLanguage(language);
    e->GetDictionary()->SetModified();
    e->SetLanguage(language);
}

// OpenRead, GetNextWord and CloseRead read one dictionary's words in sequence. Each opens the
// dictionary on demand, and an unknown index gives false or an empty string.
bool LinguBase::OpenRead(uint16_t index)
{
    DicListElem* e = entry(index);
    if (!e)
        return false;
    OpenDic(e);
    return e->GetDictionary()->OpenRead();
}

String LinguBase::GetNextWord(uint16_t index)
{
    DicListElem* e = entry(index);
    if (!e)
        return String();
    OpenDic(e);
    return e->GetDictionary()->GetNextWord();
}

bool LinguBase::CloseRead(uint16_t index)
{
    DicListElem* e = entry(index);
    if (!e)
        return false;
    OpenDic(e);
    return e->GetDictionary()->CloseRead();
}

// Does nothing once the entry holds a dictionary. The new dictionary gets its path in m_aDicDir,
// the negative flag as 0 or 1, the entry's language and the impl. The entry's count is then
// replaced by the dictionary's word count.
void LinguBase::OpenDic(DicListElem* e)
{
    if (e->GetDictionary())
        return;
    QK_ASSERT(!e->GetName().empty() && e->GetName().find('/') == String::npos &&
                  e->GetName() != "." && e->GetName() != "..",
              "LinguBase::OpenDic", "only plain file names join the directory (2)");
    e->SetDictionary(std::make_unique<Dictionary>(m_aDicDir + DirEntry(e->GetName()),
                                                  e->IsNegative() ? 1 : 0, e->GetLanguage(),
                                                  m_pImpl.get()));
    e->SetCount(e->GetDictionary()->GetWordCount());
}

// Puts a block at the next free slot. At MAX_ACTIVE_DICS the block is ignored, so the slot after
// the last one stays null. m_nActiveCount must match the table's filled slots, and
// ReorganizeHMBuffer resets both together.
void LinguBase::AddHMBuffer(Dictionary* dictionary)
{
    if (!dictionary || m_nActiveCount >= MAX_ACTIVE_DICS)
        return;
    m_pImpl->GetTable()[m_nActiveCount++] = dictionary->GetHMBuffer();
    QK_ASSERT(m_nActiveCount <= MAX_ACTIVE_DICS && m_pImpl->GetTable().back() == nullptr,
              "LinguBase::AddHMBuffer", "the active table always ends in a null (1)");
}

// Rebuilds the table in list order. It clears every slot, drops the saved first entry, then adds
// each active, opened dictionary, so an active entry that is not yet opened leaves no gap.
void LinguBase::ReorganizeHMBuffer()
{
    hm::UserListTable& table = m_pImpl->GetTable();
    table.fill(nullptr);
    m_pImpl->m_savedFirst = nullptr;
    m_nActiveCount = 0;
    for (const auto& e : m_aDicList) {
        if (e->IsActive() && e->GetDictionary())
            AddHMBuffer(e->GetDictionary());
    }
}

// Rescans the directory and returns false at once if any entry is active. Otherwise it activates
// standard.dic when listed. If not, it activates halvorn.dic when listed, then creates and
// activates a new standard.dic. The result is true only when that new standard.dic was made and
// halvorn.dic was absent.
bool LinguBase::CheckActiveDics()
{
    ScanDics();
    uint16_t standard = DIC_NONE, halvorn = DIC_NONE;
    for (size_t i = 0; i < m_aDicList.size(); ++i) {
        if (m_aDicList[i]->IsActive())
            return false;
        const String lower = m_aDicList[i]->GetName().Lower();
        if (lower == STANDARD_DIC)
            standard = static_cast<uint16_t>(i);
        else if (lower == HALVORN_DIC)
            halvorn = static_cast<uint16_t>(i);
    }
    if (standard != DIC_NONE) {
        SetActiveDic(standard);
        return false;
    }
    if (halvorn != DIC_NONE)
        SetActiveDic(halvorn);
    const uint16_t index = NewDic(String(STANDARD_DIC), LANGUAGE_NONE, 0, 0, 0);
    if (m_nErrorDetail != 0 || index == DIC_NONE) {
        m_aDicList.DeleteAndDestroy(index, 1);
        return false;
    }
    SetActiveDic(index);
    return halvorn == DIC_NONE;
}

// Runs once. It picks active dictionaries, opens each active one, then builds the table. Setting
// LINGU_DICS_INIT makes later SetActiveDic calls open and add the dictionary at once.
void LinguBase::InitializeDics()
{
    if (m_nFlags & LINGU_DICS_INIT)
        return;
    CheckActiveDics();
    for (const auto& e : m_aDicList) {
        if (e->IsActive())
            OpenDic(e.get());
    }
    ReorganizeHMBuffer();
    m_nFlags |= LINGU_DICS_INIT;
}

// Adds each directory file not yet listed, comparing names case-insensitively. A file that
// Dictionary::CheckFile accepts keeps the language and negative flag it reports. Any other file is
// kept by the text after its first dot: "x.dcn" as negative, "x.dcp" as positive, both with no
// language. Unlike NewDic, the name is stored as listed, and the count starts at 0.
void LinguBase::ScanDics()
{
    const Dir dir(m_aDicDir, WildCard("*.*"), FSYS_KIND_FILE, FSYS_SORT_NAME);
    for (size_t i = 0; i < dir.Count(); ++i) {
        const String name = dir[i].GetName();
        uint16_t language = LANGUAGE_NONE;
        uint8_t negative = 0;
        if (!Dictionary::CheckFile(dir[i], language, negative)) {
            const size_t dot = name.find('.');
            const String ext =
                dot == std::string::npos ? String() : String(name.substr(dot + 1)).Lower();
            if (ext == "dcn")
                negative = 1;
            else if (ext != "dcp")
                continue;
            language = LANGUAGE_NONE;
        }
        const String lower = name.Lower();
        bool known = false;
        for (const auto& e : m_aDicList)
            known = known || e->GetName().Lower() == lower;
        if (!known)
            m_aDicList.push_back(
                std::make_unique<DicListElem>(name, language, 0, negative, 0, nullptr));
    }
}

// Saves only dictionaries already opened. It returns the list size, not the number saved.
uint16_t LinguBase::SaveDics()
{
    for (const auto& e : m_aDicList) {
        if (Dictionary* d = e->GetDictionary())
            d->SaveDictionary();
    }
    return static_cast<uint16_t>(m_aDicList.size());
}

} // namespace qk
