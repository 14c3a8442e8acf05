// ResReader: the JSON form of resource records and its conversion.
//
// Resource file schema (one file per base name and language, e.g.
// "zim364en.json"; every section is optional; "<id>" is a decimal resource
// id; keys starting with "_" are comments anywhere; any other unknown key is
// an error, so a misspelt field never goes unnoticed):
//
//   "strings":      { "<id>": "text" }
//   "stringlists":  { "<id>": [ "text" | {"text": "...", "value": n} ] }
//   "images":       { "<id>": "file.png" | {"file": "file.png", "mask": "#RRGGBB"} }
//   "menus":        { "<id>": {"items": [ITEM]} }
//        ITEM     = {"separator": true}
//                 | {"id": n, "text": "~Open...", "accel": "Ctrl+O", "checkable": b,
//                    "items": [ITEM]}                     (items: a submenu)
//   "toolboxes":    { "<id>": {"items": [ {"separator": true}
//                    | {"id": n, "image": "file.png", "text": "...", "help": "...",
//                       "checkable": b} ]} }
//   "accelerators": { "<id>": {"items": [ {"id": n, "key": KEY,
//                                          "modifiers": ["shift" | "mod1" | "mod2"]} ]} }
//        KEY      = a platform key code as number or "0x..." text (modifier bits
//                   0x1000/0x2000/0x4000 may be included), or one letter "A".."Z"
//                   (0x200 + position); "ctrl" and "alt" are accepted for mod1, mod2
//   "dialogs", "tabdialogs", "tabpages":
//                   { "<id>": {"title": "...", "size": [w, h], "controls": [CONTROL]} }
//        CONTROL  = {"id": n, "kind": KIND, "text": "...", "help": "...",
//                    "pos": [x, y], "size": [w, h],
//                    "entries": ["..."], "pages": [{"id": n, "text": "..."}],
//                    "image": "file.png", "default": b, "checked": b, "readonly": b,
//                    "dropdown": b, "sorted": b, "multiselect": b, "group": b,
//                    "min": n, "max": n, "value": n, "maxlen": n}
//        KIND     = pushbutton okbutton cancelbutton helpbutton menubutton imagebutton
//                   checkbox radiobutton tristatebox fixedtext fixedline fixedimage
//                   groupbox edit multilineedit spinfield numericfield datefield timefield
//                   listbox combobox scrollbar tabcontrol window morebutton
//                   (morebutton: "value" is the height its extended part adds)
//
// Positions and sizes are dialog units. Ids of menu items, toolbox items,
// accelerators and controls are 16-bit; "id" may be left out (0) for
// separators and controls the code never addresses. Image names are
// relative to the folder of the resource file and may not leave it.
#include "platform/resources/ResReader.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <utility>

namespace qk {

namespace {

using nlohmann::json;

// Deeper menus are a mistake in the file, and the limit keeps recursion bounded.
constexpr int MAX_MENU_DEPTH = 16;
// The largest coordinate or size, in dialog units, that Pair accepts; "pos" may also go down to
// its negative. Both bounds fit well inside int32_t, so Pair's casts keep the value.
constexpr int32_t MAX_DIALOG_UNITS = 100000;

// Schema KIND names mapped to their enum values, searched linearly by ReadControl. The size 25
// must be raised together with the entries whenever a kind is added.
constexpr std::array<std::pair<std::string_view, ResControlKind>, 25> CONTROL_KINDS = {{
    {"pushbutton", ResControlKind::PushButton},       {"okbutton", ResControlKind::OKButton},
    {"cancelbutton", ResControlKind::CancelButton},   {"helpbutton", ResControlKind::HelpButton},
    {"menubutton", ResControlKind::MenuButton},       {"imagebutton", ResControlKind::ImageButton},
    {"checkbox", ResControlKind::CheckBox},           {"radiobutton", ResControlKind::RadioButton},
    {"tristatebox", ResControlKind::TriStateBox},     {"fixedtext", ResControlKind::FixedText},
    {"fixedline", ResControlKind::FixedLine},         {"fixedimage", ResControlKind::FixedImage},
    {"groupbox", ResControlKind::GroupBox},           {"edit", ResControlKind::Edit},
    {"multilineedit", ResControlKind::MultiLineEdit}, {"spinfield", ResControlKind::SpinField},
    {"numericfield", ResControlKind::NumericField},   {"datefield", ResControlKind::DateField},
    {"timefield", ResControlKind::TimeField},         {"listbox", ResControlKind::ListBox},
    {"combobox", ResControlKind::ComboBox},           {"scrollbar", ResControlKind::ScrollBar},
    {"tabcontrol", ResControlKind::TabControl},       {"window", ResControlKind::Window},
    {"morebutton", ResControlKind::MoreButton},
}};

// Typed, checked access to the fields of one JSON object. The first failure
// is kept in the error text; later calls then do nothing and answer false.
class Fields {
public:
    // The object's shape is checked once, here: a non-object fails at once, and so does the first
    // key that is neither a "_" comment nor in allowed. After that, every accessor answers false
    // without touching the node. The error string belongs to the caller and is shared by
    // reference, so a message set here is what the reader returns.
    Fields(const json& node, std::initializer_list<std::string_view> allowed, String& error)
        : m_node(node), m_error(error)
    {
        if (!node.is_object()) {
            Fail("expected an object");
            return;
        }
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            // An empty key is not a comment; it reaches the allowed check and fails unless "" is
            // listed.
            if (!key.empty() && key[0] == '_')
                continue;
            bool known = false;
            for (std::string_view a : allowed)
                known = known || a == key;
            if (!known) {
                // The scan stops at the first unknown key, so further unknown keys are reported
                // only once this one is gone.
                Fail("unknown field \"" + key + "\"");
                return;
            }
        }
    }

