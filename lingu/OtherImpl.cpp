// OtherImpl: the module file is checked before the loader sees it, since
// loading runs the module's code: a regular file (no link), an ELF shared
// object of this machine's class, byte order and architecture, owned by root
// or this user and not writable by group or others. Invariant: m_pLibrary is
// null exactly when every slot is null.
#include "lingu/OtherImpl.h"

#include <bit>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {
namespace {

// The most texts read from one list and the longest text, so that a module
// that forgets the closing empty text cannot make us read on for ever.
constexpr size_t MAX_TEXTS = 1024;
// Every text read is cut at this many characters, so a missing NUL cannot make a read run past it.
constexpr size_t MAX_TEXT = 4096;

#if defined(__x86_64__)
// The expected e_machine. On other architectures EM_NONE turns that comparison off.
constexpr uint16_t THIS_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t THIS_MACHINE = EM_AARCH64;
#else
constexpr uint16_t THIS_MACHINE = EM_NONE;
#endif

// Reads the 64-bit ELF header at offset 0, and a short read fails. It requires the magic, 64-bit
// class, native byte order and ET_DYN type.
bool isElfForThisMachine(int fd)
{
    Elf64_Ehdr h{};
    if (::pread(fd, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h))
        return false;
    const bool little = std::endian::native == std::endian::little;
    return std::memcmp(h.e_ident, ELFMAG, SELFMAG) == 0 && h.e_ident[EI_CLASS] == ELFCLASS64 &&
           h.e_ident[EI_DATA] == (little ? ELFDATA2LSB : ELFDATA2MSB) && h.e_type == ET_DYN &&
           (THIS_MACHINE == EM_NONE || h.e_machine == THIS_MACHINE);
}

} // namespace

OtherImpl::OtherImpl() = default;

OtherImpl::~OtherImpl()
{
    Unload();
}

// A different name first frees the module's allocations and unloads it. The new module is loaded
// only later, by LoadDll.
void OtherImpl::SetModuleName(const String& name)
{
    if (name == m_aModuleName)
        return;
    if (m_pLibrary) {
        FreeAlloc();
        Unload();
    }
    m_aModuleName = name;
}

// Only absolute paths pass. O_NOFOLLOW fails on a final link, and the checks use fstat on the
// opened descriptor. The file must be regular, owned by root or the effective user, not group- or
// other-writable, and ELF for this machine.
bool OtherImpl::IsTrustedModule(const String& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    (st.st_uid == 0 || st.st_uid == ::geteuid()) &&
                    !(st.st_mode & (S_IWGRP | S_IWOTH)) && isElfForThisMachine(fd);
    ::close(fd);
    return ok;
}

// Returns true if already loaded. The slots are cleared first, so every failure leaves them null
// and m_pLibrary empty. A library without the version entry is dropped. Otherwise every slot is
// looked up by name, a missing entry staying null, and the library moves into m_pLibrary.
bool OtherImpl::LoadDll()
{
    if (m_pLibrary)
        return true;
    m_aSlots.fill(nullptr);
    if (!IsTrustedModule(m_aModuleName))
        return false;
    auto lib = std::make_unique<Library>();
    if (!lib->Load(m_aModuleName))
        return false;
    void* version = lib->GetFunction(ADDON_SLOT_NAMES[ADDON_GET_VERSION]);
    if (!version)
        return false; // the library unloads as `lib` goes
    for (int i = 0; i < ADDON_SLOT_COUNT; ++i)
        m_aSlots[static_cast<size_t>(i)] = lib->GetFunction(ADDON_SLOT_NAMES[i]);
    m_pLibrary = std::move(lib);
    return true;
}

void OtherImpl::Unload()
{
    m_aSlots.fill(nullptr);
    m_pLibrary.reset();
}

