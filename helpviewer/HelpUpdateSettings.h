// HelpUpdateSettings: where the help update server is and how to log in,
// and the password of the update archives. These are settings of the help
// ini ("zhelp"), group "Update", never part of the program:
//   Server=ftp://host[:port]   (default: the text of help resource 14750)
//   User=, Password=           the server account (none: anonymous login)
//   ArchivePassword=           opens encrypted archive entries (none: only
//                              plain entries are read)
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk::viewer {

struct HelpUpdateSettings {
    String host;
    uint16_t port = 21;
    String user;
    String password;
    String archivePassword;

    // Reads the settings; a server text that names no host leaves `host`
    // empty.
    static HelpUpdateSettings Read();
    // Takes host and port from "ftp://host[:port][/...]" (the scheme is
    // optional); false when there is no host or the port is no number.
    bool SetServer(const String& url);
};

} // namespace qk::viewer
