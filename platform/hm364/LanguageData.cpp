// LanguageData: reads a data file line by line; nothing in it is trusted
// beyond its own line (a line that does not parse is skipped, a file over
// MAX_DATA_FILE bytes is refused). Only the named dictionaries are opened,
// by their loaders, which report their own failures.
#include "platform/hm364/LanguageData.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qk::hm {
namespace {

constexpr off_t MAX_DATA_FILE = 64 * 1024;

bool parseUnsigned(const std::string& s, uint32_t& v)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    v = static_cast<uint32_t>(std::stoul(s));
    return true;
}

} // namespace

std::optional<std::string> FindDictionary(const std::string& dir, const std::string& file,
                                          DataKind kind, uint8_t code, uint32_t dialect,
                                          DataError& error)
{
    const std::string path = dir + file;
    struct stat st {};
    if (file.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = {1, "no data file " + path};
        return std::nullopt;
    }
    if (st.st_size > MAX_DATA_FILE) {
        error = {2, "data file too large: " + path};
        return std::nullopt;
    }
    std::ifstream in(path);
    std::string line;
    const char* kindName = kind == DataKind::Spell  ? "spell"
                           : kind == DataKind::Hyph ? "hyph"
                                                    : "thes";
    if (!std::getline(in, line) || line.rfind(std::string("QKHM ") + kindName + " 1", 0) != 0) {
        error = {2, "not a " + std::string(kindName) + " data file: " + path};
        return std::nullopt;
    }
    std::optional<std::string> sameCode;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string codeText, dialectText, dict;
        if (!(fields >> codeText) || codeText[0] == '#' || !(fields >> dialectText))
            continue;
        std::getline(fields >> std::ws, dict);
        uint32_t entryCode = 0, entryDialect = 0;
        if (dict.empty() || !parseUnsigned(codeText, entryCode) || entryCode != code)
            continue;
        if (dict[0] != '/')
            dict = dir + dict;
        if (dialectText == "*" ||
            (parseUnsigned(dialectText, entryDialect) && entryDialect == dialect))
            return dict;
        if (!sameCode)
            sameCode = dict;
    }
    if (sameCode)
        return sameCode;
    error = {2, "no dictionary for language code " + std::to_string(code) + " in " + path};
    return std::nullopt;
}

} // namespace qk::hm
