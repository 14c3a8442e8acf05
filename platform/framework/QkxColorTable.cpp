// QkxColorTable: the palette file reader and writer and the built-in table.
// Invariant: the table is never empty after construction (a folder without a
// usable file gives the built-in colours).
#include "platform/framework/QkxColorTable.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace qk {

namespace {

// Thirty colours; some share a value (Blue and Navy, Brown and Olive, Grey and Grey 50%), so
// GetIndex by colour finds the earlier name.
constexpr struct {
    const char* name;
    uint32_t rgb;
} BUILTIN[] = {
    {"Black", 0x000000},      {"Blue", 0x000080},          {"Green", 0x008000},
    {"Cyan", 0x008080},       {"Red", 0x800000},           {"Magenta", 0x800080},
    {"Brown", 0x808000},      {"Grey", 0x808080},          {"Light grey", 0xC0C0C0},
    {"Light blue", 0x0000FF}, {"Light green", 0x00FF00},   {"Light cyan", 0x00FFFF},
    {"Light red", 0xFF0000},  {"Light magenta", 0xFF00FF}, {"Yellow", 0xFFFF00},
    {"White", 0xFFFFFF},      {"Grey 10%", 0xE6E6E6},      {"Grey 20%", 0xCCCCCC},
    {"Grey 30%", 0xB3B3B3},   {"Grey 40%", 0x999999},      {"Grey 50%", 0x808080},
    {"Grey 60%", 0x666666},   {"Grey 70%", 0x4D4D4D},      {"Grey 80%", 0x333333},
    {"Grey 90%", 0x1C1C1C},   {"Orange", 0xFF8000},        {"Sky blue", 0x87CEEB},
    {"Pink", 0xFFC0CB},       {"Olive", 0x808000},         {"Navy", 0x000080},
};

// One colour channel at the start of `s`; advances past it and its blanks.
bool TakeChannel(std::string_view& s, uint8_t& out)
{
    s = Trim(s, WHITESPACE);
    unsigned v = 0;
    // Decimal only; "300" is refused by the range check and "x" by the error code, so the caller
    // skips the whole line.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || v > 255 || end == s.data())
        return false;
    out = uint8_t(v);
    // Leaves `s` at the next channel or, after blue, at the name.
    s.remove_prefix(size_t(end - s.data()));
    return true;
}

} // namespace

QkxColorTable::QkxColorTable()
{
    SetBuiltin();
}

QkxColorTable::QkxColorTable(const String& folder)
{
    std::ifstream in(folder + "/" + FILE_NAME, std::ios::binary);
    // One byte more than the limit is requested so that an oversized file shows up as a read of
    // MAX_FILE_SIZE + 1 bytes.
    std::string text(MAX_FILE_SIZE + 1, '\0');
    if (in) {
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(size_t(in.gcount()));
        // A file of exactly 1 MiB is parsed; one byte more, or text Read refuses, gives the
        // built-in table instead.
        if (text.size() <= MAX_FILE_SIZE && Read(text)) {
            m_fromFile = true;
            return;
        }
    }
    SetBuiltin();
}

void QkxColorTable::SetBuiltin()
{
    m_entries.clear();
    for (const auto& e : BUILTIN)
        m_entries.push_back({String(e.name), Color(e.rgb)});
}

bool QkxColorTable::Read(std::string_view text)
{
    std::vector<QkxColorEntry> entries;
    bool first = true;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is still taken in full.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Only the first line decides whether this is a palette at all; anything but "GIMP
        // Palette" there fails without touching the table.
        if (first) {
            if (Trim(line, WHITESPACE) != "GIMP Palette")
                return false;
            first = false;
            continue;
        }
        line = Trim(line, WHITESPACE);
        // Any line containing ':' counts as a "Key: value" header and is skipped.
        if (line.empty() || line.front() == '#' || line.find(':') != std::string_view::npos)
            continue;
        uint8_t r = 0, g = 0, b = 0;
        if (!TakeChannel(line, r) || !TakeChannel(line, g) || !TakeChannel(line, b))
            continue;
        // Lines past the limit are still parsed but no longer stored.
        if (entries.size() < MAX_ENTRIES)
            entries.push_back({String(Trim(line, WHITESPACE)), Color(r, g, b)});
    }
    // Empty text never reaches the header check and is refused here.
    if (first)
        return false;
    // The table is replaced only on success, so a refused text leaves the old entries.
    m_entries = std::move(entries);
    return true;
}

String QkxColorTable::Write() const
{
    String out("GIMP Palette\nName: Standard\nColumns: 8\n#\n");
    char buf[32];
    for (const QkxColorEntry& e : m_entries) {
        // Channels are right-aligned in three columns, then a tab and the name, matching the
        // format Read expects.
        std::snprintf(buf, sizeof buf, "%3u %3u %3u\t", unsigned(e.color.GetRed()),
                      unsigned(e.color.GetGreen()), unsigned(e.color.GetBlue()));
        out += buf;
        out += e.name;
        out += '\n';
    }
    return out;
}

const QkxColorEntry* QkxColorTable::Get(size_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

long QkxColorTable::GetIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.EqualsIgnoreCase(name))
            return long(i);
    return -1;
}

long QkxColorTable::GetIndex(Color c) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].color == c)
            return long(i);
    return -1;
}

void QkxColorTable::Insert(QkxColorEntry entry, size_t index)
{
    // Indexes past the end, including the default SIZE_MAX, append.
    if (index > m_entries.size())
        index = m_entries.size();
    m_entries.insert(m_entries.begin() + long(index), std::move(entry));
}

bool QkxColorTable::Remove(size_t index)
{
    if (index >= m_entries.size())
        return false;
    m_entries.erase(m_entries.begin() + long(index));
    return true;
}

} // namespace qk
