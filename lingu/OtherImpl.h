// OtherImpl: the binding to one add-on linguistic module: its file, the
// loaded library and its twelve entry points. Every call loads the module
// first when it is not loaded; a missing function answers neutrally.
#pragma once

#include "lingu/AddOnAbi.h"
#include "platform/tools/Library.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class OtherImpl {
public:
    OtherImpl();
    OtherImpl(const OtherImpl&) = delete;
    OtherImpl& operator=(const OtherImpl&) = delete;
    ~OtherImpl();

    // A new name releases (FreeAlloc) and unloads a loaded module first.
    void SetModuleName(const String& name);
    [[nodiscard]] const String& GetModuleName() const { return m_aModuleName; }
    // Loads the module (true when loaded). The file must be a shared object
    // for this machine, owned by root or this user and writable by nobody
    // else; Get_Version must exist.
    bool LoadDll();
    void Unload();
    [[nodiscard]] bool IsLoaded() const { return m_pLibrary != nullptr; }

    int16_t Get_Version();
    uint8_t Available();
    void FreeAlloc();
    void SetLanguage(int16_t language);
    bool SpellQuick(const String& word);
    // False = wrong; `suggestions` gets the texts the module offers.
    bool SpellWord(const String& word, std::vector<String>& suggestions);
    bool AddWord(void* dictionary, const String& word);
    bool LookUp(const String& word, std::vector<String>& meanings);
    bool Synonyme(int16_t meaning, std::vector<String>& synonyms);
    // Hyphen position + 1 (0 none); `alternative` set when the module gave one.
    uint16_t LastHyph(const String& word, int16_t leadMin, int16_t trailRequired,
                      String& alternative, bool& hasAlternative);
    String AllHyph(const String& word, int16_t leadMin, int16_t trailRequired);
    void OptionDlg(void* parent);

    // Whether a file may be loaded as a module (see LoadDll).
    [[nodiscard]] static bool IsTrustedModule(const String& path);
    // Appends the texts of a module's list (ended by an empty text).
    static void AppendTexts(const char* list, std::vector<String>& out);

private:
    template <typename Fn> Fn slot(int index)
    {
        if (!m_pLibrary)
            LoadDll();
        return reinterpret_cast<Fn>(m_aSlots[static_cast<size_t>(index)]);
    }

    String m_aModuleName;
    std::unique_ptr<Library> m_pLibrary;
    std::array<void*, ADDON_SLOT_COUNT> m_aSlots{};
};

} // namespace qk
