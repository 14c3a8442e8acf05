// ZfxMedium: name forms and the lazily opened storage.
#include "platform/framework/ZfxMedium.h"

namespace qk {

namespace {
// Seven characters, stripped by GetPhysicalName.
constexpr std::string_view FILE_URL = "file://";
}

ZfxMedium::ZfxMedium(String name, String filter)
    : m_name(std::move(name)), m_filter(std::move(filter))
{
}

uint16_t ZfxMedium::GetProtocolKind() const
{
    // The empty test comes first so front() below is never reached on an empty name.
    if (m_name.empty())
        return INET_PROT_NOT_VALID;
    const String lower = m_name.Lower();
    if (lower.starts_with(FILE_URL) || m_name.front() == '/' || lower.find("://") == String::npos)
        return INET_PROT_FILE;
    if (lower.starts_with("http://") || lower.starts_with("https://"))
        return INET_PROT_HTTP;
    if (lower.starts_with("ftp://"))
        return INET_PROT_FTP;
    return INET_PROT_NOT_VALID;
}

String ZfxMedium::GetPhysicalName() const
{
    if (GetProtocolKind() != INET_PROT_FILE)
        return {};
    // The prefix is matched ignoring case, but the rest keeps its case.
    if (m_name.Lower().starts_with(FILE_URL))
        return String(m_name.substr(FILE_URL.size()));
    return m_name;
}

String ZfxMedium::GetFolder() const
{
    const String path = GetPhysicalName();
    const size_t slash = path.rfind('/');
    // "c.png" gives ".", "/c.png" gives "/", and an empty path gives empty.
    if (slash == String::npos)
        return path.empty() ? String() : String(".");
    return slash == 0 ? String("/") : String(path.substr(0, slash));
}

QkStorage* ZfxMedium::GetStorage(uint16_t mode)
{
    // Opened once; mode counts only on the first call, and a non-local name gets null unless
    // SetStorage supplied a storage.
    if (!m_storage && IsLocalFile())
        m_storage = QkRef<QkStorage>(new QkStorage(GetPhysicalName(), mode, STORAGE_TRANSACTED));
    return m_storage.get();
}

} // namespace qk
