// HelpCommandLine: the scan of the viewer's parameters.
#include "helpviewer/HelpCommandLine.h"

namespace qk::viewer {

HelpCommandLine HelpCommandLine::Scan(const std::vector<String>& params)
{
    HelpCommandLine cl;
    // The first parameter that is a switch stops the loop, even a /Download with no URL.
    for (const String& p : params) {
        if (AsciiEqualsIgnoreCase(p, "/EMBEDDING")) {
            cl.mode = Mode::EMBEDDING;
            break;
        }
        if (AsciiEqualsIgnoreCase(p, "/CONVERT")) {
            cl.mode = Mode::CONVERT;
            break;
        }
        // The switch is compared by prefix, so "/DownloadX=a" also counts.
        if (AsciiStartsWithIgnoreCase(p, "/Download")) {
            // Everything behind the first "=": a URL may hold "=" itself.
            const size_t first = p.find('=');
            // Example: "/Download=a=b" gives "a=b"; "/Download=" or no "=" at all leaves the URL
            // empty and the mode NORMAL.
            if (first != std::string::npos)
                cl.downloadUrl = String(p.substr(first + 1));
            if (!cl.downloadUrl.empty())
                cl.mode = Mode::DOWNLOAD;
            break;
        }
    }
    // The file and topic come from positions 0 and 1 even when those are switches.
    if (!params.empty()) {
        cl.hasFile = true;
        cl.file = params[0];
    }
    if (params.size() > 1) {
        cl.hasTopic = true;
        cl.topic = params[1];
    }
    return cl;
}

} // namespace qk::viewer
