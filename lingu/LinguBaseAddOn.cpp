// LinguBase, add-on modules: the host's calls, forwarded to LinguBaseImpl with
// the add-on base folder (never the user's dictionary folder, which anyone
// who can write there could fill with code).
#include "lingu/LinguBase.h"
#include "lingu/LinguBaseImpl.h"
#include "platform/tools/ModuleSearch.h"

namespace qk {
namespace {

// The address of a function inside this library lets ModuleSearch find the folder the library was
// loaded from.
const void* thisLibrary()
{
    return reinterpret_cast<const void*>(&thisLibrary);
}

} // namespace

DirEntry LinguBase::InstallationAddOnBase()
{
    return DirEntry(ModuleSearch::FolderOf(thisLibrary()));
}

uint16_t LinguBase::GetOtherLinguCount()
{
    // The first call scans the add-on base and answers the count found; later calls answer the
    // stored count without scanning again.
    if (!m_pImpl->IsOtherScanned())
        return m_pImpl->ScanOtherLingu(m_aAddOnBase);
    return m_pImpl->GetOtherLinguCount();
}

String LinguBase::GetOtherLinguName(uint16_t index)
{
    return m_pImpl->GetOtherLinguName(index, m_aAddOnBase);
}

bool LinguBase::ChooseAnotherLingu(uint16_t index, uint8_t use)
{
    // LINGU_SPELL_CHANGED is set before the choice, whether or not the choice succeeds.
    m_nFlags |= LINGU_SPELL_CHANGED;
    return m_pImpl->ChooseAnotherLingu(index, m_aAddOnBase, use);
}

void LinguBase::CloseOtherLingu()
{
    if (m_pImpl->HasOtherSpell())
        m_nFlags |= LINGU_SPELL_CHANGED;
    // Closing means choosing index 0xFFFF with the current use word. The spelling flag is set only
    // when a spelling module was active.
    m_pImpl->ChooseAnotherLingu(0xFFFF, m_aAddOnBase, m_pImpl->GetOtherUse());
}

bool LinguBase::HasOtherLingu() const
{
    return m_pImpl->HasOtherLingu();
}

bool LinguBase::HasOtherSpell() const
{
    return m_pImpl->HasOtherSpell();
}

bool LinguBase::HasOtherThes() const
{
    // The thesaurus and hyphenation bits count only while a module is loaded.
    return m_pImpl->HasOtherLingu() && m_pImpl->HasOtherThesBit();
}

bool LinguBase::HasOtherHyph() const
{
    return m_pImpl->HasOtherLingu() && m_pImpl->HasOtherHyphBit();
}

bool LinguBase::HasOtherOptionDlg(uint16_t index)
{
    return m_pImpl->HasOtherOptionDlg(index, m_aAddOnBase);
}

uint8_t LinguBase::GetOtherUse() const
{
    return m_pImpl->GetOtherUse();
}

uint16_t LinguBase::GetOtherIdx() const
{
    return m_pImpl->m_otherIndex;
}

void LinguBase::_OtherFreeAlloc()
{
    m_pImpl->OtherFreeAlloc();
}

void LinguBase::OtherOptionDlg(void* parent, uint16_t index)
{
    // The flag is set before the dialog runs, whatever the user does in it.
    m_nFlags |= LINGU_SPELL_CHANGED;
    m_pImpl->OtherOptionDlg(parent, index, m_aAddOnBase);
}

} // namespace qk
