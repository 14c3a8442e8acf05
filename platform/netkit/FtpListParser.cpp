// FtpListParser: FTP listings into file entries.
//
// MLSD lines are "fact=value;fact=value; name" (RFC 3659); LIST lines are
// read in the UNIX "ls -l" form that nearly every server gives:
//   perms links owner group size month day time-or-year name[ -> target]
//
// Numbers from the server are range-checked; a size beyond 32 bits reads as
// 0xFFFFFFFF, never wrapped.
//
// Invariants:
//  1. Every entry handed out has a name that stays inside the listed folder
//     (IsSafeName): the names come from outside and become paths.
#include "platform/netkit/FtpListParser.h"

#include "platform/tools/Assert.h"

#include <cstdlib>
#include <string_view>

namespace qk::netkit {

namespace {

// Reads a decimal field. Empty text or any non-digit gives 0, so "-1" or "12a" read as 0. The
// check after each digit caps the value: "4294967296" gives UINT32_MAX. Since n is at most
// UINT32_MAX before each step, n * 10 + 9 always fits in 64 bits.
uint32_t ClampedNumber(std::string_view text)
{
    uint64_t n = 0;
    if (text.empty())
        return 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        if (n > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(n);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // ASCII compare that ignores case by setting bit 0x20 on both sides, which folds 'A'-'Z' onto
    // 'a'-'z'; the texts it is compared with here are lowercase literals.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// "Jan" or "JAN" gives 1 and "Dec" gives 12; anything else in that column gives 0.
uint32_t MonthNumber(std::string_view m)
{
    static const char* const MONTHS[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    for (uint32_t i = 0; i < 12; ++i)
        if (EqualsNoCase(m, MONTHS[i]))
            return i + 1;
    return 0;
}

// "rwxr-x---" into 0750.
uint32_t ModeBits(std::string_view perms)
{
    // Each character other than '-' among the first nine sets bit 8 - i, so 's' and 't' count as
    // set just as 'x' does. A shorter text leaves the missing low bits clear.
    uint32_t mode = 0;
    for (size_t i = 0; i < 9 && i < perms.size(); ++i)
        if (perms[i] != '-')
            mode |= 1u << (8 - i);
    return mode;
}

} // namespace

// Bytes 0x80 and up pass, so UTF-8 names are kept; backslash and DEL are refused along with '/'
// and the controls.
bool FtpListParser::IsSafeName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    return true;
}

std::optional<INetFileInfo> FtpListParser::ParseMlsd(const std::string& line)
{
    // The facts end at the first blank, and everything after it, blanks included, is the name. A
    // line with no blank, such as an empty one, is no entry.
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    INetFileInfo info;
    info.name = line.substr(space + 1);
    std::string_view facts(line.data(), space);
    // Facts are split at ';', and pieces without '=' (like the empty one after a trailing ';') are
    // skipped. A fact given twice keeps its last value.
    while (!facts.empty()) {
        const size_t semi = facts.find(';');
        const std::string_view fact = facts.substr(0, semi);
        facts = semi == std::string_view::npos ? std::string_view() : facts.substr(semi + 1);
        const size_t eq = fact.find('='); // the first: "type=OS.unix=symlink" keeps its value
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = fact.substr(0, eq);
        const std::string_view value = fact.substr(eq + 1);
        // "cdir" and "pdir" name the listed folder and its parent, so the whole line is dropped.
        // An unknown type leaves the attributes unset.
        if (EqualsNoCase(key, "type")) {
            if (EqualsNoCase(value, "file"))
                info.attributes |= INETFILE_FILE;
            else if (EqualsNoCase(value, "dir"))
                info.attributes |= INETFILE_DIRECTORY;
            else if (EqualsNoCase(value, "cdir") || EqualsNoCase(value, "pdir"))
                return std::nullopt;
            else if (EqualsNoCase(value, "os.unix=symlink") || EqualsNoCase(value, "os.unix=slink"))
                info.attributes |= INETFILE_LINK;
        } else if (EqualsNoCase(key, "size")) {
            info.size = ClampedNumber(value);
        } else if (EqualsNoCase(key, "modify") && value.size() >= 12) {
            // The value is YYYYMMDDHHMM followed by seconds; only the first twelve digits are
            // read, seconds and fractions are ignored, and a pair that is not all digits reads as
            // 0.
            info.year = ClampedNumber(value.substr(0, 4));
            info.month = ClampedNumber(value.substr(4, 2));
            info.day = ClampedNumber(value.substr(6, 2));
            info.hour = ClampedNumber(value.substr(8, 2));
            info.minute = ClampedNumber(value.substr(10, 2));
        } else if (EqualsNoCase(key, "unix.mode")) {
            // Read as octal by strtoul, which gives 0 when no octal digit leads. The mask keeps
            // the permission and special bits, so "100644" gives 0644.
            info.mode =
                static_cast<uint32_t>(std::strtoul(std::string(value).c_str(), nullptr, 8)) & 07777;
        } else if (EqualsNoCase(key, "unix.owner") || EqualsNoCase(key, "unix.ownername")) {
            info.owner = std::string(value);
        } else if (EqualsNoCase(key, "unix.group") || EqualsNoCase(key, "unix.groupname")) {
            info.group = std::string(value);
        }
    }
    // The name is checked only after all facts are read, so an unsafe name drops the entry
    // whatever its facts were.
    if (!IsSafeName(info.name))
        return std::nullopt;
    return info;
}

std::optional<INetFileInfo> FtpListParser::ParseList(const std::string& line)
{
    std::string_view rest(line);
    // Each of the eight fields must be followed by a blank, and runs of blanks between fields are
    // skipped. A line with fewer fields, such as "total 12", is no entry. Only the single blank
    // after the eighth field is used up, so the name keeps any further leading blanks.
    std::string_view fields[8];
    for (auto& field : fields) {
        const size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return std::nullopt;
        rest = rest.substr(start);
        const size_t end = rest.find(' ');
        if (end == std::string_view::npos)
            return std::nullopt;
        field = rest.substr(0, end);
        rest = rest.substr(end + 1);
    }
    const std::string_view perms = fields[0];
    // Only files, folders and links are kept: any other type letter, such as 'c' or 'p', drops the
    // line.
    if (perms.size() < 10 || std::string_view("-dl").find(perms[0]) == std::string_view::npos)
        return std::nullopt;
    INetFileInfo info;
    info.attributes = perms[0] == 'd'   ? INETFILE_DIRECTORY
                      : perms[0] == 'l' ? INETFILE_LINK
                                        : INETFILE_FILE;
    // For example "drwxr-x---" gives a folder with mode 0750.
    info.mode = ModeBits(perms.substr(1));
    info.owner = std::string(fields[2]);
    info.group = std::string(fields[3]);
    info.size = ClampedNumber(fields[4]);
    info.month = MonthNumber(fields[5]);
    info.day = ClampedNumber(fields[6]);
    // "12:30" fills hour and minute and leaves the year at its default; text without ':' fills
    // only the year.
    const std::string_view when = fields[7];
    const size_t colon = when.find(':');
    if (colon != std::string_view::npos) {
        info.hour = ClampedNumber(when.substr(0, colon));
        info.minute = ClampedNumber(when.substr(colon + 1));
    } else {
        info.year = ClampedNumber(when);
    }
    std::string name(rest);
    // For a link, "a -> b" keeps "a"; for other types " -> " stays part of the name.
    if (info.attributes == INETFILE_LINK) {
        const size_t arrow = name.find(" -> ");
        if (arrow != std::string::npos)
            name.resize(arrow);
    }
    if (!IsSafeName(name))
        return std::nullopt;
    info.name = name;
    return info;
}

INetFileInfoList FtpListParser::ParseListing(const std::string& text, bool mlsd)
{
    INetFileInfoList list;
    size_t start = 0;
    while (start < text.size()) {
        // The last line is parsed even without a line end, and moving start past the text ends the
        // loop. Dropping a trailing CR makes CRLF lines parse like LF ones.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        auto entry = mlsd ? ParseMlsd(line) : ParseList(line);
        QK_ASSERT(!entry || IsSafeName(entry->name), "FtpListParser::ParseListing",
                  "every entry handed out has a safe name (1)");
        if (entry)
            list.Insert(std::make_unique<INetFileInfo>(std::move(*entry)));
    }
    return list;
}

} // namespace qk::netkit
