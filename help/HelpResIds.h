// HelpResIds: every resource id the help library asks its resource file
// ("hlp364<lang>.json") for, with the kind of record. Code names ids only
// through these constants; the ShippedHelpResources test checks that each
// exists in the shipped file and that no code names an id missing here.
#pragma once

#include <cstdint>

namespace qk {

enum class HelpResKind : uint8_t { STRING, IMAGE, MENU, DIALOG };

// X(name, id, kind)
#define QK_HELP_RESOURCES(X)                                                                       \
    X(RID_NOT_A_HELP_FILE, 14601, STRING)                                                          \
    X(RID_CANNOT_OPEN_HELP_FILE, 14602, STRING)                                                    \
    X(RID_PAGE_LABEL, 14605, STRING)                                                               \
    X(RID_HEADER_DOCUMENT, 14606, STRING)                                                          \
    X(RID_HEADER_TOPIC, 14607, STRING)                                                             \
    X(RID_NO_TITLE, 14612, STRING)                                                                 \
    X(RID_CANNOT_WRITE, 14614, STRING)                                                             \
    X(RID_CANNOT_READ, 14617, STRING)                                                              \
    X(RID_BUILDING_INDEX, 14624, STRING)                                                           \
    X(RID_COMMAND_ICON, 14626, IMAGE)                                                              \
    X(RID_COMMAND_NOT_AVAILABLE, 14627, STRING)                                                    \
    X(RID_PRINT_JOB_NAME, 14629, STRING)                                                           \
    X(RID_VIEW_MENU, 14672, MENU)                                                                  \
    X(RID_PRINT_DIALOG, 14737, DIALOG)

#define QK_HELP_RES_ENUM(name, id, kind) name = id,
enum : uint16_t { QK_HELP_RESOURCES(QK_HELP_RES_ENUM) };
#undef QK_HELP_RES_ENUM

struct HelpResource {
    const char* name;
    uint16_t id;
    HelpResKind kind;
};

#define QK_HELP_RES_ENTRY(name, id, kind) HelpResource{#name, id, HelpResKind::kind},
inline constexpr HelpResource HELP_RESOURCES[] = {QK_HELP_RESOURCES(QK_HELP_RES_ENTRY)};
#undef QK_HELP_RES_ENTRY

} // namespace qk
