// DocMgrIds: the resource ids of the document manager's texts, dialog and
// menu (res/dmg364en.json holds them).
#pragma once

#include <cstdint>

namespace qk::docmgr {

// Dialog 15700 and the command menu 15700 (commands 20 to 25).
inline constexpr uint16_t DLG_DOCMANAGER = 15700;
inline constexpr uint16_t MENU_DOCCOMMANDS = 15700;
// The dialogs of groups, folders, filter, sort, columns, file commands and
// list printing, and the group settings menu of the groups dialog.
inline constexpr uint16_t DLG_PATHS = 15701;
inline constexpr uint16_t DLG_FILTER = 15702;
inline constexpr uint16_t DLG_SORT = 15703;
inline constexpr uint16_t DLG_COLUMNS = 15704;
inline constexpr uint16_t DLG_GROUPS = 15705;
inline constexpr uint16_t DLG_COPY = 15706;
inline constexpr uint16_t DLG_FOLDER = 15707;
inline constexpr uint16_t DLG_RENAME = 15708;
inline constexpr uint16_t DLG_PRINT = 15709;
inline constexpr uint16_t DLG_PRINTING = 15710;
inline constexpr uint16_t MENU_GROUPSETTINGS = 15705;

// Column headers: kind k (3..15) has text 15700 + k; kinds 1, 2 and 20 below.
inline constexpr uint16_t STR_HEADER_NAME = 15700;
inline constexpr uint16_t STR_HEADER_SIZE = 15701;
inline constexpr uint16_t STR_HEADER_DIR = 15702;
inline constexpr uint16_t STR_DEFAULT_SECTION = 15716;
inline constexpr uint16_t STR_DEFAULT_GROUP = 15717;
inline constexpr uint16_t STR_STATUS_COUNT = 15718; // between the count and the folders
inline constexpr uint16_t STR_NEW_GROUP = 15719;    // + a number
inline constexpr uint16_t STR_CACHE_FILE = 15720;
inline constexpr uint16_t STR_NO_GROUPS = 15721;
inline constexpr uint16_t STR_FILE_PATTERN = 15722;
inline constexpr uint16_t STR_SUBDIR_SUFFIX = 15723;
inline constexpr uint16_t STR_DELETE_FAILED_1 = 15724; // + file name +
inline constexpr uint16_t STR_DELETE_FAILED_2 = 15725;
inline constexpr uint16_t STR_MKDIR_FAILED_1 = 15726; // + parent path + name +
inline constexpr uint16_t STR_MKDIR_FAILED_2 = 15727;
inline constexpr uint16_t STR_COPY_FAILED_1 = 15728; // + file name +
inline constexpr uint16_t STR_COPY_FAILED_2 = 15729;
inline constexpr uint16_t STR_MOVE_FAILED_1 = 15730; // + file name +
inline constexpr uint16_t STR_MOVE_FAILED_2 = 15731;
inline constexpr uint16_t STR_RENAME_FAILED_1 = 15732; // + old name +
inline constexpr uint16_t STR_RENAME_FAILED_2 = 15733;
inline constexpr uint16_t STR_TIME_LABEL = 15734;
inline constexpr uint16_t STR_AUTHOR_LABEL = 15735;
inline constexpr uint16_t STR_SAVE_GROUP_1 = 15736; // + group name +
inline constexpr uint16_t STR_SAVE_GROUP_2 = 15737;
inline constexpr uint16_t STR_OK_OPEN = 15738;
inline constexpr uint16_t STR_OK_SELECT = 15739;
inline constexpr uint16_t STR_DELETE_QUERY = 15740;
inline constexpr uint16_t STR_MORE = 15741; // the more button's two texts
inline constexpr uint16_t STR_LESS = 15742;
inline constexpr uint16_t STR_PRINT_JOB = 15743;
inline constexpr uint16_t STR_REPLACE_QUERY_1 = 15744; // + file name +
inline constexpr uint16_t STR_REPLACE_QUERY_2 = 15745;
inline constexpr uint16_t STR_SAME_FILE_1 = 15746; // + file name +
inline constexpr uint16_t STR_SAME_FILE_2 = 15747;
inline constexpr uint16_t STR_BAD_NAME = 15748; // + the name

// Commands of the menu button and the context menu.
inline constexpr uint16_t CMD_DELETE = 20;
inline constexpr uint16_t CMD_EDIT_SUMMARY = 21;
inline constexpr uint16_t CMD_COPY = 22;
inline constexpr uint16_t CMD_RENAME = 23;
inline constexpr uint16_t CMD_PRINT_DOCS = 24;
inline constexpr uint16_t CMD_PRINT_LIST = 25;

// Access bits of the configuration.
inline constexpr uint16_t ACCESS_COPY = 1;
inline constexpr uint16_t ACCESS_DELETE = 2;
inline constexpr uint16_t ACCESS_PRINT = 4;
inline constexpr uint16_t ACCESS_RENAME = 8;

// The group index of the working group.
inline constexpr uint16_t WORKING_GROUP = 0xFFFF;
// A sort column or condition field that is not set.
inline constexpr uint16_t DOC_NO_COLUMN = 0xFFFF;
inline constexpr uint16_t DOC_COLUMN_COUNT = 20;

} // namespace qk::docmgr
