// HelpURL: file URLs, folder URLs and relative resolution.
//
// Only the plain-text rules stated in HelpURL.h are implemented; nothing is
// looked up in the file system except the current directory in FromPath.
#include "help/base/HelpURL.h"

#include "platform/tools/DirEntry.h"

#include <vector>

namespace qk {

namespace {

// The bytes FromPath copies unchanged. '/' is included so that path separators stay literal; every
// other byte is written as '%' and its hex form.
bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Position where the path of an absolute URL begins (after "scheme://host").
size_t pathStart(std::string_view url)
{
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return std::string_view::npos;
    size_t p = colon + 1;
    if (url.substr(p, 2) == "//") {
        p = url.find('/', p + 2);
        return p == std::string_view::npos ? url.size() : p;
    }
    return p;
}

// Removes "." and ".." segments of an absolute path ("/a/./b/../c").
std::optional<String> normalisePath(std::string_view path)
{
    // Splits at every '/'. A leading '/' makes the first segment empty, and that empty root part
    // is what no ".." may remove. Tracing "/a/./b/../c": parts become "", "a", then "b" ("." is
    // skipped), ".." pops "b", "c" is added, giving "/a/c".
    std::vector<std::string_view> parts;
    size_t i = 0;
    // Using <= visits the segment after the last '/' even when it is empty, so "/a/" keeps its
    // trailing slash.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos)
            j = path.size();
        const std::string_view seg = path.substr(i, j - i);
        const bool last = j == path.size();
        if (seg == "..") {
            // Only the root is left, so ".." would climb above it; "/.." gives none.
            if (parts.size() <= 1)
                return std::nullopt;
            parts.pop_back();
            // A trailing ".." or "." keeps the result ending in '/': "/a/b/.." gives "/a/" rather
            // than "/a".
            if (last)
                parts.emplace_back();
        } else if (seg == ".") {
            if (last)
                parts.emplace_back();
        } else {
            parts.push_back(seg);
        }
        i = j + 1;
    }
    String out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k != 0)
            out += '/';
        out += parts[k];
    }
    return out;
}

} // namespace

// If ToAbs fails, the result is none. Otherwise each byte of the absolute path is copied as is or
// written as '%' plus AppendHex's digits.
std::optional<String> HelpURL::FromPath(std::string_view path)
{
    DirEntry entry(path);
    if (!entry.ToAbs())
        return std::nullopt;
    String url("file://");
    for (unsigned char c : entry.GetFull()) {
        if (isUnreserved(c)) {
            url += char(c);
        } else {
            url += '%';
            AppendHex(url, c);
        }
    }
    return url;
}

String HelpURL::FromFileName(const String& name)
{
    // A name with a scheme is returned unchanged, so a URL is never encoded a second time.
    if (HasScheme(name))
        return name;
    return FromPath(name).value_or(name);
}

std::optional<String> HelpURL::ToPath(std::string_view url)
{
    // Only file URLs are converted. The path after the host is cut at the first '#' or '?', then
    // each complete %XX triple is decoded to one byte.
    if (GetProtocol(url) != "file")
        return std::nullopt;
    const size_t start = pathStart(url);
    if (start == std::string_view::npos || start >= url.size())
        return std::nullopt;
    std::string_view p = url.substr(start);
    p = p.substr(0, p.find_first_of("#?"));
    String path;
    for (size_t i = 0; i < p.size(); ++i) {
        // A '%' not followed by two hex digits is copied literally, so "100%" stays as written.
        if (p[i] == '%' && i + 2 < p.size() && HexDigitValue(p[i + 1]) >= 0 &&
            HexDigitValue(p[i + 2]) >= 0) {
            path += char(HexDigitValue(p[i + 1]) * 16 + HexDigitValue(p[i + 2]));
            i += 2;
        } else {
            path += p[i];
        }
    }
    return path;
}

