// Config: an INI file as groups of keys, kept in file order with values as
// written; group and key names compare without regard to case.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qk {

// File form: "[Group]" lines open a group; "key=value" lines belong to the
// group above them (the value is everything after the first "=", blanks
// included); lines starting with ";" or "#", blank lines and lines that are
// none of these are kept as they stand when the file is written back but
// carry no key. Keys above the first group belong to the unnamed group "".
//
// Reading is one pass over the file; groups and keys are then found by
// hashed lookups and key positions by index, whatever the file's size.
//
// Changes are written by Flush, and by the destructor when something is
// left: a temporary file beside the original is written, synced and renamed
// over it, so a reader sees the old or the new file, never a half-written one.
class Config {
public:
    explicit Config(std::string_view path);
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;
    ~Config();

    // The file name for configuration `base` in `dir` ("dir/base.ini").
    [[nodiscard]] static String GetConfigName(std::string_view dir, std::string_view base);
    // The per-user configuration directory: $XDG_CONFIG_HOME, else ~/.config.
    [[nodiscard]] static String GetDefDirectory();

    [[nodiscard]] const String& GetPathName() const { return m_path; }
    // True when the file existed and could be read.
    [[nodiscard]] bool IsFileRead() const { return m_read; }

    // Selects the group the key functions work on; it is created only when
    // a key is written to it.
    void SetGroup(std::string_view group)
    {
        m_group = String(group);
        m_groupKey = m_group.FoldCase();
    }
    [[nodiscard]] const String& GetGroup() const { return m_group; }
    [[nodiscard]] bool HasGroup(std::string_view group) const;
    [[nodiscard]] uint16_t GetGroupCount() const; // named groups only
    [[nodiscard]] String GetGroupName(uint16_t index) const;
    void DeleteGroup(std::string_view group);

    // Keys of the current group, in file order.
    [[nodiscard]] String ReadKey(std::string_view key, std::string_view def = {}) const;
    [[nodiscard]] bool HasKey(std::string_view key) const;
    [[nodiscard]] uint16_t GetKeyCount() const;
    [[nodiscard]] String GetKeyName(uint16_t index) const;
    [[nodiscard]] String ReadKey(uint16_t index) const;
    // Changes the first key of that name, or appends it to the group. A
    // name holding "=", a line break or "[" at its start, and a value holding
    // a line break, cannot be stored and are refused (false).
    bool WriteKey(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    [[nodiscard]] bool IsModified() const { return m_modified; }
    // Writes the file when something changed; false when it could not be
    // written (the changes are kept for another try).
    bool Flush();

private:
    struct Line {
        bool isKey = false;
        String key;   // for key lines
        String value; // for key lines
        String raw;   // the line as read; "" for a key line written anew
    };
    struct Group {
        String name;
        std::vector<Line> lines;
        // The key lines: built when first asked for, kept by appends,
        // dropped by deletions.
        mutable bool indexed = false;
        mutable std::vector<size_t> keyLines;                         // in file order
        mutable std::unordered_map<std::string, size_t> firstKeyLine; // by folded name
    };

    void load();
    void indexGroups();
    [[nodiscard]] String serialize() const;
    // `folded` is the group name's FoldCase().
    [[nodiscard]] const Group* findGroup(const std::string& folded) const;
    [[nodiscard]] Group* findGroup(const std::string& folded);
    const Group& indexed(const Group& g) const; // builds g's key index when missing
    [[nodiscard]] const Line* findKey(std::string_view key) const;
    [[nodiscard]] const Line* keyAt(uint16_t index) const;

    String m_path;
    String m_group;
    std::string m_groupKey;                               // m_group folded
    std::vector<Group> m_groups;                          // m_groups[0] is the unnamed group
    std::unordered_map<std::string, size_t> m_groupIndex; // folded name -> named group
    bool m_read = false;
    bool m_modified = false;
};

} // namespace qk
