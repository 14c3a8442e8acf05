// Config: the whole file is held as groups of lines; unchanged lines are
// written back byte for byte. Writing goes to a temporary file in the same
// directory, then fsync and rename; the original is never truncated in place.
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
//  3. m_groupIndex maps every named group's folded name to its place; a
//     group's key index, once built, lists exactly its key lines and the
//     first line of each key name, so it is rebuilt after a deletion.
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
    // A repeated header continues its group before the group's trailing
    // blank lines. Those are set aside (in reverse order) whenever the file
    // leaves a group and put back at the end, so each line is moved a fixed
    // number of times.
    auto blank = [](const Line& l) { return !l.isKey && Trim(l.raw).empty(); };
    std::vector<std::vector<Line>> tails(1);
    size_t current = 0;
    auto leave = [&] {
        std::vector<Line>& lines = m_groups[current].lines;
        while (!lines.empty() && blank(lines.back())) {
            tails[current].push_back(std::move(lines.back()));
            lines.pop_back();
        }
    };
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::string_view t = Trim(text);
        Line line;
        if (!t.empty() && t.front() == '[' && t.back() == ']' && t.size() >= 2) {
            const String name(Trim(t.substr(1, t.size() - 2)));
            leave();
            const auto found =
                name.empty() ? m_groupIndex.end() : m_groupIndex.find(name.FoldCase());
            if (found != m_groupIndex.end()) {
                current = found->second;
            } else {
                if (!name.empty())
                    m_groupIndex.emplace(name.FoldCase(), m_groups.size());
                m_groups.emplace_back().name = name;
                tails.emplace_back();
                current = m_groups.size() - 1;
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
                m_groups[current].lines.push_back(std::move(line));
                continue;
            }
        }
        // Comment, blank or malformed: no key, but kept for writing back.
        line.raw = String(text);
        m_groups[current].lines.push_back(std::move(line));
    }
    for (size_t i = 0; i < m_groups.size(); ++i) {
        std::vector<Line>& lines = m_groups[i].lines;
        for (auto it = tails[i].rbegin(); it != tails[i].rend(); ++it)
            lines.push_back(std::move(*it));
    }
}

void Config::indexGroups()
{
    m_groupIndex.clear();
    for (size_t i = 1; i < m_groups.size(); ++i)
        if (!m_groups[i].name.empty())
            m_groupIndex.emplace(m_groups[i].name.FoldCase(), i);
}

const Config::Group* Config::findGroup(const std::string& folded) const
{
    QK_ASSERT(!m_groups.empty() && m_groups[0].name.empty(), "Config::findGroup",
              "the first group is the unnamed one (1)");
    if (folded.empty())
        return &m_groups[0];
    const auto it = m_groupIndex.find(folded);
    if (it == m_groupIndex.end())
        return nullptr;
    QK_ASSERT(it->second > 0 && it->second < m_groups.size() &&
                  m_groups[it->second].name.FoldCase() == folded,
              "Config::findGroup", "the group index names each group's place (3)");
    return &m_groups[it->second];
}

Config::Group* Config::findGroup(const std::string& folded)
{
    return const_cast<Group*>(std::as_const(*this).findGroup(folded));
}

const Config::Group& Config::indexed(const Group& g) const
{
    if (!g.indexed) {
        g.keyLines.clear();
        g.firstKeyLine.clear();
        for (size_t i = 0; i < g.lines.size(); ++i) {
            if (g.lines[i].isKey) {
                g.keyLines.push_back(i);
                g.firstKeyLine.emplace(g.lines[i].key.FoldCase(), i);
            }
        }
        g.indexed = true;
    }
    return g;
}

