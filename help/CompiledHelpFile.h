// CompiledHelpFile: the reader of the compiled help file ("QkHelp").
//
// Byte order little-endian; a String is a u16 byte count followed by the
// text in cp1252 (converted to UTF-8 on reading). All offsets are absolute.
//
// Header:
//   OFFSET  SIZE    DESCRIPTION
//   0       6       magic "QkHelp" (no length, no terminator; any letter case)
//   6       4       format version (309 written; a higher one reads as 309)
//   10      4       topics section offset
//   14      4       titles section offset
//   18      4       reserved (0)
//   22      4       keywords section offset
//   26      4       main topic id (0: none)
//   30      4       default tab distance (not used on reading)
//   34      String  title
//   then    String  copyright
//   then    4       switches section offset
//   then, each only when the version is at least the one given:
//     302   2       help-tree mode (0, 1, 2)
//     303   4       compile date (yyyymmdd)
//     304   2       version number of the document
//     305   1       upgradable (0/1)
//     306   4       document cache section offset (0: none)
//     307   2       language id
//     308   1       dynamic program switch (bit 0)
//     309   4       URL index offset (0: none)
//
// Sections:
//   topics     u32 n; n x (u32 id, String URL relative to the file's folder)
//   titles     u32 n; n x (u32 id, String title)
//   keywords   u16 n; n x (String keyword, u16 k, k x u32 id)
//   switches   u16 n; n x (String name, String value)
//   doc cache  u16 n; n x String URL relative to the folder
//   URL index  one u32 id per topic (count = topics count), in URL order
//
// Example (version 301, no sections filled):
//   51 6B 48 65 6C 70  2D 01 00 00  ...offsets...  02 00 48 69  00 00  ...
//   "QkHelp"           301                         "Hi"         ""
//
// Every count is checked against the bytes left in the file; a damaged file
// fails the read instead of allocating or reading past its end.
#pragma once

#include "platform/tools/BinaryReader.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qk {

struct CompiledHelpHeader {
    uint32_t nVersion = 0;
    uint32_t nTopicsOffset = 0;
    uint32_t nTitlesOffset = 0;
    uint32_t nKeywordsOffset = 0;
    uint32_t nMainId = 0;
    uint32_t nTabDistance = 0;
    String aTitle;
    String aCopyright;
    uint32_t nSwitchesOffset = 0;
    uint16_t nHelpTreeMode = 0;
    uint32_t nDate = 0;
    uint16_t nVersionNumber = 0;
    uint8_t nUpgradable = 0;
    uint32_t nCacheOffset = 0;
    std::optional<uint16_t> nLanguage; // absent before version 307
    uint8_t nDynamicSwitch = 0;
    uint32_t nURLIndexOffset = 0;
};

struct CompiledKeyword {
    String aText;
    std::vector<uint32_t> aIds;
};

class CompiledHelpFile {
public:
    static constexpr char MAGIC[] = "QkHelp";
    static constexpr size_t MAGIC_SIZE = 6;
    static constexpr uint32_t CURRENT_VERSION = 309;

    // `stream` is borrowed and read from its start on; `size` its data size.
    CompiledHelpFile(QkStream& stream, uint64_t size) : m_reader(stream, size) {}

    // Magic and header; false for a damaged header or a wrong magic.
    bool ReadHeader(CompiledHelpHeader& header);
    bool ReadTopics(uint32_t offset, std::vector<std::pair<uint32_t, String>>& topics);
    bool ReadTitles(uint32_t offset, std::vector<std::pair<uint32_t, String>>& titles);
    bool ReadKeywords(uint32_t offset, std::vector<CompiledKeyword>& keywords);
    bool ReadSwitches(uint32_t offset, std::vector<std::pair<String, String>>& switches);
    bool ReadDocumentCache(uint32_t offset, std::vector<String>& urls);
    bool ReadURLIndex(uint32_t offset, uint16_t count, std::vector<uint32_t>& ids);

private:
    bool readIdStringPairs(uint32_t offset, std::vector<std::pair<uint32_t, String>>& out);

    BinaryReader m_reader;
};

} // namespace qk