    [[nodiscard]] bool Ok() const { return m_ok; }
    // Has answers false both after a failure and for an absent field; callers that must tell these
    // apart also consult Ok().
    [[nodiscard]] bool Has(const char* name) const { return m_ok && m_node.contains(name); }
    // at() throws when the field is absent, so every caller here checks Has before Get.
    const json& Get(const char* name) const { return m_node.at(name); }

    // An absent optional field leaves out untouched and answers true, or false after an earlier
    // failure. Callers therefore set defaults in the record before calling. A required field that
    // is absent records "missing field".
    bool Text(const char* name, String& out, bool required = false)
    {
        if (!Present(name, required))
            return m_ok;
        const json& v = m_node.at(name);
        if (!v.is_string())
            return Fail(std::string("field \"") + name + "\": expected text");
        out = String(v.get_ref<const std::string&>());
        return true;
    }

    bool Bool(const char* name, bool& out)
    {
        if (!Present(name, false))
            return m_ok;
        const json& v = m_node.at(name);
        if (!v.is_boolean())
            return Fail(std::string("field \"") + name + "\": expected true or false");
        out = v.get<bool>();
        return true;
    }

    // Floats are rejected. Unsigned values above INT64_MAX are refused before get<int64_t> could
    // misread them. Example: "maxlen": 70000 with hi 0xFFFF fails with "70000 is out of range
    // 0..65535".
    bool Int(const char* name, int64_t& out, int64_t lo, int64_t hi, bool required = false)
    {
        if (!Present(name, required))
            return m_ok;
        const json& v = m_node.at(name);
        if (!v.is_number_integer())
            return Fail(std::string("field \"") + name + "\": expected a whole number");
        if (v.is_number_unsigned() &&
            v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return Fail(std::string("field \"") + name + "\": number out of range");
        int64_t n = v.get<int64_t>();
        if (n < lo || n > hi)
            return Fail(std::string("field \"") + name + "\": " + std::to_string(n) +
                        " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        out = n;
        return true;
    }

    // Ids are optional, so an absent "id" leaves out unchanged, which is 0 in every record here.
    // Values 65536 or -1 fail. The result is also false when an earlier field of the object
    // already failed.
    bool Id(uint16_t& out)
    {
        int64_t n = 0;
        if (!Int("id", n, 0, 0xFFFF))
            return false;
        out = uint16_t(n);
        return true;
    }

    // out is set only when the field is present, so an absent "min", "max" or "value" stays empty
    // rather than becoming 0. The whole int64 range is accepted.
    bool OptInt(const char* name, std::optional<int64_t>& out)
    {
        if (!Present(name, false))
            return m_ok;
        int64_t n = 0;
        if (!Int(name, n, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
            return false;
        out = n;
        return true;
    }

    // A two-number array such as "pos": [x, y] or "size": [w, h].
    bool Pair(const char* name, int32_t& a, int32_t& b, int32_t lo, bool required = false)
    {
        if (!Present(name, required))
            return m_ok;
        const json& v = m_node.at(name);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
            !v[1].is_number_integer())
            return Fail(std::string("field \"") + name + "\": expected [number, number]");
        // Unsigned entries are checked only against the upper bound, since they cannot lie below
        // lo; signed entries are checked against lo..MAX_DIALOG_UNITS. Example: "size": [200, -5]
        // with lo 0 fails, while "pos": [-4, 10] with lo -100000 passes.
        for (int i = 0; i < 2; ++i) {
            if (v[i].is_number_unsigned()
                    ? v[i].get<uint64_t>() > uint64_t(MAX_DIALOG_UNITS)
                    : (v[i].get<int64_t>() < lo || v[i].get<int64_t>() > MAX_DIALOG_UNITS))
                return Fail(std::string("field \"") + name + "\": value out of range");
        }
        a = int32_t(v[0].get<int64_t>());
        b = int32_t(v[1].get<int64_t>());
        return true;
    }

    // An array field; absent gives an empty array when not required.
    const json* Array(const char* name, bool required = false)
    {
        // The result is nullptr both when the field is absent and when it is not an array; only
        // Ok() separates the two cases. That is why callers check Ok() in their else branches.
        if (!Present(name, required))
            return nullptr;
        const json& v = m_node.at(name);
        if (!v.is_array()) {
            Fail(std::string("field \"") + name + "\": expected an array");
            return nullptr;
        }
        return &v;
    }

    // Only the first failure writes the message, so the reported cause is always the earliest one.
    // The result is always false, so callers can write "return Fail(...)".
    bool Fail(const std::string& message)
    {
        if (m_ok)
            m_error = String(message);
        m_ok = false;
        return false;
    }

private:
    // Once the object has failed, this answers false without looking further, which makes every
    // accessor a no-op after the first error.
    bool Present(const char* name, bool required)
    {
        if (!m_ok)
            return false;
        if (m_node.contains(name))
            return true;
        if (required)
            Fail(std::string("missing field \"") + name + "\"");
        return false;
    }

    const json& m_node;
    String& m_error;
    bool m_ok = true;
};

// Exactly "#" plus six hex digits in either case is accepted, and from_chars must consume all six.
// "#ff8000" gives 0xFF8000; "#FF80" and "#FF80GG" give nothing.
std::optional<uint32_t> ParseColor(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, v, 16);
    if (ec != std::errc() || end != text.data() + 7)
        return std::nullopt;
    return v;
}

// KEY of the schema: number, "0x..." or decimal text, or one letter.
std::optional<uint32_t> ParseKey(const json& v)
{
    // Unsigned JSON numbers above 0xFFFF are refused; 8193 is taken as it is.
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= 0xFFFF ? std::optional<uint32_t>(uint32_t(v.get<uint64_t>()))
                                           : std::nullopt;
    if (v.is_number_integer())
        return std::nullopt; // negative
    if (!v.is_string())
        return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    // A single letter maps to 0x200 plus its alphabet position, ignoring case: "c" and "C" both
    // give 0x202.
    if (s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0])))
        return 0x200u + uint32_t(std::toupper(static_cast<unsigned char>(s[0])) - 'A');
    int base = 10;
    size_t start = 0;
    // The "0x" prefix needs at least one digit after it. A bare "0x" stays in base 10 and fails at
    // the "x". Plain digit text such as "8705" is read in base 10.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        start = 2;
    }
    uint32_t n = 0;
    auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), n, base);
    // Empty digits, any trailing character and values above 0xFFFF are refused, so "0x1G" and
    // "65536" give nothing.
    if (s.size() == start || ec != std::errc() || end != s.data() + s.size() || n > 0xFFFF)
        return std::nullopt;
    return n;
}

} // namespace

