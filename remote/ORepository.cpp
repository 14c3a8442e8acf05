// ORepository: section matching with leading "*" components, over OProfile.
#include "remote/ORepository.h"

#include <cstdlib>

namespace qk::remote {

ORepository::ORepository()
{
    // No profile is opened when no name is found; every lookup then returns false.
    const String name = OProfile::getProfileName("tarvo");
    if (!name.empty())
        m_profile.open(name);
}

ORepository::ORepository(const std::string& fileName)
{
    m_profile.open(fileName);
}

// Tries the service name as a section, then replaces its leading components one at a time by "*".
// For example, "a.b.c" is tried as "a.b.c", then "*.b.c", then "*.c"; a bare "*" is never tried.
bool ORepository::getFirstMatchingSection(const char* service, std::string& out) const
{
    if (!service || !m_profile.isOpen())
        return false;
    std::string name = service;
    size_t at = 0;
    for (;;) {
        // A section counts only when it has entries; an empty or absent one is passed over.
        if (!m_profile.getSectionEntries(name).empty()) {
            out = name;
            return true;
        }
        // Skip the "*" and "." in front; the character before the next "."
        // becomes the "*" that stands for everything up to it.
        while (at < name.size() && (name[at] == '*' || name[at] == '.'))
            ++at;
        // With no dot left after the stars, the last component stands alone and matching ends.
        const size_t dot = name.find('.', at);
        if (dot == std::string::npos)
            return false;
        name.replace(0, dot, 1, '*');
        at = 0;
    }
}

bool ORepository::readKey(const char* service, const char* key, std::string& out) const
{
    std::string section;
    if (!getFirstMatchingSection(service, section))
        return false;
    const String value = m_profile.readString(section, key);
    // An empty value counts as missing and leaves `out` unchanged.
    if (value.empty())
        return false;
    out = value;
    return true;
}

bool ORepository::readNumber(const char* service, const char* key, int& out) const
{
    std::string text;
    if (!readKey(service, key, text))
        return false;
    // atoi reads leading digits only; text without any gives 0 and still returns true.
    out = std::atoi(text.c_str());
    return true;
}

bool ORepository::getUrl(const char* service, std::string& out) const
{
    return readKey(service, "URL", out);
}

bool ORepository::getExecutable(const char* service, std::string& out) const
{
    return readKey(service, "Executable", out);
}

bool ORepository::getDll(const char* service, std::string& out) const
{
    return readKey(service, "DLL", out);
}

bool ORepository::getNumOfRetry(const char* service, int& out) const
{
    return readNumber(service, "Retry", out);
}

bool ORepository::getStartupTimeout(const char* service, int& out) const
{
    return readNumber(service, "Timeout", out);
}

} // namespace qk::remote
