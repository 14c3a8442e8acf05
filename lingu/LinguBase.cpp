// LinguBase: construction, the error state and the loading of languages.
//
// A language is loaded when its engine control block exists (from its first
// successful NewLanguage until DelLanguage, FlushAllLanguages or destruction).
// Invariants:
//   1. A block stays in its position only while the engine holds it
//      initialised: a failed initialisation frees it again, so a later
//      NewLanguage retries.
//   2. The directory texts put into a block always fit their 128-byte fields
//      with the NUL; a data directory too long for them makes the language
//      unusable (SetLangError) instead of overflowing the block.
#include "lingu/LinguBase.h"

#include "lingu/LanguageTable.h"
#include "lingu/LinguBaseImpl.h"
#include "platform/tools/Assert.h"
#include "platform/tools/International.h"

#include <cstring>

namespace qk {

using namespace hm;

namespace {

// The cache sizes chosen by NewLanguage are 16384 in every case without LINGU_SMALL_CACHE. With
// LINGU_SMALL_CACHE, the application language gets 8192 and the first foreign language 4096.
constexpr uint16_t CACHE_FULL = 16384;
constexpr uint16_t CACHE_SMALL = 8192;
constexpr uint16_t CACHE_FOREIGN_SMALL = 4096;

} // namespace

LinguBase::LinguBase(const DirEntry& dataDir, const DirEntry& dicDir)
    : m_pImpl(std::make_unique<LinguBaseImpl>()), m_aDicDir(dicDir), m_aDataDir(dataDir),
      m_aAddOnBase(InstallationAddOnBase()), m_nAppLanguage(International::GetSystemLanguage())
{
}

LinguBase::~LinguBase()
{
    // Dictionaries are saved and released before any block is terminated, so their engine lists
    // end while the blocks still exist.
    SaveDics();
    m_aDicList.clear(); // each dictionary terminates its engine list
    // This covers every position. _DelLanguage returns false at once where no block was loaded.
    for (uint16_t pos = 0; pos < LANGUAGE_TABLE_SIZE; ++pos)
        _DelLanguage(pos);
}

Link LinguBase::ChgErrorLink(const Link& link)
{
    Link old = m_aErrorLink;
    m_aErrorLink = link;
    return old;
}

void LinguBase::ResetError()
{
    m_nError = 0;
    m_nErrorDetail = 0;
    // Clearing m_nLastReported lets the next SetLangError call the link again, even for the same
    // language.
    m_nLastReported = 0;
}

void LinguBase::SetLangError(uint16_t language)
{
    m_nErrorDetail = -1;
    m_nError = LINGU_ERROR;
    // The link is called only when the language differs from the last one reported, so repeated
    // errors for one language are recorded without calling again. The id travels as the pointer
    // value itself. m_nLastReported changes only when a link is set.
    if (language != m_nLastReported && m_aErrorLink.IsSet()) {
        m_aErrorLink.Call(reinterpret_cast<void*>(static_cast<uintptr_t>(language)));
        m_nLastReported = language;
    }
}

void LinguBase::SetFlags(uint8_t bits, bool on)
{
    m_nFlags = static_cast<uint8_t>(on ? m_nFlags | bits : m_nFlags & ~bits);
}

bool LinguBase::SetActualLanguage(uint16_t language)
{
    if (language == LANGUAGE_NONE) {
        m_nActualLanguage = LANGUAGE_NONE;
        return true;
    }
    // 0 stands for the system language, the same value the constructor stores as the application
    // language.
    if (language == 0)
        language = International::GetSystemLanguage();
    // An id without a row leaves the actual language and the error state unchanged.
    if (!GetHMNames(language))
        return false;
    m_nActualLanguage = language;
    // Only a successful change to a real language clears the error state; choosing 255 keeps it.
    ResetError();
    return true;
}

bool LinguBase::NewLanguage(uint16_t language)
{
    if (language == LANGUAGE_NONE)
        return true;
    // The module is told m_nActualLanguage before this call changes it, so it still receives the
    // previous language.
    if (m_pImpl->HasOtherLingu())
        m_pImpl->SetOtherLanguage(m_nActualLanguage);
    // The language of the current block: loaded already.
    if (m_pImpl->IsCurrentLanguage(language)) {
        m_nActualLanguage = language;
        return true;
    }
    const uint16_t pos = GetLanguagePos(language);
    if (pos >= LANGUAGE_TABLE_SIZE)
        return false;
    // A block already exists at this position, so the language was loaded earlier. Only the
    // current position switches, and no engine call is made.
    if (m_pImpl->GetBlock(pos)) {
        m_nActualLanguage = language;
        m_pImpl->SetCurrentPos(pos);
        return true;
    }
    const HMNames* row = GetHMNames(language);
    if (!row) {
        SetLangError(language);
        return false;
    }
    const DirEntry spl = m_aDataDir + DirEntry(row->pSplFile);
    const DirEntry hyp = m_aDataDir + DirEntry(row->pHypFile);
    // Both the spelling and the hyphenation file must exist. The thesaurus file is not checked
    // here.
    if (!spl.Exists(FSYS_KIND_FILE) || !hyp.Exists(FSYS_KIND_FILE)) {
        SetLangError(language);
        return false;
    }
    // The engine gets the folder of the spelling file, made absolute and ended with '/'.
    DirEntry dir = spl.GetPath();
    dir.ToAbs();
    String dirText = dir.GetFull();
    if (!dirText.empty() && dirText.back() != '/')
        dirText += '/';
    // The comparison uses >= because each field needs room for the NUL, so a 128-byte field holds
    // at most 127 characters.
    if (dirText.size() >= CB_DIR_SIZE || std::strlen(row->pSplFile) >= CB_SPLFILE_SIZE ||
        std::strlen(row->pHypFile) >= CB_HYPFILE_SIZE) {
        SetLangError(language);
        return false;
    }

    // Example with LINGU_SMALL_CACHE set: the application language gets 8192. The first foreign
    // language loaded gets 4096 and sets LINGU_FOREIGN_CACHE, and every later foreign language
    // gets 0 until FlushAllLanguages clears the flag.
    uint16_t cacheSize = (m_nFlags & LINGU_SMALL_CACHE) ? CACHE_SMALL : CACHE_FULL;
    if (language != m_nAppLanguage) {
        if (!(m_nFlags & LINGU_FOREIGN_CACHE)) {
            cacheSize = (m_nFlags & LINGU_SMALL_CACHE) ? CACHE_FOREIGN_SMALL : CACHE_FULL;
            m_nFlags |= LINGU_FOREIGN_CACHE;
        } else {
            cacheSize = 0;
        }
    }

    void* block = m_pImpl->NewBlock(pos);
    Put<uint32_t>(block, CB_FUNCTION, HM_FN_INIT);
    Put<uint32_t>(block, CB_ACTIVE, 1);
    Put<uint32_t>(block, CB_ONE, 1);
    // The block points at the shared user table; TurnDicOff edits slot 0 of this same table.
    Put<void*>(block, CB_USER_TABLE, m_pImpl->GetTable().data());
    // The engine code is narrowed to one byte; every code in the table is below 256.
    Put<uint8_t>(block, CB_LANGUAGE, static_cast<uint8_t>(row->nHMLanguage));
    Put<uint32_t>(block, CB_DIALECT, row->nDialect);
    Put<uint32_t>(block, CB_DIALECT2, row->nDialect);
    Put<uint16_t>(block, CB_CACHE_SIZE, cacheSize);
    QK_ASSERT(dirText.size() < CB_DIR_SIZE && std::strlen(row->pSplFile) < CB_SPLFILE_SIZE &&
                  std::strlen(row->pHypFile) < CB_HYPFILE_SIZE,
              "LinguBase::NewLanguage", "the directory texts fit their fields with the NUL (2)");
    PutText(block, CB_DATADIR, CB_DIR_SIZE, dirText.data(), dirText.size());
    PutText(block, CB_DATADIR2, CB_DIR_SIZE, dirText.data(), dirText.size());
    PutText(block, CB_SPLFILE, CB_SPLFILE_SIZE, row->pSplFile, std::strlen(row->pSplFile));
    PutText(block, CB_HYPFILE, CB_HYPFILE_SIZE, row->pHypFile, std::strlen(row->pHypFile));

    // An empty word with HM_FN_INIT initialises the engine. The answer overwrites m_nError even on
    // success.
    m_nError = m_pImpl->GetHM().ICspl("", block);
    if (m_nError == HM_ERROR) {
        // Only the low 16 bits of the engine's detail word are kept.
        m_nErrorDetail = static_cast<int16_t>(Get<uint32_t>(block, CB_DETAIL) & 0xFFFF);
        // Freeing the block means a later NewLanguage for this language runs the file checks and
        // the initialisation again, instead of taking the loaded shortcut.
        m_pImpl->FreeBlock(pos);
        QK_ASSERT(!m_pImpl->GetBlock(pos), "LinguBase::NewLanguage",
                  "a failed initialisation frees the block (1)");
        return false;
    }
    // The actual language and the current position change only on success. After a failure, the
    // previous ones stay.
    m_nActualLanguage = language;
    m_pImpl->SetCurrentPos(pos);
    return true;
}

bool LinguBase::DelLanguage(uint16_t language)
{
    return _DelLanguage(GetLanguagePos(language));
}

bool LinguBase::_DelLanguage(uint16_t position)
{
    void* block = m_pImpl->GetBlock(position);
    if (!block)
        return false;
    // The block is freed whatever the terminate call answers; only the return value reflects an
    // engine error.
    Put<uint32_t>(block, CB_FUNCTION, HM_FN_TERMINATE);
    m_nError = m_pImpl->GetHM().ICspl("", block);
    m_pImpl->FreeBlock(position);
    return m_nError != HM_ERROR;
}

void LinguBase::FlushAllLanguages()
{
    // Clearing the flag lets the next foreign language loaded get a cache again.
    m_nFlags &= static_cast<uint8_t>(~LINGU_FOREIGN_CACHE);
    for (uint16_t pos = 0; pos < LANGUAGE_TABLE_SIZE; ++pos)
        _DelLanguage(pos);
}

void LinguBase::TurnDicOff(bool off)
{
    UserListTable& table = m_pImpl->GetTable();
    if (off) {
        // Only slot 0 is saved and cleared, so a true must be followed by a false before the next
        // true. A second true would save the null already in the slot. HyphenateWord keeps this
        // pairing.
        m_pImpl->m_savedFirst = table[0];
        table[0] = nullptr;
    } else if (m_pImpl->m_savedFirst) {
        table[0] = m_pImpl->m_savedFirst;
        m_pImpl->m_savedFirst = nullptr;
    }
}

// LoadDll, InitAppSession and GetAppIO pass straight through to the engine wrapper or
// LinguBaseImpl.
bool LinguBase::LoadDll()
{
    return m_pImpl->GetHM().LoadDll();
}

void LinguBase::InitAppSession()
{
    m_pImpl->InitAppSession();
}

void* LinguBase::GetAppIO() const
{
    return m_pImpl->GetAppIO();
}

} // namespace qk