// The name is split at each "/", and ".." and empty parts are refused. This rules out "a/../b",
// "a//b" and a trailing "/", while a "." part passes. The result is m_resDir joined with the name
// unchanged.
std::optional<String> ResReader::ResolveImage(const String& name, String& error) const
{
    if (name.empty() || name[0] == '/') {
        error = "image name \"" + name + "\" must be a relative file name";
        return std::nullopt;
    }
    size_t start = 0;
    // The loop runs while start <= size so that the part after a trailing "/" is also inspected;
    // that part is empty and fails.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part(name.data() + start,
                              (slash == std::string::npos ? name.size() : slash) - start);
        if (part == ".." || part.empty()) {
            error = "image name \"" + name + "\" leaves the resource folder";
            return std::nullopt;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return String(m_resDir + "/" + name);
}

std::optional<String> ResReader::ReadString(const json& node, String& error) const
{
    if (!node.is_string()) {
        error = "expected text";
        return std::nullopt;
    }
    return String(node.get_ref<const std::string&>());
}

// Bare texts get value 0. Object entries need "text" and may give "value". A failing entry's
// message is prefixed with its index, e.g. "entry 3: missing field "text"".
std::optional<std::vector<ResStringListEntry>> ResReader::ReadStringList(const json& node,
                                                                         String& error) const
{
    if (!node.is_array()) {
        error = "expected an array";
        return std::nullopt;
    }
    std::vector<ResStringListEntry> list;
    list.reserve(node.size());
    for (size_t i = 0; i < node.size(); ++i) {
        ResStringListEntry entry;
        if (node[i].is_string()) {
            entry.text = String(node[i].get_ref<const std::string&>());
        } else {
            Fields f(node[i], {"text", "value"}, error);
            int64_t value = 0;
            if (!f.Text("text", entry.text, true) ||
                !f.Int("value", value, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max())) {
                error = "entry " + std::to_string(i) + ": " + error;
                return std::nullopt;
            }
            entry.value = value;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// The string form carries no mask. The object form requires "file" and takes "mask" only as
// #RRGGBB.
std::optional<ResImage> ResReader::ReadImage(const json& node, uint32_t id, String& error) const
{
    ResImage image;
    image.id = id;
    String file;
    if (node.is_string()) {
        file = String(node.get_ref<const std::string&>());
    } else {
        Fields f(node, {"file", "mask"}, error);
        String mask;
        if (!f.Text("file", file, true) || !f.Text("mask", mask))
            return std::nullopt;
        // Has is asked only after Text succeeded, so a present but malformed mask, even an empty
        // text, fails here instead of leaving maskColor empty.
        if (f.Has("mask")) {
            image.maskColor = ParseColor(mask);
            if (!image.maskColor) {
                error = "field \"mask\": expected \"#RRGGBB\"";
                return std::nullopt;
            }
        }
    }
    std::optional<String> path = ResolveImage(file, error);
    if (!path)
        return std::nullopt;
    // The resolved path must name an existing regular file when the record is read; a directory or
    // a missing file fails with the full path in the message.
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "image file " + *path + " not found";
        return std::nullopt;
    }
    image.path = std::move(*path);
    return image;
}

// depth is 0 for the menu's own list and grows by one per submenu, so sixteen levels of submenus
// below the top list are allowed and a seventeenth fails.
bool ResReader::ReadMenuItems(const json& node, std::vector<ResMenuItem>& items, int depth,
                              String& error) const
{
    if (depth > MAX_MENU_DEPTH) {
        error = "menus nested too deeply";
        return false;
    }
    if (!node.is_array()) {
        error = "field \"items\": expected an array";
        return false;
    }
    const json* list = &node;
    items.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        ResMenuItem item;
        // Each enclosing level adds its own prefix, so a fault two levels down reads like "item 4:
        // item 0: missing field "text"".
        auto fail = [&] {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        };
        // Any object with a "separator" key takes this branch, where it may have no other field.
        // {"separator": true, "id": 5} fails as unknown field "id", and {"separator": false} is
        // refused too.
        if (entry.is_object() && entry.contains("separator")) {
            Fields f(entry, {"separator"}, error);
            if (!f.Bool("separator", item.separator))
                return fail();
            if (!item.separator) {
                error = "\"separator\" may only be true";
                return fail();
            }
            items.push_back(std::move(item));
            continue;
        }
        // Ordinary items need "text"; "id", "accel" and "checkable" default to 0, empty and false.
        Fields f(entry, {"id", "text", "accel", "checkable", "items"}, error);
        if (!f.Id(item.id) || !f.Text("text", item.text, true) ||
            !f.Text("accel", item.accelText) || !f.Bool("checkable", item.checkable))
            return fail();
        // A nested list is read recursively into item.submenu at depth + 1, and its errors come
        // back already prefixed.
        if (f.Has("items") && !ReadMenuItems(f.Get("items"), item.submenu, depth + 1, error))
            return fail();
        items.push_back(std::move(item));
    }
    return true;
}

std::optional<ResMenu> ResReader::ReadMenu(const json& node, uint32_t id, String& error) const
{
    ResMenu menu;
    menu.id = id;
    Fields f(node, {"items"}, error);
    // "items" is required; when Array returns nullptr, the message is already in error.
    const json* items = f.Array("items", true);
    if (!items || !ReadMenuItems(*items, menu.items, 0, error))
        return std::nullopt;
    return menu;
}

// Unlike menus, "separator" here is one flag among the others, so a separator item may still carry
// an id, text or image.
std::optional<ResToolBox> ResReader::ReadToolBox(const json& node, uint32_t id, String& error) const
{
    ResToolBox box;
    box.id = id;
    Fields top(node, {"items"}, error);
    const json* list = top.Array("items", true);
    if (!list)
        return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i) {
        ResToolBoxItem item;
        String image;
        Fields f((*list)[i], {"id", "separator", "image", "text", "help", "checkable"}, error);
        bool ok = f.Id(item.id) && f.Bool("separator", item.separator) && f.Text("image", image) &&
                  f.Text("text", item.text) && f.Text("help", item.helpText) &&
                  f.Bool("checkable", item.checkable);
        // The image is resolved only when given, and, unlike ReadImage, the file is not checked
        // for existence here.
        if (ok && !image.empty()) {
            std::optional<String> path = ResolveImage(image, error);
            ok = path.has_value();
            if (ok)
                item.image = std::move(*path);
        }
        if (!ok) {
            error = "item " + std::to_string(i) + ": " + error;
            return std::nullopt;
        }
        box.items.push_back(std::move(item));
    }
    return box;
}

