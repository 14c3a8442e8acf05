// MboxScanner: the line walk. Lines are found with memchr; only lines in a
// header section are looked at beyond their first five bytes.
#include "mail/MboxScanner.h"

#include <cstring>

namespace qk {

namespace {

bool IsBlankLine(std::string_view line)
{
    return line.empty() || line == "\r";
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<MboxMessage> MboxScanner::Scan(std::string_view data)
{
    std::vector<MboxMessage> messages;
    bool inHeader = false;
    bool inMessageId = false; // the last header line was Message-ID (for folding)
    bool prevBlank = true;    // the start of the file counts as after an empty line
    uint64_t prevBlankStart = 0;
    size_t pos = 0;
    while (pos < data.size()) {
        const char* nl =
            static_cast<const char*>(std::memchr(data.data() + pos, '\n', data.size() - pos));
        size_t end = nl ? size_t(nl - data.data()) : data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (prevBlank && line.substr(0, 5) == "From ") {
            if (!messages.empty())
                messages.back().length = prevBlankStart - messages.back().offset;
            messages.push_back({pos, 0, {}});
            inHeader = true;
            inMessageId = false;
            prevBlank = false;
        } else if (IsBlankLine(line)) {
            prevBlankStart = pos; // the last empty line before a "From " line separates
            prevBlank = true;
            inHeader = false;
        } else {
            prevBlank = false;
            if (inHeader) {
                if (line[0] == ' ' || line[0] == '\t') {
                    if (inMessageId && messages.back().messageId.empty())
                        messages.back().messageId = String(Trim(line, WHITESPACE));
                } else {
                    inMessageId = messages.back().messageId.empty() &&
                                  StartsWithNoCase(line, "message-id:"); // the first one counts
                    if (inMessageId)
                        messages.back().messageId = String(Trim(line.substr(11), WHITESPACE));
                }
            }
        }
        pos = nl ? end + 1 : data.size();
    }
    if (!messages.empty()) { // an empty last line is the separator before more mail to come
        uint64_t end = prevBlank ? prevBlankStart : data.size();
        messages.back().length = end - messages.back().offset;
    }
    return messages;
}

} // namespace qk
