// CompiledHelpFile: header and section reading of the compiled help file.
//
// Each Read* positions the reader at its section, checks the count against
// the bytes left, and fills its output only on success (a failed read leaves
// the output empty).
#include "help/CompiledHelpFile.h"

#include "platform/tools/String.h"

#include <cstring>

namespace qk {

namespace {
// Smallest record sizes, for the count checks.
constexpr uint64_t ID_STRING_RECORD = 4 + 2;
// A keyword needs at least an empty String (2 bytes) plus its u16 id count (2 bytes).
constexpr uint64_t KEYWORD_RECORD = 2 + 2;
// The smallest switch is two empty Strings of 2 bytes each.
constexpr uint64_t SWITCH_RECORD = 2 + 2;
// The smallest URL is an empty String, which is its 2-byte count alone.
constexpr uint64_t STRING_RECORD = 2;
} // namespace

bool CompiledHelpFile::ReadHeader(CompiledHelpHeader& h)
{
    // Resetting first means a failed read leaves default fields, and nLanguage stays empty.
    h = CompiledHelpHeader();
    char magic[MAGIC_SIZE];
    // The magic is compared without regard to case, so "qkhelp" is accepted too.
    if (!m_reader.Seek(0) || !m_reader.ReadBytes(magic, MAGIC_SIZE) ||
        !String(std::string_view(magic, MAGIC_SIZE)).EqualsIgnoreCase(MAGIC))
        return false;
    // The reserved field is read only to keep the offsets that follow aligned.
    uint32_t reserved = 0;
    // The reads are not checked one by one; the single Ok() test below decides whether the header
    // was complete.
    m_reader.Read(h.nVersion);        // offset 6
    m_reader.Read(h.nTopicsOffset);   // offset 10
    m_reader.Read(h.nTitlesOffset);   // offset 14
    m_reader.Read(reserved);          // offset 18
    m_reader.Read(h.nKeywordsOffset); // offset 22
    m_reader.Read(h.nMainId);         // offset 26
    m_reader.Read(h.nTabDistance);    // offset 30
    m_reader.Read(h.aTitle);          // offset 34
    m_reader.Read(h.aCopyright);
    m_reader.Read(h.nSwitchesOffset);
    // Each later field is present only from the version that added it. For example, version 305
    // reads the mode, date, version number and upgradable flag, and stops there.
    if (h.nVersion >= 302)
        m_reader.Read(h.nHelpTreeMode);
    if (h.nVersion >= 303)
        m_reader.Read(h.nDate);
    if (h.nVersion >= 304)
        m_reader.Read(h.nVersionNumber);
    if (h.nVersion >= 305)
        m_reader.Read(h.nUpgradable);
    if (h.nVersion >= 306)
        m_reader.Read(h.nCacheOffset);
    if (h.nVersion >= 307) {
        uint16_t lang = 0;
        // nLanguage is set only when the read succeeds, so it remains empty for files older than
        // 307.
        if (m_reader.Read(lang))
            h.nLanguage = lang;
    }
    if (h.nVersion >= 308)
        m_reader.Read(h.nDynamicSwitch);
    if (h.nVersion >= 309)
        m_reader.Read(h.nURLIndexOffset);
    if (!m_reader.Ok())
        return false;
    // Section offsets must lie inside the file (0 means "none" where allowed).
    const uint64_t size = m_reader.Size();
    // An offset of 0 always passes, which keeps "none" valid. An offset equal to the size also
    // passes, and the section read there then fails its own count check.
    for (uint32_t off : {h.nTopicsOffset, h.nTitlesOffset, h.nKeywordsOffset, h.nSwitchesOffset,
                         h.nCacheOffset, h.nURLIndexOffset})
        if (off > size)
            return false;
    return true;
}

bool CompiledHelpFile::readIdStringPairs(uint32_t offset,
                                         std::vector<std::pair<uint32_t, String>>& out)
{
    // The output is cleared before anything can fail, so each failure path leaves it empty.
    out.clear();
    uint32_t n = 0;
    // The count is checked before reserve. For example, n = 1000 needs at least 6000 bytes left,
    // which stops a damaged count from allocating huge memory.
    if (!m_reader.Seek(offset) || !m_reader.Read(n) || !m_reader.CheckCount(n, ID_STRING_RECORD))
        return false;
    // Entries are collected locally and moved out only after all n are read, so a read that fails
    // part way hands back nothing.
    std::vector<std::pair<uint32_t, String>> entries;
    entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t id = 0;
        String text;
        if (!m_reader.Read(id) || !m_reader.Read(text))
            return false;
        entries.emplace_back(id, std::move(text));
    }
    out = std::move(entries);
    return true;
}

bool CompiledHelpFile::ReadTopics(uint32_t offset, std::vector<std::pair<uint32_t, String>>& topics)
{
    return readIdStringPairs(offset, topics);
}

bool CompiledHelpFile::ReadTitles(uint32_t offset, std::vector<std::pair<uint32_t, String>>& titles)
{
    return readIdStringPairs(offset, titles);
}

bool CompiledHelpFile::ReadKeywords(uint32_t offset, std::vector<CompiledKeyword>& keywords)
{
    keywords.clear();
    uint16_t n = 0;
    if (!m_reader.Seek(offset) || !m_reader.Read(n) || !m_reader.CheckCount(n, KEYWORD_RECORD))
        return false;
    std::vector<CompiledKeyword> entries;
    entries.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        CompiledKeyword kw;
        uint16_t k = 0;
        // Each id takes 4 bytes, so k = 3 needs 12 bytes left before the id list is resized.
        if (!m_reader.Read(kw.aText) || !m_reader.Read(k) || !m_reader.CheckCount(k, 4))
            return false;
        kw.aIds.resize(k);
        for (uint16_t j = 0; j < k; ++j)
            if (!m_reader.Read(kw.aIds[j]))
                return false;
        entries.push_back(std::move(kw));
    }
    keywords = std::move(entries);
    return true;
}

bool CompiledHelpFile::ReadSwitches(uint32_t offset,
                                    std::vector<std::pair<String, String>>& switches)
{
    switches.clear();
    uint16_t n = 0;
    if (!m_reader.Seek(offset) || !m_reader.Read(n) || !m_reader.CheckCount(n, SWITCH_RECORD))
        return false;
    std::vector<std::pair<String, String>> entries;
    entries.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        String name;
        String value;
        if (!m_reader.Read(name) || !m_reader.Read(value))
            return false;
        entries.emplace_back(std::move(name), std::move(value));
    }
    switches = std::move(entries);
    return true;
}

bool CompiledHelpFile::ReadDocumentCache(uint32_t offset, std::vector<String>& urls)
{
    urls.clear();
    uint16_t n = 0;
    if (!m_reader.Seek(offset) || !m_reader.Read(n) || !m_reader.CheckCount(n, STRING_RECORD))
        return false;
    std::vector<String> entries;
    entries.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        String url;
        if (!m_reader.Read(url))
            return false;
        entries.push_back(std::move(url));
    }
    urls = std::move(entries);
    return true;
}

bool CompiledHelpFile::ReadURLIndex(uint32_t offset, uint16_t count, std::vector<uint32_t>& ids)
{
    ids.clear();
    // There is no count in the file here. The caller passes it (the topics count), and it is still
    // checked at 4 bytes per id.
    if (!m_reader.Seek(offset) || !m_reader.CheckCount(count, 4))
        return false;
    std::vector<uint32_t> entries(count);
    for (uint16_t i = 0; i < count; ++i)
        if (!m_reader.Read(entries[i]))
            return false;
    ids = std::move(entries);
    return true;
}

} // namespace qk