std::optional<ResAccelerator> ResReader::ReadAccelerator(const json& node, uint32_t id,
                                                         String& error) const
{
    ResAccelerator accel;
    accel.id = id;
    Fields top(node, {"items"}, error);
    const json* list = top.Array("items", true);
    if (!list)
        return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i) {
        auto fail = [&](const std::string& why) {
            error = "item " + std::to_string(i) + ": " + why;
            return std::nullopt;
        };
        ResAccelEntry entry;
        Fields f((*list)[i], {"id", "key", "modifiers"}, error);
        // "key" is required but checked by hand with Has, so when Id already failed, its recorded
        // message is passed on instead of a misleading missing-key text.
        if (!f.Id(entry.id) || !f.Has("key"))
            return fail(f.Ok() ? std::string("missing field \"key\"") : std::string(error));
        std::optional<uint32_t> key = ParseKey(f.Get("key"));
        // Bit 0x8000 is none of the modifier bits the records know, so keys carrying it are
        // refused.
        if (!key || (*key & 0x8000))
            return fail("field \"key\": expected a key code or a letter");
        // The key splits into code and modifier bits: "0x2201" gives keyCode 0x201 and modifiers
        // RES_KEY_MOD1.
        entry.keyCode = uint16_t(*key & RES_KEY_CODE_MASK);
        entry.modifiers = uint16_t(*key & (RES_KEY_SHIFT | RES_KEY_MOD1 | RES_KEY_MOD2));
        // Modifiers from the list are or-ed onto those taken from the key, so "ctrl" given twice,
        // or together with 0x2000 in the key, changes nothing.
        if (const json* mods = f.Array("modifiers")) {
            for (const json& m : *mods) {
                // A non-string entry becomes an empty name, so it reaches the unknown-modifier
                // message, which shows the entry as JSON.
                std::string name = m.is_string() ? m.get<std::string>() : std::string();
                if (name == "shift")
                    entry.modifiers |= RES_KEY_SHIFT;
                else if (name == "mod1" || name == "ctrl")
                    entry.modifiers |= RES_KEY_MOD1;
                else if (name == "mod2" || name == "alt")
                    entry.modifiers |= RES_KEY_MOD2;
                else
                    return fail("field \"modifiers\": unknown modifier " + m.dump());
            }
        } else if (!f.Ok()) {
            // An absent "modifiers" is fine; only a "modifiers" that is not an array, or an
            // earlier failure, ends up here.
            return fail(error);
        }
        accel.entries.push_back(entry);
    }
    return accel;
}