const Config::Line* Config::findKey(std::string_view key) const
{
    const Group* g = findGroup(m_groupKey);
    if (!g)
        return nullptr;
    const Group& ix = indexed(*g);
    const std::string folded = String(key).FoldCase();
    const auto it = ix.firstKeyLine.find(folded);
    if (it == ix.firstKeyLine.end())
        return nullptr;
    QK_ASSERT(it->second < ix.lines.size() && ix.lines[it->second].isKey &&
                  ix.lines[it->second].key.FoldCase() == folded,
              "Config::findKey", "the key index names each key's first line (3)");
    return &ix.lines[it->second];
}

bool Config::HasGroup(std::string_view group) const
{
    return !group.empty() && findGroup(String(group).FoldCase()) != nullptr;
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
    // "" names no group here, but a "[]" group of the file (the first).
    size_t i = 0;
    if (group.empty()) {
        for (size_t k = 1; k < m_groups.size() && i == 0; ++k)
            if (m_groups[k].name.empty())
                i = k;
    } else if (const auto it = m_groupIndex.find(String(group).FoldCase());
               it != m_groupIndex.end()) {
        i = it->second;
    }
    if (i == 0)
        return;
    m_groups.erase(m_groups.begin() + long(i));
    indexGroups();
    m_modified = true;
}

String Config::ReadKey(std::string_view key, std::string_view def) const
{
    const Line* l = findKey(key);
    return l ? l->value : String(def);
}

bool Config::HasKey(std::string_view key) const
{
    return findKey(key) != nullptr;
}

uint16_t Config::GetKeyCount() const
{
    const Group* g = findGroup(m_groupKey);
    return g ? uint16_t(std::min<size_t>(indexed(*g).keyLines.size(), UINT16_MAX)) : 0;
}

const Config::Line* Config::keyAt(uint16_t index) const
{
    const Group* g = findGroup(m_groupKey);
    if (!g)
        return nullptr;
    const Group& ix = indexed(*g);
    if (index >= ix.keyLines.size())
        return nullptr;
    QK_ASSERT(ix.keyLines[index] < ix.lines.size() && ix.lines[ix.keyLines[index]].isKey,
              "Config::keyAt", "the key index lists only key lines (3)");
    return &ix.lines[ix.keyLines[index]];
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
    Group* g = findGroup(m_groupKey);
    if (!g) {
        // A blank line between the last group and the new one.
        Group& last = m_groups.back();
        if (!last.lines.empty() &&
            (last.lines.back().isKey || !Trim(last.lines.back().raw).empty()))
            last.lines.push_back(Line());
        m_groupIndex.emplace(m_groupKey, m_groups.size());
        m_groups.emplace_back().name = m_group;
        g = &m_groups.back();
    }
    const String folded = String(k).FoldCase();
    indexed(*g);
    if (const auto it = g->firstKeyLine.find(folded); it != g->firstKeyLine.end()) {
        Line& l = g->lines[it->second];
        if (l.value != value) {
            l.value = String(value);
            l.raw.clear(); // written anew as key=value
            m_modified = true;
        }
        return true;
    }
    // Append after the group's last key, so trailing blank lines stay between
    // groups. Only blank lines follow, so the key lines keep their positions.
    size_t at = g->lines.size();
    while (at > 0 && !g->lines[at - 1].isKey && Trim(g->lines[at - 1].raw).empty())
        --at;
    Line line;
    line.isKey = true;
    line.key = String(k);
    line.value = String(value);
    g->lines.insert(g->lines.begin() + long(at), std::move(line));
    g->keyLines.push_back(at);
    g->firstKeyLine.emplace(folded, at);
    m_modified = true;
    return true;
}

void Config::DeleteKey(std::string_view key)
{
    Group* g = findGroup(m_groupKey);
    if (!g)
        return;
    const auto it = indexed(*g).firstKeyLine.find(String(key).FoldCase());
    if (it == g->firstKeyLine.end())
        return;
    g->lines.erase(g->lines.begin() + long(it->second));
    g->indexed = false;
    m_modified = true;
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
                      "Config::serialize",
                      "a key line written anew reads back as the same key (2)");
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