bool HelpURL::HasScheme(std::string_view url)
{
    size_t i = 0;
    // Accepts letters, and after the first character also digits, '+', '-' and '.'. At least two
    // characters must come before ':', so "C:\x" and "c:/x" are paths, while "file:" and "http:"
    // are schemes.
    while (i < url.size() &&
           ((url[i] >= 'a' && url[i] <= 'z') || (url[i] >= 'A' && url[i] <= 'Z') ||
            (i > 0 && ((url[i] >= '0' && url[i] <= '9') || url[i] == '+' || url[i] == '-' ||
                       url[i] == '.'))))
        ++i;
    // One letter before ":" is a drive letter, not a scheme.
    return i > 1 && i < url.size() && url[i] == ':';
}

String HelpURL::GetProtocol(std::string_view url)
{
    if (!HasScheme(url))
        return String();
    // HasScheme has already found a ':', so find cannot return npos here.
    return String(url.substr(0, url.find(':'))).ToLower();
}

std::optional<String> HelpURL::GetFolder(std::string_view url)
{
    if (!HasScheme(url))
        return std::nullopt;
    const size_t start = pathStart(url);
    std::string_view rest = url.substr(0, url.find_first_of("#?", start));
    const size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos || slash < start || slash + 1 == rest.size())
        return std::nullopt;
    return String(rest.substr(0, slash + 1));
}

String HelpURL::GetLastName(std::string_view url)
{
    // Works on any text, with or without a scheme: cut at '#' or '?', then take what follows the
    // last '/', or the whole remaining text when there is none.
    std::string_view rest = url.substr(0, url.find_first_of("#?"));
    const size_t slash = rest.rfind('/');
    return String(slash == std::string_view::npos ? rest : rest.substr(slash + 1));
}

std::optional<String> HelpURL::Resolve(std::string_view folder, std::string_view rel)
{
    if (rel.empty())
        return std::nullopt;
    if (HasScheme(rel))
        return String(rel);
    const size_t start = pathStart(folder);
    if (start == std::string_view::npos || start > folder.size())
        return std::nullopt;
    const std::string_view prefix = folder.substr(0, start);
    String joined = rel[0] == '/' ? String(rel) : String(folder.substr(start)) + String(rel);
    if (joined.empty() || joined[0] != '/')
        return std::nullopt;
    // Only the path is normalised; an anchor or query stays as written.
    const size_t tail = joined.find_first_of("#?");
    const std::string_view path = std::string_view(joined).substr(0, tail);
    auto norm = normalisePath(path);
    if (!norm)
        return std::nullopt;
    String out(prefix);
    out += *norm;
    if (tail != String::npos)
        out += joined.substr(tail);
    return out;
}

String HelpURL::MakeRelative(std::string_view folder, std::string_view url)
{
    if (!folder.empty() && url.substr(0, folder.size()) == folder)
        return String(url.substr(folder.size()));
    const size_t start = pathStart(folder);
    // Otherwise both need the same text up to the path start, and the folder must end in '/'. In
    // any other case the URL is returned unchanged.
    if (!HasScheme(url) || start == std::string_view::npos || start >= folder.size() ||
        pathStart(url) != start || url.substr(0, start) != folder.substr(0, start) ||
        folder.back() != '/')
        return String(url);
    // Climb from the folder to the longest common folder, then descend.
    const std::string_view dir = folder.substr(start);
    const std::string_view target = url.substr(start);
    // Example: dir "/d/h/" and target "/d/c/x.htm" agree up to "/d/", so common is 3. The single
    // '/' in "h/" adds one "../", and the result is "../c/x.htm".
    size_t common = 0; // length of the shared part, up to and including a "/"
    for (size_t i = 0; i < dir.size() && i < target.size() && dir[i] == target[i]; ++i)
        if (dir[i] == '/')
            common = i + 1;
    String rel;
    for (size_t i = common; i < dir.size(); ++i)
        if (dir[i] == '/')
            rel += "../";
    rel += target.substr(common);
    return rel;
}

std::string_view HelpURL::WithoutFragment(std::string_view url)
{
    return url.substr(0, url.find('#'));
}

std::string_view HelpURL::Fragment(std::string_view url)
{
    const size_t hash = url.find('#');
    // Only the first '#' counts, so "a#b#c" gives "b#c".
    return hash == std::string_view::npos ? std::string_view() : url.substr(hash + 1);
}

} // namespace qk
