// Config: the whole file is held as groups of lines; unchanged lines are
// written back byte for byte.
//
// Invariants:
//  1. m_groups[0] is the unnamed group (lines above the first header); every
//     other group has a distinct name (compared ignoring case): a repeated
//     header in the file is merged into the first group of that name. ""
//     names the unnamed group, so a "[]" header starts a group that only the
//     file keeps (each one its own).
//  2. Every key line's key is non-empty, holds no "=" or line feed and does
//     not start with "["; its value holds no line feed. So serialize() then
//     load() gives back the same groups and keys.
//  3. Writing goes to a temporary file in the same directory, then fsync and
//     rename; the original is never truncated in place.
#include "platform/tools/Config.h"

#include "platform/tools/Assert.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/ReplaceFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qk {
namespace {

bool equalNames(std::string_view a, std::string_view b)
{
    return String(a).ICompare(b) == 0;
}

} // namespace

Config::Config(std::string_view path) : m_path(path)
{
    m_groups.push_back(Group());
    load();
}

Config::~Config()
{
    if (m_modified)
        Flush();
}

String Config::GetConfigName(std::string_view dir, std::string_view base)
{
    return (DirEntry(dir) + DirEntry(String(base) + ".ini")).GetFull();
}

String Config::GetDefDirectory()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return DirEntry(xdg).GetFull();
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/";
    }
    return (DirEntry(home) + DirEntry(".config")).GetFull();
}

void Config::load()
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    m_read = true;
    Group* current = &m_groups[0];
    size_t insertAt = 0; // where the next line of `current` goes
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::string_view t = Trim(text);
        Line line;
        if (!t.empty() && t.front() == '[' && t.back() == ']' && t.size() >= 2) {
            const std::string_view name = Trim(t.substr(1, t.size() - 2));
            if (Group* g = findGroup(name); g && g != &m_groups[0]) {
                // A repeated header: continue that group, before its trailing blank lines.
                current = g;
                insertAt = g->lines.size();
                while (insertAt > 0 && !g->lines[insertAt - 1].isKey &&
                       Trim(g->lines[insertAt - 1].raw).empty())
                    --insertAt;
            } else {
                m_groups.push_back(Group{String(name), {}});
                current = &m_groups.back();
                insertAt = 0;
            }
            continue;
        }
        const size_t eq = text.find('=');
        if (!t.empty() && t.front() != ';' && t.front() != '#' && t.front() != '[' &&
            eq != std::string::npos) {
            const std::string_view key = Trim(std::string_view(text).substr(0, eq));
            if (!key.empty()) {
                line.isKey = true;
                line.key = String(key);
                line.value = String(text.substr(eq + 1));
                line.raw = String(text);
                current->lines.insert(current->lines.begin() + long(insertAt++), std::move(line));
                continue;
            }
        }
        // Comment, blank or malformed: no key, but kept for writing back.
        line.raw = String(text);
        current->lines.insert(current->lines.begin() + long(insertAt++), std::move(line));
    }
}

const Config::Group* Config::findGroup(std::string_view name) const
{
    QK_ASSERT(!m_groups.empty() && m_groups[0].name.empty(), "Config::findGroup",
              "the first group is the unnamed one");
    for (const Group& g : m_groups)
        if (&g == &m_groups[0] ? name.empty() : equalNames(g.name, name))
            return &g;
    return nullptr;
}

Config::Group* Config::findGroup(std::string_view name)
{
    return const_cast<Group*>(std::as_const(*this).findGroup(name));
}

bool Config::HasGroup(std::string_view group) const
{
    return !group.empty() && findGroup(group) != nullptr;
}

uint16_t Config::GetGroupCount() const
{
    return uint16_t(std::min<size_t>(m_groups.size() - 1, UINT16_MAX));
}

String Config::GetGroupName(uint16_t index) const
{
    return size_t(index) + 1 < m_groups.size() ? m_groups[size_t(index) + 1].name : String();
}

void Config::DeleteGroup(std::string_view group)
{
    for (size_t i = 1; i < m_groups.size(); ++i) {
        if (equalNames(m_groups[i].name, group)) {
            m_groups.erase(m_groups.begin() + long(i));
            m_modified = true;
            return;
        }
    }
}

