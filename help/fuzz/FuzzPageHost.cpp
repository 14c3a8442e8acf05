// FuzzPageHost: pages from memory, topics in a table of its own.
#include "help/fuzz/FuzzPageHost.h"

#include "platform/tools/QkMemoryStream.h"

namespace qk {

FuzzPageHost::~FuzzPageHost()
{
    // Empties the topic table before the other members are destroyed.
    m_topics.Reset();
}

void FuzzPageHost::SetPage(std::string_view name, std::string_view bytes)
{
    m_pages[String(FOLDER_URL) + String(name)] = bytes;
}

String FuzzPageHost::FindSwitchValue(const String& name)
{
    // Names match regardless of case, so "system" also yields "UNIX".
    if (name.EqualsIgnoreCase("System"))
        return String("UNIX");
    if (name.EqualsIgnoreCase("Lang"))
        return String("de");
    return String();
}

uint32_t FuzzPageHost::FindURLTopic(const String& url)
{
    return m_topics.FindURLTopic(url);
}

std::unique_ptr<QkStream> FuzzPageHost::CreateRemoteStream(const String& url) const
{
    // Only an exact URL match is served. Any other URL gets a null stream.
    const auto it = m_pages.find(url);
    if (it == m_pages.end())
        return nullptr;
    return std::make_unique<QkMemoryStream>(it->second.data(), it->second.size());
}

} // namespace qk