// "kind", "pos" and "size" are required. "pos" may go negative down to -MAX_DIALOG_UNITS; "size"
// may not. All scalar fields are read in one chain that stops at the first failure.
std::optional<ResControl> ResReader::ReadControl(const json& node, String& error) const
{
    ResControl c;
    String kind, image;
    int64_t maxLen = 0;
    Fields f(node, {"id",          "kind",  "text",    "help",    "pos",      "size",     "entries",
                    "pages",       "image", "default", "checked", "readonly", "dropdown", "sorted",
                    "multiselect", "group", "min",     "max",     "value",    "maxlen"},
             error);
    if (!f.Id(c.id) || !f.Text("kind", kind, true) || !f.Text("text", c.text) ||
        !f.Text("help", c.helpText) || !f.Pair("pos", c.x, c.y, -MAX_DIALOG_UNITS, true) ||
        !f.Pair("size", c.width, c.height, 0, true) || !f.Text("image", image) ||
        !f.Bool("default", c.isDefault) || !f.Bool("checked", c.checked) ||
        !f.Bool("readonly", c.readOnly) || !f.Bool("dropdown", c.dropDown) ||
        !f.Bool("sorted", c.sorted) || !f.Bool("multiselect", c.multiSelect) ||
        !f.Bool("group", c.group) || !f.OptInt("min", c.minValue) || !f.OptInt("max", c.maxValue) ||
        !f.OptInt("value", c.value) || !f.Int("maxlen", maxLen, 0, 0xFFFF))
        return std::nullopt;
    // Int has already bounded maxlen to 0..0xFFFF, so the cast keeps the value; an absent "maxlen"
    // gives 0, meaning no limit.
    c.maxTextLen = uint16_t(maxLen);

    // The kind is matched case-sensitively against CONTROL_KINDS, so "PushButton" is unknown.
    bool known = false;
    for (const auto& [name, k] : CONTROL_KINDS)
        if (name == kind) {
            c.kind = k;
            known = true;
        }
    if (!known) {
        error = "unknown control kind \"" + kind + "\"";
        return std::nullopt;
    }
    // The check runs only when both bounds are given, and "value" is not compared with them.
    if (c.minValue && c.maxValue && *c.minValue > *c.maxValue) {
        error = "\"min\" is greater than \"max\"";
        return std::nullopt;
    }

    // Every entry must be a text; a single number anywhere in the list fails the whole control.
    if (const json* entries = f.Array("entries")) {
        for (const json& e : *entries) {
            if (!e.is_string()) {
                error = "field \"entries\": expected texts";
                return std::nullopt;
            }
            c.entries.emplace_back(e.get_ref<const std::string&>());
        }
    } else if (!f.Ok()) {
        return std::nullopt;
    }

    if (const json* pages = f.Array("pages")) {
        for (const json& p : *pages) {
            ResTabPageRef page;
            // Each page must be an object with optional "id" and "text"; a page without an id gets
            // pageId 0.
            Fields pf(p, {"id", "text"}, error);
            if (!pf.Id(page.pageId) || !pf.Text("text", page.text)) {
                error = "field \"pages\": " + error;
                return std::nullopt;
            }
            c.pages.push_back(std::move(page));
        }
    } else if (!f.Ok()) {
        return std::nullopt;
    }

    // As in toolboxes, the image name is only resolved to a path here; the file is not checked for
    // existence.
    if (!image.empty()) {
        std::optional<String> path = ResolveImage(image, error);
        if (!path)
            return std::nullopt;
        c.image = std::move(*path);
    }
    return c;
}