String Config::ReadKey(std::string_view key, std::string_view def) const
{
    if (const Group* g = findGroup(m_group))
        for (const Line& l : g->lines)
            if (l.isKey && equalNames(l.key, key))
                return l.value;
    return String(def);
}

bool Config::HasKey(std::string_view key) const
{
    if (const Group* g = findGroup(m_group))
        for (const Line& l : g->lines)
            if (l.isKey && equalNames(l.key, key))
                return true;
    return false;
}

uint16_t Config::GetKeyCount() const
{
    size_t n = 0;
    if (const Group* g = findGroup(m_group))
        for (const Line& l : g->lines)
            n += l.isKey;
    return uint16_t(std::min<size_t>(n, UINT16_MAX));
}

const Config::Line* Config::keyAt(uint16_t index) const
{
    const Group* g = findGroup(m_group);
    if (!g)
        return nullptr;
    for (const Line& l : g->lines)
        if (l.isKey && index-- == 0)
            return &l;
    return nullptr;
}

String Config::GetKeyName(uint16_t index) const
{
    const Line* l = keyAt(index);
    return l ? l->key : String();
}

String Config::ReadKey(uint16_t index) const
{
    const Line* l = keyAt(index);
    return l ? l->value : String();
}

bool Config::WriteKey(std::string_view key, std::string_view value)
{
    const std::string_view k = Trim(key);
    if (k.empty() || k.front() == '[' || k.front() == ';' || k.front() == '#' ||
        k.find_first_of("=\r\n") != std::string_view::npos ||
        value.find_first_of("\r\n") != std::string_view::npos)
        return false;
    if (!m_group.empty() && m_group.find_first_of("\r\n") != std::string::npos)
        return false;
    Group* g = findGroup(m_group);
    if (!g) {
        // A blank line between the last group and the new one.
        Group& last = m_groups.back();
        if (!last.lines.empty() &&
            (last.lines.back().isKey || !Trim(last.lines.back().raw).empty()))
            last.lines.push_back(Line());
        m_groups.push_back(Group{m_group, {}});
        g = &m_groups.back();
    }
    for (Line& l : g->lines) {
        if (l.isKey && equalNames(l.key, k)) {
            if (l.value != value) {
                l.value = String(value);
                l.raw.clear(); // written anew as key=value
                m_modified = true;
            }
            return true;
        }
    }
    // Append after the group's last key, so trailing blank lines stay between groups.
    auto at = g->lines.end();
    while (at != g->lines.begin() && !std::prev(at)->isKey && Trim(std::prev(at)->raw).empty())
        --at;
    Line line;
    line.isKey = true;
    line.key = String(k);
    line.value = String(value);
    g->lines.insert(at, std::move(line));
    m_modified = true;
    return true;
}

void Config::DeleteKey(std::string_view key)
{
    Group* g = findGroup(m_group);
    if (!g)
        return;
    for (auto it = g->lines.begin(); it != g->lines.end(); ++it) {
        if (it->isKey && equalNames(it->key, key)) {
            g->lines.erase(it);
            m_modified = true;
            return;
        }
    }
}

String Config::serialize() const
{
    String out;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const Group& g = m_groups[i];
        if (i > 0) {
            out += "[" + g.name + "]\n";
        }
        for (const Line& l : g.lines) {
            QK_ASSERT(!l.isKey || !l.raw.empty() ||
                          (!l.key.empty() && l.key.front() != '[' &&
                           l.key.find_first_of("=\n") == String::npos &&
                           l.value.find('\n') == String::npos),
                      "Config::serialize", "a key line written anew reads back as the same key");
            out += (l.isKey && l.raw.empty() ? String(l.key + "=" + l.value) : l.raw) + "\n";
        }
    }
    return out;
}

bool Config::Flush()
{
    if (!m_modified)
        return true;
    // Write through a symbolic link to the file it names.
    std::string target = m_path;
    if (char resolved[PATH_MAX]; realpath(m_path.c_str(), resolved))
        target = resolved;
    const DirEntry dir = DirEntry(target).GetPath();
    if (!dir.Exists(FSYS_KIND_DIR) && !dir.MakeDir())
        return false;

    if (!ReplaceFile(target, serialize()))
        return false;
    m_modified = false;
    return true;
}

} // namespace qk
