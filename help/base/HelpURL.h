// HelpURL: the URL helpers of the help library (file URLs of help files,
// folder URLs, resolving relative topic URLs, back to file paths).
//
// Form used throughout the library: a file URL is "file://" followed by the
// absolute path, every byte outside the unreserved set and "/" written as
// %XX. A folder URL always ends in "/", so a relative URL joined to it as
// plain text gives an absolute URL, and what follows the folder URL is a
// relative name ("pages/a.htm") usable as an archive entry name.
#pragma once

#include "platform/tools/String.h"

#include <optional>
#include <string_view>

namespace qk {

class HelpURL {
public:
    // The file URL of `path`, made absolute against the current directory;
    // none when the current directory is unknown.
    [[nodiscard]] static std::optional<String> FromPath(std::string_view path);
    // The path of a file URL with %XX decoded; none for another protocol.
    [[nodiscard]] static std::optional<String> ToPath(std::string_view url);
    // The file URL a help file name stands for (as reading the file makes
    // it): a URL stays, a path is made absolute; a name that cannot be made
    // absolute stays as it is.
    [[nodiscard]] static String FromFileName(const String& name);
    // Whether `url` starts with a scheme ("http:", "file:") and is thus absolute.
    [[nodiscard]] static bool HasScheme(std::string_view url);
    // The scheme in lower case ("file"); "" when there is none.
    [[nodiscard]] static String GetProtocol(std::string_view url);
    // Everything up to and including the last "/" of the path part, when the
    // URL has a scheme and a path with a name; none otherwise.
    [[nodiscard]] static std::optional<String> GetFolder(std::string_view url);
    // The last path segment ("a.htm" for ".../a.htm#x").
    [[nodiscard]] static String GetLastName(std::string_view url);
    // `rel` resolved against `folder` (a folder URL): an absolute URL stays as
    // it is; "/x" goes to the root of the folder's host; anything else is
    // appended and "." and ".." segments are removed. None for an empty text
    // or a ".." that climbs above the root.
    [[nodiscard]] static std::optional<String> Resolve(std::string_view folder,
                                                       std::string_view rel);
    // The inverse of Resolve for the URLs a help file stores: `url` relative
    // to `folder` ("a.htm", "sub/b.htm", "../common/c.htm") when both share
    // scheme and host, `url` itself otherwise ("http://..."), so that
    // Resolve(folder, MakeRelative(folder, url)) == url.
    [[nodiscard]] static String MakeRelative(std::string_view folder, std::string_view url);
    // The URL before its first "#" ("a.htm" for "a.htm#x"; the URL itself
    // when it has none).
    [[nodiscard]] static std::string_view WithoutFragment(std::string_view url);
    // What follows the first "#" ("x" for "a.htm#x"); empty when there is no
    // "#" or nothing after it.
    [[nodiscard]] static std::string_view Fragment(std::string_view url);
};

} // namespace qk
