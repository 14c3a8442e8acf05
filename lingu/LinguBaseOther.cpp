// LinguBaseImpl, add-on modules: scanning the add-on folder, choosing a
// module with a use word, and forwarding spelling, thesaurus and hyphenation
// to the module in use. Invariants:
//   1. IMPL_OTHER_INUSE is set only while the binding holds a module whose
//      Get_Version answered ADDON_VERSION; the capability bits 0x04..0x20 are
//      clear whenever it is not set.
//   2. m_otherIndex is the chosen index while a module is in use, else 0xFFFF.
//   3. The folder is scanned once; only trusted module files are listed (see
//      OtherImpl::IsTrustedModule), in a folder writable by nobody but its
//      owner (root or this user).
#include "lingu/HyphData.h"
#include "lingu/LinguBaseImpl.h"
#include "lingu/OtherImpl.h"
#include "platform/tools/Dir.h"
#include "platform/tools/DirEntry.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {
namespace {

// The value of m_otherIndex, and of an index argument, that means no module.
constexpr uint16_t NO_MODULE = 0xFFFF;
// What the loaded module offers. Invariant 1 requires these bits to be clear whenever
// IMPL_OTHER_INUSE is.
constexpr uint8_t CAPABILITY_BITS =
    IMPL_OTHER_SPELL | IMPL_OTHER_THES | IMPL_OTHER_HYPH | IMPL_OTHER_OPTDLG;
// Bits of the use word. USE1 is stored as IMPL_OTHER_USE1 in the first flag byte, and USE2 and
// USE4 as IMPL_OTHER_USE2 and IMPL_OTHER_USE4 in the second.
constexpr uint8_t USE1 = 1;
constexpr uint8_t USE2 = 2;
constexpr uint8_t USE4 = 4;
constexpr const char* MODULE_SUFFIX = ".so";

// lstat does not follow a final link, so a link named AddOn fails S_ISDIR. The folder must be
// owned by root or the effective user and lack group and other write bits.
bool isTrustedFolder(const String& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_uid == 0 || st.st_uid == ::geteuid()) && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

} // namespace

// Marks the folder scanned before checking it, so a folder that fails is not scanned again lazily.
// A file qualifies when its name ends in ".so" and IsTrustedModule accepts it. Pairs are sorted as
// (name, file) so both lists keep matching indices: "b.so" and "a.so" become names "a", "b".
// Returns the module count.
uint16_t LinguBaseImpl::ScanOtherLingu(const DirEntry& dir)
{
    if (!m_other)
        m_other = std::make_unique<OtherImpl>();
    m_flags[0] |= IMPL_OTHER_SCANNED;
    m_otherFiles.clear();
    m_otherNames.clear();
    DirEntry folder = dir + DirEntry("AddOn");
    folder.ToAbs();
    if (!isTrustedFolder(folder.GetFull()))
        return 0;
    Dir listing(folder, WildCard("*.*"), FSYS_KIND_FILE);
    std::vector<std::pair<String, String>> modules; // name, file
    for (size_t i = 0; i < listing.Count(); ++i) {
        const String name = listing[i].GetName();
        const String file = listing[i].GetFull();
        // A size of 3 or less rejects a bare ".so", which would leave an empty name.
        if (name.size() <= 3 || !name.ends_with(MODULE_SUFFIX) || !OtherImpl::IsTrustedModule(file))
            continue;
        modules.emplace_back(name.substr(0, name.size() - 3), file);
    }
    std::sort(modules.begin(), modules.end());
    for (auto& [name, file] : modules) {
        m_otherNames.push_back(name);
        m_otherFiles.push_back(file);
    }
    return GetOtherLinguCount();
}

// Scans on first need. An index past the list gives an empty string.
String LinguBaseImpl::GetOtherLinguName(uint16_t index, const DirEntry& dir)
{
    if (!IsOtherScanned())
        ScanOtherLingu(dir);
    return index < m_otherNames.size() ? m_otherNames[index] : String();
}

