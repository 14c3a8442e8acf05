// DirEntry: paths are kept as text with redundant slashes and a trailing
// slash removed; everything else (".", "..") stays as written until ToAbs.
// File operations go straight to POSIX calls; none of them throws.
#include "platform/tools/DirEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {
namespace fs = std::filesystem;

namespace {

// Collapses runs of slashes and drops trailing ones except a lone "/": "a//b/" becomes "a/b", "//"
// becomes "/".
String tidy(std::string_view p)
{
    String out;
    out.reserve(p.size());
    for (char c : p) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

String randomPart()
{
    static const char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    String s;
    for (int i = 0; i < 10; ++i)
        s += ALPHABET[rd() % (sizeof ALPHABET - 1)];
    return s;
}

bool existsNoFollow(const String& p)
{
    struct stat st {};
    // lstat, so a dangling link counts as existing and is never chosen or overwritten.
    return lstat(p.c_str(), &st) == 0;
}

} // namespace

DirEntry::DirEntry(std::string_view path) : m_path(tidy(path))
{
    // "." is stored as the empty path, the single form of the current directory.
    if (m_path == ".")
        m_path.clear();
}

DirEntry operator+(const DirEntry& dir, const DirEntry& name)
{
    // An absolute name replaces the left side, and the current directory adds nothing.
    if (name.IsAbs() || dir.IsCurrent())
        return name;
    if (name.IsCurrent())
        return dir;
    DirEntry r;
    r.m_path = dir.m_path == "/" ? "/" + name.m_path : dir.m_path + "/" + name.m_path;
    return r;
}

bool operator==(const DirEntry& a, const DirEntry& b)
{
    if (a.m_path == b.m_path)
        return true; // the same text is the same path, however written
    // Lexical only: "a/./b" equals "a/b", but links and the current directory are not consulted.
    return fs::path(std::string(a.GetFull())).lexically_normal() ==
           fs::path(std::string(b.GetFull())).lexically_normal();
}

String DirEntry::GetFull() const
{
    return m_path.empty() ? String(".") : m_path;
}

String DirEntry::GetName() const
{
    if (m_path.empty() || m_path == "/")
        return String();
    const size_t slash = m_path.rfind('/');
    return slash == std::string::npos ? m_path : String(m_path.substr(slash + 1));
}

String DirEntry::GetBase(char sep) const
{
    const String name = GetName();
    const size_t at = name.rfind(sep);
    // A separator at position 0 is a leading dot, so ".profile" is its own base.
    return at == std::string::npos || at == 0 ? name : String(name.substr(0, at));
}

String DirEntry::GetExtension(char sep) const
{
    const String name = GetName();
    const size_t at = name.rfind(sep);
    return at == std::string::npos || at == 0 ? String() : String(name.substr(at + 1));
}

DirEntry DirEntry::GetPath() const
{
    const size_t slash = m_path.rfind('/');
    if (slash == std::string::npos)
        return DirEntry();
    DirEntry r;
    // "/c" gives "/"; a path with no slash gives the current directory.
    r.m_path = slash == 0 ? String("/") : String(m_path.substr(0, slash));
    return r;
}

void DirEntry::SetName(std::string_view name)
{
    *this = GetPath() + DirEntry(name);
}

void DirEntry::SetExtension(std::string_view ext, char sep)
{
    const size_t slash = m_path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // The in-place edit needs a non-empty name and no '/' in sep or ext; other cases go through
    // SetName.
    if (nameAt < m_path.size() && sep != '/' && ext.find('/') == std::string_view::npos) {
        // In place: the name's last separator after its first character
        // starts the extension (GetBase's rule).
        const size_t at = m_path.rfind(sep);
        // Only a separator inside the name and after its first character is cut: for
        // "dir.x/report" the dot lies in the directory part, so ".txt" is just appended.
        if (at != std::string::npos && at > nameAt)
            m_path.resize(at);
        if (!ext.empty()) {
            m_path += sep;
            m_path.append(ext);
        }
        return;
    }
    String name = GetBase(sep);
    if (!ext.empty()) {
        name += sep;
        name.append(ext);
    }
    SetName(name);
}

DirEntry DirEntry::WithExtension(std::string_view ext, char sep) const
{
    DirEntry copy = *this;
    copy.SetExtension(ext, sep);
    return copy;
}

bool DirEntry::ToAbs()
{
    std::error_code ec;
    fs::path p{std::string(GetFull())};
    if (!p.is_absolute()) {
        const fs::path cwd = fs::current_path(ec);
        if (ec)
            return false;
        p = cwd / p;
    }
    *this = DirEntry(p.lexically_normal().string());
    return true;
}

bool DirEntry::Exists(uint16_t kinds) const
{
    struct stat st {};
    if (stat(GetFull().c_str(), &st) != 0)
        return false;
    // stat follows links, so a dangling link does not exist here.
    return S_ISDIR(st.st_mode) ? (kinds & FSYS_KIND_DIR) != 0 : (kinds & FSYS_KIND_FILE) != 0;
}

bool DirEntry::Kill() const
{
    struct stat st {};
    // lstat: a link is removed itself, not its target; rmdir removes only empty directories.
    if (lstat(GetFull().c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) ? rmdir(GetFull().c_str()) == 0 : unlink(GetFull().c_str()) == 0;
}

bool DirEntry::MoveTo(const DirEntry& dest) const
{
    const std::string from = GetFull(), to = dest.GetFull();
    // RENAME_NOREPLACE makes the kernel refuse an existing destination in the same call; that
    // EEXIST ends below as a failure.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // File system without no-replace renames: check, then rename.
        if (existsNoFollow(String(to)))
            return false;
        return rename(from.c_str(), to.c_str()) == 0;
    }
    // Only a cross-device error takes the copy path; any other error is a failure.
    if (errno != EXDEV)
        return false;
    std::error_code ec;
    // Only regular files are copied across file systems; directories and other kinds fail.
    if (!fs::is_regular_file(fs::path(from), ec))
        return false;
    // copy_options::none makes copy_file fail when the destination exists, keeping the no-replace
    // rule.
    if (!fs::copy_file(from, to, fs::copy_options::none, ec))
        return false;
    if (unlink(from.c_str()) != 0) {
        fs::remove(fs::path(to), ec); // keep one copy, the original
        return false;
    }
    return true;
}

bool DirEntry::MakeDir() const
{
    std::error_code ec;
    // The error is ignored and success is judged by Exists afterwards, so an already existing
    // directory also gives true.
    fs::create_directories(fs::path(std::string(GetFull())), ec);
    return Exists(FSYS_KIND_DIR);
}

bool DirEntry::SetCWD() const
{
    return chdir(GetFull().c_str()) == 0;
}

DirEntry DirEntry::TempName() const
{
    const char* tmp = std::getenv("TMPDIR");
    const DirEntry systemTemp(tmp && *tmp ? tmp : "/tmp");
    DirEntry dir;
    String name;
    if (IsCurrent()) {
        dir = systemTemp;
    } else if (GetName().find('*') == std::string::npos && Exists(FSYS_KIND_DIR)) {
        dir = *this;
    } else {
        name = GetName();
        // A name without a directory part goes to the system temporary directory; otherwise the
        // name stays beside its own path.
        dir = m_path.find('/') == std::string::npos ? systemTemp : GetPath();
    }
    dir.ToAbs();
    // Up to 100 random candidates, each tested with lstat.
    for (int attempt = 0; attempt < 100; ++attempt) {
        String candidate;
        if (name.empty()) {
            candidate = "qk" + randomPart() + ".tmp";
        } else if (const size_t star = name.find('*'); star != std::string::npos) {
            candidate = name.substr(0, star) + randomPart() + name.substr(star + 1);
        } else {
            const DirEntry n(name);
            const String ext = n.GetExtension();
            // "report.txt" becomes "report", ten random characters, then ".txt".
            candidate = n.GetBase() + randomPart() + (ext.empty() ? String() : "." + ext);
        }
        const DirEntry result = dir + DirEntry(candidate);
        if (!existsNoFollow(result.GetFull()))
            return result;
    }
    // After 100 taken names, a fresh one is returned without the existence test.
    return dir + DirEntry("qk" + randomPart() + ".tmp");
}

bool DirEntry::Find(std::string_view pathList, char delim)
{
    if (IsAbs())
        return Exists();
    const String list(pathList);
    // "a::b" yields "a", an empty item that is skipped, and "b"; the loop ends once start passes
    // the end of the list.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(delim, start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start) {
            const DirEntry candidate =
                DirEntry(std::string_view(list).substr(start, end - start)) + *this;
            if (candidate.Exists()) {
                *this = candidate;
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

} // namespace qk
