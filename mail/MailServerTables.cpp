// MailServer's static services: the extension -> content type table, the
// content type -> extension table, and temporary files.
//
// The tables are literal (a misspelt "octect" and a type without top level
// included) because mails already stored carry them; both directions are
// used for sending and receiving and must stay consistent with each other.
#include "mail/MailServer.h"
#include "mail/MailTempFolder.h"
#include "platform/tools/DirEntry.h"

#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace qk {

namespace {

struct ExtRow {
    std::string_view ext;
    std::string_view type;
};

// First match wins; extensions compare whole, without regard to case.
constexpr ExtRow EXT_TO_TYPE[] = {
    {"jpg", "image/jpeg"},
    {"gif", "image/gif"},
    {"bmp", "image/x-MS-bmp"},
    {"pcx", "image/pcx"},
    {"txt", "text/plain; charset=iso-8859-1"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"vmd", "x-posquin"},
    {"hv~", "x-posquin"},
    {"hvw", "application/x-dorvik"},
    {"hvc", "application/x-tabrin"},
    {"hvd", "application/x-pelmo"},
    {"vmf", "application/x-fenzo"},
    {"hvs", "application/x-grulo"},
    {"zim", "application/x-ravex"},
    {"doc", "application/x-msword"},
    {"rtf", "application/rtf"},
    {"pdf", "application/pdf"},
    {"wrl", "x-world/x-vrml"},
    {"vdo", "video/vdo"},
    {"avi", "video/x-msvideo"},
    {"aif", "audio/aiff"},
    {"aiff", "audio/aiff"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"wav", "audio/wav"},
    {"au", "audio/basic"},
    {"url", "text/x-url"},
    {"zip", "application/x-zip-compressed"},
};
constexpr std::string_view DEFAULT_TYPE = "application/octect-stream";

// Subtype rows: the subtype starts with `sub` (case ignored). A `sub`
// ending in '\0' must also end there ("wav" but not "wave").
struct SubRow {
    std::string_view top;
    std::string_view sub;
    std::string_view ext;
};

constexpr SubRow TYPE_TO_EXT[] = {
    {"text", "html", "htm"},
    {"text", "x-url", "url"},
    {"text", "plain", "txt"},
    {"text", "", "txt"}, // an empty subtype only
    {"image", "jpeg", "jpg"},
    {"image", "gif", "gif"},
    {"image", "pcx", "pcx"},
    {"image", "x-MS-bmp", "bmp"},
    {"application", "x-dorvik", "hvw"},
    {"application", "x-tabrin", "hvc"},
    {"application", "x-pelmo", "hvd"},
    {"application", "x-fenzo", "vmf"},
    {"application", "x-grulo", "hvs"},
    {"application", "x-ravex", "zim"},
    {"application", "x-msword", "doc"},
    {"application", "x-zip-compressed", "zip"},
    {"application", "rtf", "rtf"},
    {"application", "pdf", "pdf"},
    {"video", "vdo", "vdo"},
    {"video", "x-msvideo", "avi"},
    {"audio", "aiff", "aif"},
    {"audio", "midi", "mdi"},
    {"audio", "basic", "au"},
    {"audio", std::string_view("wav\0", 4), "wav"},
};

bool EqualNoCase(char a, char b)
{
    auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return low(a) == low(b);
}

// `text` starts with `prefix` (case ignored); a '\0' in the prefix matches
// the end of the text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i] == '\0')
            return i == text.size();
        if (i >= text.size() || !EqualNoCase(text[i], prefix[i]))
            return false;
    }
    return true;
}

} // namespace

String MailServer::GetContentType4Ext(const String& rExt)
{
    for (const ExtRow& row : EXT_TO_TYPE)
        if (row.ext.size() == rExt.size() && StartsWithNoCase(rExt, row.ext))
            return String(row.type);
    return String(DEFAULT_TYPE);
}

String MailServer::GetExt4ContentType(const String& rType)
{
    std::string_view type = rType;
    if (StartsWithNoCase(type, "x-world/x-vrml"))
        return "wrl";
    if (StartsWithNoCase(type, "x-posquin"))
        return "vmd";
    for (const SubRow& row : TYPE_TO_EXT) {
        if (!StartsWithNoCase(type, row.top))
            continue;
        std::string_view sub = type.size() > row.top.size() ? type.substr(row.top.size() + 1) : "";
        if (row.sub.empty() ? sub.empty() : StartsWithNoCase(sub, row.sub))
            return String(row.ext);
    }
    return "tmp";
}

bool MailServer::GetTempFile(DirEntry& rEntry, const String& rTemplate,
                             std::shared_ptr<MailTempFile>* owner)
{
    const String& folder = MailTempFolder::GetPath();
    if (folder.empty())
        return false;
    std::shared_ptr<MailTempFile> file;
    int fd = MailTempFolder::CreateFile(rTemplate, {}, file);
    if (fd < 0) {
        rEntry = DirEntry(folder);
        return false;
    }
    close(fd);
    rEntry = DirEntry(file->GetPath());
    if (owner)
        *owner = std::move(file);
    else
        file->Release(); // the caller owns the file now
    return true;
}

} // namespace qk
