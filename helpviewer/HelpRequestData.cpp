// HelpRequestData: reading never goes past the data; every length byte is
// clamped to what is left.
#include "helpviewer/HelpRequestData.h"

#include <algorithm>

namespace qk::viewer {

namespace {

// A length byte at `pos` and the part behind it, cut to the data; `pos`
// moves past both.
String TakePart(std::string_view data, size_t& pos)
{
    const size_t n = pos < data.size() ? static_cast<unsigned char>(data[pos]) : 0;
    pos = std::min(pos + 1, data.size());
    const size_t take = std::min(n, data.size() - pos);
    String part(data.substr(pos, take));
    pos += take;
    return part;
}

} // namespace

HelpRequestData HelpRequestData::Read(std::string_view data)
{
    HelpRequestData r;
    size_t pos = 0;
    r.file = TakePart(data, pos);
    r.topic = TakePart(data, pos);
    // The ignored byte at pos, the flags after it.
    if (data.size() > pos + 1)
        r.openFlag = (static_cast<unsigned char>(data[pos + 1]) & 1) != 0;
    return r;
}

std::optional<std::string> HelpRequestData::Make(std::string_view file, std::string_view topic,
                                                 bool openFlag)
{
    if (file.size() > 255 || topic.size() > 255)
        return std::nullopt;
    std::string d;
    d.push_back(char(file.size()));
    d.append(file);
    d.push_back(char(topic.size()));
    d.append(topic);
    d.push_back('\0');
    d.push_back(openFlag ? '\1' : '\0');
    return d;
}

} // namespace qk::viewer