// Only "size" is required. A dialog without "controls" gets an empty list, and type is just stored
// in the record.
std::optional<ResDialog> ResReader::ReadDialog(const json& node, uint32_t id, ResDialogType type,
                                               String& error) const
{
    ResDialog dlg;
    dlg.id = id;
    dlg.type = type;
    Fields f(node, {"title", "size", "controls"}, error);
    if (!f.Text("title", dlg.title) || !f.Pair("size", dlg.width, dlg.height, 0, true))
        return std::nullopt;
    const json* controls = f.Array("controls");
    if (!f.Ok())
        return std::nullopt;
    if (controls) {
        dlg.controls.reserve(controls->size());
        for (size_t i = 0; i < controls->size(); ++i) {
            std::optional<ResControl> c = ReadControl((*controls)[i], error);
            if (!c) {
                // The control's index is prefixed to its message, e.g. "control 2: unknown control
                // kind "button"".
                error = "control " + std::to_string(i) + ": " + error;
                return std::nullopt;
            }
            // FindControl sees only the controls read so far, so the second of two controls
            // sharing a nonzero id is the one reported. Id 0 may repeat freely, because
            // FindControl never matches it.
            if (c->id != 0 && dlg.FindControl(c->id)) {
                error = "control " + std::to_string(i) + ": local id " + std::to_string(c->id) +
                        " is used twice";
                return std::nullopt;
            }
            dlg.controls.push_back(std::move(*c));
        }
    }
    return dlg;
}

} // namespace qk