// Rebuilds the use word from the three stored bits, the reverse of UseAnotherLingu's storage.
uint8_t LinguBaseImpl::GetOtherUse() const
{
    uint8_t use = 0;
    if (m_flags[0] & IMPL_OTHER_USE1)
        use |= USE1;
    if (m_flags[1] & IMPL_OTHER_USE2)
        use |= USE2;
    if (m_flags[1] & IMPL_OTHER_USE4)
        use |= USE4;
    return use;
}

// The same index with the same use word returns true without reloading. An index past the list,
// NO_MODULE included, drops a module in use: SetModuleName with an empty name unloads it, and the
// cache is flushed. Returns true only when a listed module loads. m_otherIndex keeps the index
// only while a module is in use afterwards.
bool LinguBaseImpl::ChooseAnotherLingu(uint16_t index, const DirEntry& dir, uint8_t use)
{
    if (index == m_otherIndex && use == GetOtherUse())
        return true;
    if (!IsOtherScanned() && index != NO_MODULE)
        ScanOtherLingu(dir);
    bool result = false;
    if (index < m_otherFiles.size()) {
        result = UseAnotherLingu(m_otherFiles[index], use);
    } else if (HasOtherLingu()) {
        m_flags[0] &= static_cast<uint8_t>(~(CAPABILITY_BITS | IMPL_OTHER_INUSE));
        m_other->SetModuleName(String());
        m_cache.Flush();
    }
    m_otherIndex = HasOtherLingu() ? index : NO_MODULE;
    return result;
}

// A file other than the current one replaces the module. SetModuleName unloads the old one and the
// bits are cleared. The new module is used only if it loads and reports ADDON_VERSION, and its
// Available() answer sets the capability bits. The cache is flushed when the in-use state or the
// USE1 bit changes, and then the use bits are stored.
bool LinguBaseImpl::UseAnotherLingu(const String& file, uint8_t use)
{
    if (!m_other)
        m_other = std::make_unique<OtherImpl>();
    const bool wasInUse = HasOtherLingu();
    if (file != m_other->GetModuleName()) {
        m_other->SetModuleName(file);
        m_flags[0] &= static_cast<uint8_t>(~(CAPABILITY_BITS | IMPL_OTHER_INUSE));
        if (m_other->LoadDll() && m_other->Get_Version() == ADDON_VERSION) {
            const uint8_t offers = m_other->Available();
            uint8_t bits = IMPL_OTHER_INUSE;
            if (offers & ADDON_SPELL)
                bits |= IMPL_OTHER_SPELL;
            if (offers & ADDON_THESAURUS)
                bits |= IMPL_OTHER_THES;
            if (offers & ADDON_HYPHENATION)
                bits |= IMPL_OTHER_HYPH;
            if (offers & ADDON_OPTION_DIALOG)
                bits |= IMPL_OTHER_OPTDLG;
            m_flags[0] |= bits;
        } else {
            m_other->Unload(); // not usable: keep none of its code
        }
    }
    if (!HasOtherLingu())
        m_flags[0] &= static_cast<uint8_t>(~CAPABILITY_BITS);
    if (HasOtherLingu() != wasInUse || ((use & USE1) != 0) != GetOtherUse1())
        m_cache.Flush();
    m_flags[0] = static_cast<uint8_t>((m_flags[0] & ~IMPL_OTHER_USE1) |
                                      ((use & USE1) ? IMPL_OTHER_USE1 : 0));
    m_flags[1] = static_cast<uint8_t>((m_flags[1] & ~(IMPL_OTHER_USE2 | IMPL_OTHER_USE4)) |
                                      ((use & USE2) ? IMPL_OTHER_USE2 : 0) |
                                      ((use & USE4) ? IMPL_OTHER_USE4 : 0));
    return HasOtherLingu();
}

// For another index, it chooses that module, reads its bit, then chooses the previous one back.
// This can load and unload modules and flush the cache.
bool LinguBaseImpl::HasOtherOptionDlg(uint16_t index, const DirEntry& dir)
{
    if (index == m_otherIndex || index == NO_MODULE)
        return HasOtherOptionDlgBit();
    const uint16_t previous = m_otherIndex;
    const uint8_t use = GetOtherUse();
    ChooseAnotherLingu(index, dir, use);
    const bool has = HasOtherLingu() && HasOtherOptionDlgBit();
    ChooseAnotherLingu(previous, dir, use);
    return has;
}