// Reads NUL-terminated texts in a row until an empty one, at most MAX_TEXTS of them: "ab\0c\0\0"
// yields "ab" and "c". A text reaching MAX_TEXT is kept cut and ends the reading.
void OtherImpl::AppendTexts(const char* list, std::vector<String>& out)
{
    if (!list)
        return;
    for (size_t n = 0; n < MAX_TEXTS && *list; ++n) {
        const size_t len = strnlen(list, MAX_TEXT);
        out.emplace_back(list, len);
        if (len == MAX_TEXT)
            return; // no NUL where one must be: stop reading
        list += len + 1;
    }
}

// A missing slot gives a neutral answer: version 0 here, no offers in Available.
int16_t OtherImpl::Get_Version()
{
    auto fn = slot<AddOnGetVersionFn>(ADDON_GET_VERSION);
    return fn ? fn() : 0;
}

uint8_t OtherImpl::Available()
{
    auto fn = slot<AddOnAvailableFn>(ADDON_AVAILABLE);
    return fn ? fn() : 0;
}

void OtherImpl::FreeAlloc()
{
    if (auto fn = slot<AddOnFreeAllocFn>(ADDON_FREE_ALLOC))
        fn();
}

void OtherImpl::SetLanguage(int16_t language)
{
    if (auto fn = slot<AddOnSetLanguageFn>(ADDON_SET_LANGUAGE))
        fn(language);
}

bool OtherImpl::SpellQuick(const String& word)
{
    auto fn = slot<AddOnSpellQuickFn>(ADDON_SPELL_QUICK);
    return fn && fn(word.c_str()) != 0;
}

// Returns true, with no suggestions, when the module answers nonzero. On zero it appends the
// suggestion list and returns false.
bool OtherImpl::SpellWord(const String& word, std::vector<String>& suggestions)
{
    auto fn = slot<AddOnSpellWordFn>(ADDON_SPELL_WORD);
    if (!fn)
        return false;
    char* list = nullptr;
    if (fn(word.c_str(), &list) != 0)
        return true;
    AppendTexts(list, suggestions);
    return false;
}

// Only a return of 1 counts as success.
bool OtherImpl::AddWord(void* dictionary, const String& word)
{
    auto fn = slot<AddOnAddWordFn>(ADDON_ADD_WORD);
    return fn && fn(dictionary, word.c_str()) == 1;
}

bool OtherImpl::LookUp(const String& word, std::vector<String>& meanings)
{
    auto fn = slot<AddOnLookUpFn>(ADDON_LOOK_UP);
    char* list = nullptr;
    if (!fn || fn(word.c_str(), &list) != 1)
        return false;
    AppendTexts(list, meanings);
    return true;
}

bool OtherImpl::Synonyme(int16_t meaning, std::vector<String>& synonyms)
{
    auto fn = slot<AddOnSynonymeFn>(ADDON_SYNONYME);
    char* list = nullptr;
    if (!fn || fn(meaning, &list) != 1)
        return false;
    AppendTexts(list, synonyms);
    return true;
}

// The count is passed through unchanged. A non-null alternative is copied, up to MAX_TEXT
// characters.
uint16_t OtherImpl::LastHyph(const String& word, int16_t leadMin, int16_t trailRequired,
                             String& alternative, bool& hasAlternative)
{
    hasAlternative = false;
    auto fn = slot<AddOnLastHyphFn>(ADDON_LAST_HYPH);
    if (!fn)
        return 0;
    char* alt = nullptr;
    const uint16_t n = fn(word.c_str(), leadMin, trailRequired, &alt);
    if (alt) {
        alternative.assign(alt, strnlen(alt, MAX_TEXT));
        hasAlternative = true;
    }
    return n;
}

// The entry's return value is ignored; only the text it sets is used.
String OtherImpl::AllHyph(const String& word, int16_t leadMin, int16_t trailRequired)
{
    auto fn = slot<AddOnAllHyphFn>(ADDON_ALL_HYPH);
    if (!fn)
        return String();
    char* text = nullptr;
    fn(word.c_str(), leadMin, trailRequired, &text);
    return text ? String(text, strnlen(text, MAX_TEXT)) : String();
}

void OtherImpl::OptionDlg(void* parent)
{
    if (auto fn = slot<AddOnOptionDlgFn>(ADDON_OPTION_DLG))
        fn(parent);
}

} // namespace qk
