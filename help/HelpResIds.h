// HelpResIds: every resource id the help library asks its resource file
// ("hlp364<lang>.json") for, with the kind of record. Code names ids only
// through these constants; the ShippedHelpResources test checks that each
// exists in the shipped file and that no code names an id missing here.
#pragma once

#include <cstdint>

namespace qk {

// The kind of record the resource file holds for an id. It is carried into each HELP_RESOURCES
// row.
enum class HelpResKind : uint8_t { STRING, IMAGE, MENU, DIALOG, TOOLBOX, TABDIALOG, TABPAGE };

// X(name, id, kind)
#define QK_HELP_RESOURCES(X)                                                                       \
    X(RID_NOT_A_HELP_FILE, 14601, STRING)                                                          \
    X(RID_CANNOT_OPEN_HELP_FILE, 14602, STRING)                                                    \
    X(RID_BOOKMARK_EXISTS, 14603, STRING)                                                          \
    X(RID_PAGE_LABEL, 14605, STRING)                                                               \
    X(RID_HEADER_DOCUMENT, 14606, STRING)                                                          \
    X(RID_HEADER_TOPIC, 14607, STRING)                                                             \
    X(RID_TREE_ROOT_IMAGE, 14608, IMAGE)                                                           \
    X(RID_TREE_FOLDER_IMAGE, 14609, IMAGE)                                                         \
    X(RID_BOOKMARK_FOLDER, 14610, STRING)                                                          \
    X(RID_CLOSE_TEXT, 14611, STRING)                                                               \
    X(RID_NO_TITLE, 14612, STRING)                                                                 \
    X(RID_CANNOT_WRITE, 14614, STRING)                                                             \
    X(RID_CANNOT_READ, 14617, STRING)                                                              \
    X(RID_TREE_ENTRY_IMAGE, 14618, IMAGE)                                                          \
    X(RID_TREE_BOOKMARK_IMAGE, 14619, IMAGE)                                                       \
    X(RID_QUESTION_PROMPT, 14622, STRING)                                                          \
    X(RID_NO_HITS, 14623, STRING)                                                                  \
    X(RID_BUILDING_INDEX, 14624, STRING)                                                           \
    X(RID_ANNOTATION_ICON, 14625, IMAGE)                                                           \
    X(RID_COMMAND_ICON, 14626, IMAGE)                                                              \
    X(RID_COMMAND_NOT_AVAILABLE, 14627, STRING)                                                    \
    X(RID_PRINT_JOB_NAME, 14629, STRING)                                                           \
    X(RID_PRINT_DOC_JOB_NAME, 14630, STRING)                                                       \
    X(RID_HELP_DOC_ICON, 14632, IMAGE)                                                             \
    X(RID_TREE_MENU, 14671, MENU)                                                                  \
    X(RID_SEARCH_DIALOG, 14673, TABDIALOG)                                                         \
    X(RID_SEARCH_INDEX_PAGE, 14674, TABPAGE)                                                       \
    X(RID_SEARCH_TEXT_PAGE, 14675, TABPAGE)                                                        \
    X(RID_SEARCH_MONITOR, 14676, DIALOG)                                                           \
    X(RID_VIEW_MENU, 14672, MENU)                                                                  \
    X(RID_TEXT_START, 14691, STRING)                                                               \
    X(RID_TEXT_BACK, 14692, STRING)                                                                \
    X(RID_TEXT_FORWARD, 14693, STRING)                                                             \
    X(RID_TEXT_SEARCH, 14696, STRING)                                                              \
    X(RID_IMG_START, 14697, IMAGE)                                                                 \
    X(RID_IMG_BACK, 14698, IMAGE)                                                                  \
    X(RID_IMG_FORWARD, 14699, IMAGE)                                                               \
    X(RID_IMG_STOP, 14700, IMAGE)                                                                  \
    X(RID_IMG_LARGER, 14701, IMAGE)                                                                \
    X(RID_IMG_SMALLER, 14702, IMAGE)                                                               \
    X(RID_IMG_QUESTION, 14706, IMAGE)                                                              \
    X(RID_TIP_START, 14707, STRING)                                                                \
    X(RID_TIP_BACK, 14708, STRING)                                                                 \
    X(RID_TIP_FORWARD, 14709, STRING)                                                              \
    X(RID_TIP_STOP, 14710, STRING)                                                                 \
    X(RID_TIP_LARGER, 14711, STRING)                                                               \
    X(RID_TIP_SMALLER, 14712, STRING)                                                              \
    X(RID_TIP_QUESTION, 14716, STRING)                                                             \
    X(RID_HELP_TOOLBOX, 14732, TOOLBOX)                                                            \
    X(RID_ABOUT_DIALOG, 14733, DIALOG)                                                             \
    X(RID_ANNOTATION_DIALOG, 14735, DIALOG)                                                        \
    X(RID_BOOKMARK_DIALOG, 14736, DIALOG)                                                          \
    X(RID_PRINT_DIALOG, 14737, DIALOG)

// Each X entry expands to "name = id," so QK_HELP_RESOURCES feeds both the anonymous enum and
// HELP_RESOURCES below. A new resource therefore needs one line in the list and nothing else.
#define QK_HELP_RES_ENUM(name, id, kind) name = id,
// The ids are plain uint16_t constants, so they pass wherever a uint16_t id is asked for. The list
// is not in id order (RID_VIEW_MENU 14672 follows 14676), and the enum does not reject two names
// with one id.
enum : uint16_t { QK_HELP_RESOURCES(QK_HELP_RES_ENUM) };
#undef QK_HELP_RES_ENUM

// Toolbox item ids of the main help window, shared with its owners.
enum HelpToolBoxId : uint16_t {
    // The item ids 14677 to 14690 are consecutive and fall in the gap between RID_SEARCH_MONITOR
    // 14676 and RID_TEXT_START 14691, so none equals a resource id. They are not part of
    // QK_HELP_RESOURCES and so have no HELP_RESOURCES row.
    TBI_START = 14677,
    TBI_BACK = 14678,
    TBI_FORWARD = 14679,
    TBI_SEARCH = 14680,
    TBI_STOP = 14681,
    TBI_LARGER = 14682,
    TBI_SMALLER = 14683,
    TBI_BOOKMARKS = 14684,
    TBI_ANNOTATE = 14685,
    TBI_PRINT = 14686,
    TBI_UPDATE = 14687,
    TBI_BUG_REPORT = 14688,
    TBI_COPY_TOPIC_ID = 14689,
    TBI_QUESTION = 14690
};

// Help ids of the embedded window (the topic view, the toolbox, its items).
enum HelpEmbeddedHelpId : uint32_t {
    // The embedded help ids are consecutive from 35768 and use a 32-bit type, unlike the 16-bit
    // resource and item ids.
    HID_EMBEDDED_VIEW = 35768,
    HID_EMBEDDED_TOOLBOX = 35769,
    HID_TB_START = 35770,
    HID_TB_BACK = 35771,
    HID_TB_FORWARD = 35772,
    HID_TB_STOP = 35773,
    // Here smaller (35774) comes before larger (35775), the reverse of TBI_LARGER and TBI_SMALLER,
    // so map these ids by name rather than by offset.
    HID_TB_SMALLER = 35774,
    HID_TB_LARGER = 35775,
    HID_TB_QUESTION = 35776
};

// One row per X entry. For example, RID_NO_HITS gives {"RID_NO_HITS", 14623, HelpResKind::STRING}.
struct HelpResource {
    // Points at the string literal made by stringising the constant's name, so it has static
    // storage and never dangles.
    const char* name;
    uint16_t id;
    // The expected record kind. Across the lists, each tip id is its image id plus 10 (14697 to
    // 14707, 14706 to 14716), and start, back and forward texts are their images minus 6.
    HelpResKind kind;
};

// #name stringises the constant's name, and HelpResKind::kind pastes the kind token into a scoped
// enumerator. A kind written in the list but missing from HelpResKind therefore fails to compile.
#define QK_HELP_RES_ENTRY(name, id, kind) HelpResource{#name, id, HelpResKind::kind},
// Inline constexpr gives one array shared by all translation units. Its elements follow the list
// order, and std::size on it gives the entry count at compile time.
inline constexpr HelpResource HELP_RESOURCES[] = {QK_HELP_RESOURCES(QK_HELP_RES_ENTRY)};
#undef QK_HELP_RES_ENTRY

} // namespace qk