// Does nothing before any binding exists. The previous module is chosen again only if the choice
// changed m_otherIndex.
void LinguBaseImpl::OtherOptionDlg(void* parent, uint16_t index, const DirEntry& dir)
{
    if (!m_other)
        return;
    const uint16_t previous = m_otherIndex;
    const uint8_t use = GetOtherUse();
    if (index < NO_MODULE)
        ChooseAnotherLingu(index, dir, use);
    if (HasOtherLingu())
        m_other->OptionDlg(parent);
    if (m_otherIndex != previous)
        ChooseAnotherLingu(previous, dir, use);
}

void LinguBaseImpl::SetOtherLanguage(uint16_t language)
{
    if (HasOtherLingu())
        m_other->SetLanguage(static_cast<int16_t>(language));
}

// Returns 0 when the module accepts the word. It returns 2 otherwise, including when no module is
// in use, with suggestions appended.
uint16_t LinguBaseImpl::SpellWord(const String& word, std::vector<String>& suggestions)
{
    if (!HasOtherLingu())
        return 2;
    return m_other->SpellWord(word, suggestions) ? 0 : 2;
}

uint16_t LinguBaseImpl::SpellQuick(const String& word)
{
    return HasOtherLingu() && m_other->SpellQuick(word) ? 0 : 2;
}

// On success, synonyms of the first meaning are fetched through OtherSetEntry(0). Any failure
// leaves both lists empty.
bool LinguBaseImpl::OtherLookUp(const String& word, std::vector<String>& meanings,
                                std::vector<String>& synonyms)
{
    meanings.clear();
    if (!HasOtherLingu() || !m_other->LookUp(word, meanings)) {
        meanings.clear();
        synonyms.clear();
        return false;
    }
    OtherSetEntry(0, synonyms);
    return true;
}

void LinguBaseImpl::OtherSetEntry(uint16_t index, std::vector<String>& synonyms)
{
    synonyms.clear();
    if (HasOtherLingu() && !m_other->Synonyme(static_cast<int16_t>(index), synonyms))
        synonyms.clear();
}

bool LinguBaseImpl::OtherAddWord(void* dictionary, const String& word)
{
    return HasOtherLingu() && m_other->AddWord(dictionary, word);
}

void LinguBaseImpl::OtherFreeAlloc()
{
    if (m_other && m_other->IsLoaded())
        m_other->FreeAlloc();
}

// LastHyph answers a 1-based position with 0 for none: n of 4 gives pos 3, and 0 gives NO_MODULE.
// With an alternative spelling the position goes to m_nAlternativePos. Otherwise the alternative
// is the word itself and the position goes to m_nHyphenPos. Returns whether any position was
// found.
bool LinguBaseImpl::HyphenateWord(HyphData* record)
{
    if (!record || !HasOtherLingu())
        return false;
    String alternative;
    bool hasAlternative = false;
    const uint16_t n = m_other->LastHyph(
        record->m_aWord, static_cast<int16_t>(record->m_nLeadingMin),
        static_cast<int16_t>(record->m_nTrailingRequired), alternative, hasAlternative);
    const uint16_t pos = n == 0 ? NO_MODULE : static_cast<uint16_t>(n - 1);
    if (hasAlternative) {
        record->m_aAlternative = alternative;
        record->m_nFlags |= HYPH_ALT_AT_HYPHEN;
        record->m_nAlternativePos = pos;
        record->m_nHyphenPos = NO_MODULE;
    } else {
        record->m_aAlternative = record->m_aWord;
        record->m_nFlags &= static_cast<uint8_t>(~HYPH_ALT_AT_HYPHEN);
        record->m_nAlternativePos = NO_MODULE;
        record->m_nHyphenPos = pos;
    }
    return pos != NO_MODULE;
}

// Gives an empty string without a record or a module in use.
String LinguBaseImpl::AllHyphen(HyphData* record)
{
    if (!record || !HasOtherLingu())
        return String();
    return m_other->AllHyph(record->m_aWord, static_cast<int16_t>(record->m_nLeadingMin),
                            static_cast<int16_t>(record->m_nTrailingRequired));
}

} // namespace qk
