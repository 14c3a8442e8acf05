// FtpListParser: reads FTP directory listings (MLSD facts, or the LIST
// output of UNIX-style servers) into INetFileInfo entries.
#pragma once

#include "platform/netkit/INetFileInfo.h"

#include <optional>
#include <string>

namespace qk::netkit {

class FtpListParser {
public:
    // One line without its line end. Nothing for lines that are no entry
    // ("total 12", blank) and for names that could leave the folder ("." and
    // "..", names with '/', controls or NUL).
    static std::optional<INetFileInfo> ParseMlsd(const std::string& line);
    static std::optional<INetFileInfo> ParseList(const std::string& line);
    // A whole listing, CRLF or LF lines; `mlsd` picks the form.
    static INetFileInfoList ParseListing(const std::string& text, bool mlsd);

    [[nodiscard]] static bool IsSafeName(const std::string& name);
};

} // namespace qk::netkit
