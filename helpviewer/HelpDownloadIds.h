// Resource ids of the help update wizard, in the help library's resource
// file: the dialog, its pages, their local control ids and the texts.
#pragma once

#include <cstdint>

namespace qk::viewer {

inline constexpr uint16_t STR_UNPACKING = 14615; // "XX": the archive's number
inline constexpr uint16_t STR_COMPILING = 14616; // "XX": folder/file being compiled

inline constexpr uint16_t DLG_DOWNLOAD = 14740;
// Local texts of the dialog: a string list, entries valued by their local id.
inline constexpr uint16_t DLG_DOWNLOAD_TEXTS = 14740;
inline constexpr uint16_t PAGE_WELCOME = 14741, PAGE_CONNECT = 14742, PAGE_CHOOSER = 14743,
                          PAGE_LOADING = 14744, PAGE_LOADED = 14745, PAGE_UPDATING = 14746,
                          PAGE_UPDATE_DONE = 14747, PAGE_NOTHING_TO_DO = 14748, PAGE_ERROR = 14749;

inline constexpr uint16_t STR_SERVER_URL = 14750;
inline constexpr uint16_t STR_FINISH = 14753;
inline constexpr uint16_t STR_SIZE = 14754;
inline constexpr uint16_t STR_CHAIN_HINT = 14755;
inline constexpr uint16_t STR_NOTHING_CHOSEN = 14756;
inline constexpr uint16_t STR_CLOSE = 14757;
inline constexpr uint16_t STR_CONNECTION_FAILED = 14758;

// Local ids of the dialog's controls.
inline constexpr uint16_t LID_CANCEL = 14, LID_NEXT = 16, LID_LINE = 17;
// Local ids of the pages' controls the wizard addresses.
inline constexpr uint16_t LID_STATUS = 12;       // connect page, error page (error text)
inline constexpr uint16_t LID_CHOOSER_LIST = 10; // chooser page
inline constexpr uint16_t LID_SIZE = 22;         // chooser page
inline constexpr uint16_t LID_PROGRESS = 23;     // loading and updating pages
inline constexpr uint16_t LID_UPDATE_STATUS = 24;

// Local texts (DLG_DOWNLOAD_TEXTS values).
inline constexpr uint16_t TXT_SERVER_ERROR = 1, TXT_CONNECT_FAILED = 2, TXT_LOGIN_FAILED = 3,
                          TXT_TRANSFER_FAILED = 5, TXT_CONNECTING = 6, TXT_LOGGED_IN = 7,
                          TXT_TRANSFERRING = 8;

} // namespace qk::viewer
